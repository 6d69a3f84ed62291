#!/usr/bin/env bash
# wineprefix-init.sh PREFIX [--serve | --stop]: makes a Wine prefix ready for
# the program and its tests once: booted, with Debian's Wine fonts, and with
# windows left unmanaged (no window manager runs under Xvfb, and unmanaged
# windows spare Wine its wait for one: about two seconds for every top-level
# window that is shown and closed).
# --serve then starts the prefix's Wine server and Wine's services with no
# output of ours: a server or service started by a test program would hold
# that program's output pipe open until the last program of the prefix ends.
# --stop ends the server and everything running in the prefix.
set -u
prefix=$1
action=${2:-}
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

if [ "$action" = --stop ]; then
  wineserver -k >/dev/null 2>&1
  exit 0
fi

if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  wineboot -i >/dev/null 2>&1 </dev/null || true
  wineserver -w || true
fi
# Wine does not find the fonts of Debian's fonts-wine by itself; without
# Marlett the caption buttons of undecorated windows draw as letters.
fonts=$prefix/drive_c/windows/Fonts
if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/marlett.ttf" ]; then
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
fi
if ! grep -q '"Managed"="N"' "$prefix/user.reg" 2>/dev/null; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 </dev/null || true
  wineserver -w || true
fi
[ -f "$prefix/system.reg" ] || exit 1

if [ "$action" = --serve ]; then
  wineserver -p </dev/null >/dev/null 2>&1 || true
  wine cmd /c exit </dev/null >/dev/null 2>&1 || exit 1
fi
exit 0
