#!/usr/bin/env bash
# Builds the geometry micro-benchmarks into build/ (or $VOK_BUILD_DIR) when
# needed and runs them under Wine. Arguments go to the benchmark program,
# e.g. --benchmark_filter=Skin.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${VOK_BUILD_DIR:-$root/build}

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
cmake --build "$build" -j "$(nproc)" --target geometry_bench

exec wine "$build/geometry/geometry_bench.exe.so" "$@"
