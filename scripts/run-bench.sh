#!/usr/bin/env bash
# Builds the geometry and pattern-element micro-benchmarks into build/ (or $VOK_BUILD_DIR) when
# needed and runs them under Wine. Arguments go to the benchmark program,
# e.g. --benchmark_filter=Skin.
set -uo pipefail
. "$(dirname "$0")/common.sh"

vok_install_packages
vok_wine_env
vok_configure
cmake --build "$vok_build" -j "$(nproc)" --target geometry_bench || vok_fail "the build failed"
exec wine "$vok_build/geometry/geometry_bench.exe.so" "$@"
