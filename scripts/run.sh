#!/usr/bin/env bash
# Installs what this machine lacks, builds the program and starts it under
# Wine on the X display in $DISPLAY (or in a virtual one when there is none).
set -uo pipefail
. "$(dirname "$0")/common.sh"

vok_install_packages
vok_wine_env
vok_configure
cmake --build "$vok_build" -j "$(nproc)" --target KestromX64 \
  || vok_fail "the build failed (see above); the program was not started"

program="$vok_build/app/KestromX64.exe.so"
[ -f "$program" ] || vok_fail "the build wrote no $program"
# The configuration that comes with the program, as the build wrote it (its
# database made from the tables in config/tables); the program registers it
# when the user has none. Copied once, so the user's changes stay.
starter="$vok_build/config/default"
[ -f "$starter/VOK.INI" ] || vok_fail "the build wrote no configuration in $starter"
if [ ! -d "$vok_build/app/config/default" ]; then
  mkdir -p "$vok_build/app/config"
  cp -r "$starter" "$vok_build/app/config/default" \
    || vok_fail "could not copy the configuration into $vok_build/app/config"
fi

if [ -n "${DISPLAY:-}" ]; then
  wine "$program" "$@"
else
  command -v xvfb-run >/dev/null \
    || vok_fail "no DISPLAY is set and xvfb-run is missing: nowhere to show the program"
  echo "No DISPLAY set: starting on a virtual X server (nothing is visible)." >&2
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" wine "$program" "$@"
fi
status=$?
[ $status -eq 0 ] || vok_fail "the program could not start on ${DISPLAY:-a virtual X server} or ended with an error (exit code $status)"
