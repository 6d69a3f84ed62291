#!/usr/bin/env bash
# Installs what this machine lacks, builds everything and runs every test
# program under Wine inside a virtual X server. Exits non-zero on any failure.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VOK_BUILD_DIR:-$root/build}
jobs=$(nproc)

packages=(
  cmake g++ ccache googletest libbenchmark-dev
  wine64 wine64-tools libwine-dev xvfb xauth libgl1-mesa-dri libglu1-mesa-dev
  zlib1g-dev libminizip-dev libpng-dev libjpeg-dev libtiff-dev libfreetype-dev
  libftgl-dev lib3ds-dev libtinyxml-dev libace-dev libboost-filesystem-dev
  libboost-system-dev libcrypto++-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi

# The Wine prefix comes first: build steps run Winelib tools of our own too.
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=en_US.UTF-8
"$root/scripts/wineprefix-init.sh" "$WINEPREFIX"

# A fresh build folder is a unity build: it compiles in about two thirds of
# the time; VOK_CMAKE_ARGS comes last, so it can turn that off.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DVOK_UNITY=ON ${VOK_CMAKE_ARGS:-}
fi
cmake --build "$build" -j "$jobs"

status=0
# Window tests depend on X focus events, which a loaded display can deliver
# late: a program that fails is run once more before the run counts it.
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" ctest --test-dir "$build" --output-on-failure \
  --repeat until-pass:2 -j "$jobs" || status=$?
for prefix in "$build"/wineprefix*; do
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
done
exit $status
