#!/usr/bin/env bash
# The test run's Wine world: a throwaway prefix under the build folder, one
# Xvfb and a persistent wineserver. "setup" makes it, "cleanup" ends it.
# A 32-bit build gets a WoW64 prefix from the Wine of wow64.sh.
#   TILVARO_BUILD  build folder (default: build/win64 of this checkout)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${TILVARO_BUILD:-$here/../build/win64}
build=$(mkdir -p "$build" && cd "$build" && pwd)
export TILVARO_BUILD=$build
prefix=$build/wineprefix
state=$build/wine-state
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A German system throughout: Wine resets the regional settings below to the
# defaults of the locale whenever a program starts under another one, so
# wine-run.sh starts every program under this locale too.
export LANG=de_DE.UTF-8
unset LC_ALL LC_CTYPE LC_MESSAGES LC_TIME

wine=(/usr/lib/wine/wine64)
wineserver=(/usr/lib/wine/wineserver64)
if [ -e "$build/wine-wow64" ]; then
  wine=("$here/wow64.sh" run "${wine[@]}")
  wineserver=("$here/wow64.sh" run "${wineserver[@]}")
fi

start_x() {
  mkdir -p "$state"
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    echo ":$n" >"$state/display"
    return 0
  done
  echo "wine-prefix: no free X display" >&2
  return 1
}

case ${1:-} in
  setup)
    "$0" cleanup >/dev/null 2>&1 || true
    rm -rf "$prefix"
    mkdir -p "$prefix" "$state"
    start_x
    export DISPLAY=$(cat "$state/display")
    "${wine[@]}" wineboot --init >/dev/null 2>&1
    "${wineserver[@]}" -w
    # This Wine does not find its own fonts (MS Sans Serif, Marlett, Wingdings,
    # Tahoma) by itself; without them every window falls back to DejaVu Sans.
    cp -n /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
    # Without a window manager Wine waits ~2 s at every window close.
    "${wine[@]}" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # German formats, so the report reads as on a German system.
    "${wine[@]}" reg add 'HKCU\Control Panel\International' /v sShortDate /d dd.MM.yyyy /f >/dev/null 2>&1
    "${wine[@]}" reg add 'HKCU\Control Panel\International' /v sTimeFormat /d HH:mm:ss /f >/dev/null 2>&1
    "${wineserver[@]}" -w
    # A persistent server makes every later start fast.
    # Started detached from our output, as are the Wine services that the
    # next program start brings up: CTest waits until every holder of a
    # test's output has ended, and these stay until cleanup.
    "${wineserver[@]}" -p </dev/null >/dev/null 2>&1
    "${wine[@]}" wineboot </dev/null >/dev/null 2>&1
    echo "wine-prefix: $prefix ready on display $DISPLAY"
    ;;
  cleanup)
    "${wineserver[@]}" -k 2>/dev/null || true
    if [ -f "$state/xvfb.pid" ]; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true; fi
    rm -f "$state/xvfb.pid" "$state/display"
    ;;
  *)
    echo "usage: $0 setup|cleanup" >&2
    exit 2
    ;;
esac
