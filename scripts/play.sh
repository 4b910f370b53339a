#!/usr/bin/env bash
# Installs what is missing, builds the default configuration and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
daubrix_install_missing

cmake --preset default >/dev/null
cmake --build --preset default -j "$(daubrix_jobs)"

# The sample data tree, made again whenever the tool writes a newer version of it.
sampledata=build/default/tools/sampledata/sampledata
data=build/default/sampledata
if ! cmp -s <("$sampledata" --version) "$data/sampledata.version"; then
  "$sampledata" "$data"
fi

program=build/default/game/app/DaubrixApp
if [ -x "$program" ]; then
  exec "$program" "$@"
fi
echo "Build finished. There is no program to start yet: the game itself is not built so far."
