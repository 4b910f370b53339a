#!/usr/bin/env bash
# Installs what is missing, builds the program, Sprindle and the sample data tool (not the tests),
# makes the sample data tree when there is none or when another version of the tool made it, and
# starts the program in the tree. Extra arguments are the program's command line ("windowed",
# "skipintro", ...). The tree lives in $XDG_DATA_HOME/daubrix/sample (~/.local/share/daubrix/sample
# when unset), so what the program writes there (settings, log, profiles) survives rebuilds;
# remaking it replaces only the files the tool writes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
daubrix_install_missing

cmake --preset default >/dev/null
cmake --build --preset default -j "$(daubrix_jobs)" --target DaubrixApp sprindle sampledata

build=$PWD/build/default
program=$build/game/app/DaubrixApp
tool=$build/tools/sampledata/sampledata

data_home=${XDG_DATA_HOME:-}
if [ -z "$data_home" ]; then
  data_home=$HOME/.local/share
fi
tree=$data_home/daubrix/sample
if ! cmp -s <("$tool" --version) "$tree/sampledata.version"; then
  echo "Making the sample data in $tree"
  mkdir -p "$tree"
  "$tool" "$tree"
fi

# The program runs in its data tree and gets the signals itself: an interrupt or a termination
# closes it as the window's close button does.
cd "$tree"
exec "$program" "$@"
