#!/usr/bin/env bash
# Builds a folder's benchmarks into build/ (or $VOK_BUILD_DIR) when needed and
# runs them under Wine. An optional first argument names the folder (geometry,
# the default, or another folder with a bench program: job, design, ...); the
# other arguments go to the benchmark program, e.g. --benchmark_filter=Skin.
set -uo pipefail
. "$(dirname "$0")/common.sh"

folder=geometry
case "${1:-}" in
  ""|-*) ;;
  *) folder=$1; shift ;;
esac

vok_install_packages
vok_wine_env
vok_configure
cmake --build "$vok_build" -j "$(nproc)" --target "${folder}_bench" || vok_fail "the build failed"
exec wine "$vok_build/$folder/${folder}_bench.exe.so" "$@"
