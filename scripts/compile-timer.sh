#!/usr/bin/env bash
# compile-timer.sh COMMAND...: a compiler and linker launcher that runs the
# command and appends "user-seconds system-seconds wall-seconds output" to
# the file $VOK_COMPILE_TIMES. scripts/build-stats.sh reads it.
out=""
prev=""
for a in "$@"; do
  [ "$prev" = "-o" ] && out=$a
  prev=$a
done
TIMEFORMAT="%U %S %R $out"
exec 3>&2
{ time "$@" 2>&3 3>&-; } 2>>"${VOK_COMPILE_TIMES:-/dev/null}"
