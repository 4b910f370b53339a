# Sourced by play.sh and test.sh: makes sure the Debian packages the build needs are there.
# As root it installs what is missing with apt-get; otherwise it prints the line to run and stops.

DAUBRIX_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  xvfb xauth xdotool xfonts-75dpi libx11-dev
  libpng-dev
)

daubrix_install_missing() {
  local missing=()
  local pkg
  for pkg in "${DAUBRIX_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "These packages are missing. Install them, then run this again:"
    echo "  sudo apt-get install ${missing[*]}"
    exit 1
  fi
}

# How many jobs the builds and the test run take: DAUBRIX_JOBS, else one per processor.
daubrix_jobs() {
  if [ -n "${DAUBRIX_JOBS:-}" ]; then
    echo "$DAUBRIX_JOBS"
  else
    nproc 2>/dev/null || echo 4
  fi
}
