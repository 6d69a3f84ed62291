#!/usr/bin/env bash
# test-session.sh BUILD: runs every test program of the build folder with
# ctest, on the X display of the caller. Window tests depend on X focus
# events, which a loaded display can deliver late, so a program that fails is
# run once more; a program that passes only then is named in the summary as
# a fault to mend, with the cases that failed the first time.
set -uo pipefail
build=$1
jobs=$(nproc)
log=$build/Testing/first-run.log
mkdir -p "$build/Testing"

ctest --test-dir "$build" --output-on-failure -j "$jobs" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
[ "$status" -ne 0 ] || exit 0

failed=$build/Testing/Temporary/LastTestsFailed.log
[ -s "$failed" ] || exit "$status"
first=$(cut -d: -f2 "$failed" | tr '\n' ' ')
cases=$(grep -E '^\[  FAILED  \] [A-Za-z_]' "$log" | sed 's/^\[  FAILED  \] //; s/ (.*//; s/, where .*//' | sort -u | tr '\n' ' ')

echo
echo "Running once more: $first"
ctest --test-dir "$build" --output-on-failure --rerun-failed -j "$jobs"
status=$?
echo
if [ "$status" -eq 0 ]; then
  echo "FLAKY: these test programs failed and passed only on the rerun: $first"
  [ -z "$cases" ] || echo "FLAKY: the cases that failed the first time: $cases"
else
  echo "These test programs failed twice: $(cut -d: -f2 "$failed" | tr '\n' ' ')"
fi
exit "$status"
