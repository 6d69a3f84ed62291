#!/usr/bin/env bash
# wineprefix-init.sh PREFIX: makes a Wine prefix ready for the test programs
# once: booted, and with windows left unmanaged (no window manager runs under
# Xvfb, and unmanaged windows spare Wine its wait for one: about two seconds
# for every top-level window that is shown and closed).
set -u
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi
if ! grep -q '"Managed"="N"' "$prefix/user.reg" 2>/dev/null; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || true
  wineserver -w || true
fi
[ -f "$prefix/system.reg" ]
