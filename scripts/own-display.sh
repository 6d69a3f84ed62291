#!/usr/bin/env bash
# own-display.sh COMMAND...: runs COMMAND on a virtual X server of its own.
# Programs on one X display share its input focus: a window that another
# test program shows takes the focus, and Wine then deactivates our frame
# (a menu a test had opened closed behind its back). Xvfb picks a free
# display number itself and tells it once it is ready.
set -u
tmp=$(mktemp -d) || exit 1
mkfifo "$tmp/ready" || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$tmp/ready" >/dev/null 2>&1 &
xvfb=$!
number=
read -r -t 30 number <"$tmp/ready"
rm -rf "$tmp"
if [ -z "$number" ]; then
  kill "$xvfb" 2>/dev/null
  echo "own-display.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=:$number
# The prefix is this program's alone: its Wine services must run on the same
# display (the desktop process on another one breaks the program's windows as
# they close), so the server started beside the tests is replaced by one
# started here, with no output of ours, as in wineprefix-init.sh --serve.
if [ -n "${WINEPREFIX:-}" ]; then
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
fi
"$@"
status=$?
[ -z "${WINEPREFIX:-}" ] || wineserver -k >/dev/null 2>&1
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
