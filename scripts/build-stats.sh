#!/usr/bin/env bash
# build-stats.sh [FOLDER]: the cost of a cold build and test run on two cores.
# Clones the committed tree into FOLDER (a new temporary folder by default),
# builds it with the compiler cache off on cores 0 and 1 only, runs every
# test through the README's test command, and prints the build and test
# times, the translation units (or unity batches) that took longest to
# compile and the headers that most translation units include.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d /tmp/kestrom-build-stats.XXXXXX)}
mkdir -p "$work" || exit 1
[ ! -e "$work/src" ] || { echo "build-stats.sh: $work/src exists; give an empty folder" >&2; exit 1; }

git clone -q "$root" "$work/src" || exit 1
times=$work/compile-times.txt
: > "$times"
timer=$work/src/scripts/compile-timer.sh
launchers="-DCMAKE_C_COMPILER_LAUNCHER=$timer -DCMAKE_CXX_COMPILER_LAUNCHER=$timer"
launchers+=" -DCMAKE_CXX_LINKER_LAUNCHER=$timer -DCMAKE_C_LINKER_LAUNCHER=$timer"

echo "Building and testing $(git -C "$root" rev-parse --short HEAD) in $work on cores 0 and 1"
started=$SECONDS
CCACHE_DISABLE=1 VOK_BUILD_DIR=$work/build VOK_COMPILE_TIMES=$times \
  VOK_CMAKE_ARGS="$launchers ${VOK_CMAKE_ARGS:-}" \
  taskset -c 0,1 "$work/src/scripts/run-tests.sh" > "$work/run-tests.log" 2>&1
status=$?
total=$((SECONDS - started))
summary=$(grep -E '^Build: [0-9]+ s; tests: [0-9]+ s\.$' "$work/run-tests.log" | tail -n 1)

echo
echo "== Times (2 cores, no compiler cache)"
echo "${summary:-the test command printed no times}"
echo "Whole command: ${total} s ($((total / 60)) min), exit code $status"
awk '{u += $1; s += $2} END {printf "Compiler and linker CPU: %.1f min user, %.1f min system, %d steps\n", u / 60, s / 60, NR}' "$times"
grep -E 'tests passed|tests failed|FLAKY|failed twice' "$work/run-tests.log"

echo
echo "== The 15 slowest compile steps (CPU seconds, wall seconds, output)"
awk '{printf "%7.1f %7.1f  %s\n", $1 + $2, $3, $4}' "$times" | sort -rn | head -n 15 \
  | sed "s|$work/build/||"

echo
echo "== The 15 headers most translation units include (units, header)"
find "$work/build" -name '*.o.d' -print0 \
  | xargs -0 cat \
  | tr ' \\' '\n\n' | grep -E '\.(h|hpp|hxx)$' | grep -v '/stdc-predef\.h$' | sort | uniq -c | sort -rn | head -n 15 \
  | sed "s|$work/src/||"

echo
echo "Logs: $work/run-tests.log, $times"
exit $status
