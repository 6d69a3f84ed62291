#!/usr/bin/env bash
# Installs what this machine lacks, builds everything and runs every test
# program under Wine inside a virtual X server. Exits non-zero on any failure.
set -uo pipefail
. "$(dirname "$0")/common.sh"

vok_install_packages
vok_printer_setup
# The Wine prefix comes first: build steps run Winelib tools of our own too.
vok_wine_env
vok_configure

started=$SECONDS
cmake --build "$vok_build" -j "$(nproc)" || vok_fail "the build failed"
built=$((SECONDS - started))

started=$SECONDS
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" "$vok_root/scripts/test-session.sh" "$vok_build"
status=$?
tested=$((SECONDS - started))
for prefix in "$vok_build"/wineprefix*; do
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
done
echo "Build: ${built} s; tests: ${tested} s."
exit $status
