#!/bin/bash
# Installs the Debian packages the game needs to build, run and test, if missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libpng-dev libsqlite3-dev nlohmann-json3-dev libgmp-dev
  librsvg2-dev libcairo2-dev libfontconfig-dev
  fonts-nanum
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null ||
      { echo "setup: sudo is missing: as root, run apt-get install ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
  fi
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq ||
    { echo "setup: apt-get update failed (see above): is the network or a mirror down?" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}" ||
    { echo "setup: apt-get could not install the packages (see above): ${missing[*]}" >&2; exit 1; }
  # The X server's fonts are set up after fontconfig's own cache is made, which
  # leaves that cache stale: every program that uses fonts would then write a
  # cache of its own into the user's ~/.cache.
  if command -v fc-cache >/dev/null; then $sudo fc-cache -s; fi
fi
