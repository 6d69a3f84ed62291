#!/usr/bin/env bash
# Installs what this machine lacks, builds the program and starts it under
# Wine on the X display in $DISPLAY (or in a virtual one when there is none).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VOK_BUILD_DIR:-$root/build}

packages=(
  cmake g++ ccache googletest
  wine64 wine64-tools libwine-dev xvfb xauth libgl1-mesa-dri libglu1-mesa-dev
  zlib1g-dev libminizip-dev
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

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=${LANG:-en_US.UTF-8}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$build"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" ${VOK_CMAKE_ARGS:-}
fi
cmake --build "$build" -j "$(nproc)" --target KestromX64

program="$build/app/KestromX64.exe.so"
# The configuration that comes with the program; the program registers it
# when the user has none. Copied once, so the user's changes stay.
if [ ! -d "$build/app/config/default" ]; then
  mkdir -p "$build/app/config"
  cp -r "$root/config/default" "$build/app/config/default"
fi
if [ -n "${DISPLAY:-}" ]; then
  exec wine "$program" "$@"
fi
echo "No DISPLAY set: starting on a virtual X server (nothing is visible)." >&2
exec xvfb-run -a wine "$program" "$@"
