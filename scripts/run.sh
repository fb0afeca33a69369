#!/usr/bin/env bash
# Builds the x86_64 Tilvaro and starts it under Wine in a demo prefix of its
# own (build/win64/demo-prefix, never ~/.wine), seeded with sample traces of
# the CyDoor advertising software so that every command can be tried.
# With a DISPLAY the window appears there; without one the program runs on
# a private Xvfb until its first report is written, a screenshot is saved,
# and the program and the X server are ended again.
#   TILVARO_BUILD  the x86_64 build folder (default: build/win64)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
scripts/install-deps.sh

build=${TILVARO_BUILD:-$repo/build/win64}
if [ "$build" = "$repo/build/win64" ]; then
  cmake --preset win64 >/dev/null
  cmake --build --preset win64 --target Tilvaro tdriver
else
  cmake --preset win64 -B "$build" >/dev/null
  cmake --build "$build" --target Tilvaro tdriver
fi

export WINEPREFIX=$build/demo-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=de_DE.UTF-8
unset LC_ALL LC_CTYPE LC_MESSAGES LC_TIME
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
sys32=$WINEPREFIX/drive_c/windows/system32
program_dir=$WINEPREFIX/drive_c/Tilvaro
screenshot=$build/tilvaro-screenshot.png

xvfb_pid=
headless=
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  for n in $(seq 141 190); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:$n
    break
  done
  [ -n "$xvfb_pid" ] || { echo "run.sh: no free X display" >&2; exit 1; }
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
fi

tilvaro_pid=
finish() {
  if [ -n "$tilvaro_pid" ] && kill -0 "$tilvaro_pid" 2>/dev/null; then kill "$tilvaro_pid" || true; fi
  "$wineserver" -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap finish EXIT

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "run.sh: creating the demo prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1
  "$wineserver" -w
fi
# Wine's own fonts (MS Sans Serif, caption buttons, Wingdings) come with
# fonts-wine, in a folder that this Wine does not search; the prefix's Fonts
# folder it does.
fonts=$WINEPREFIX/drive_c/windows/Fonts
for font in /usr/share/wine/fonts/*; do
  if [ -e "$font" ] && [ ! -e "$fonts/${font##*/}" ]; then cp "$font" "$fonts/"; fi
done
"$wineserver" -p
reg() { "$wine" reg "$@" >/dev/null 2>&1; }
reg add 'HKCU\Control Panel\International' /v sShortDate /d dd.MM.yyyy /f
reg add 'HKCU\Control Panel\International' /v sTimeFormat /d HH:mm:ss /f
# Without a window manager Wine waits ~2 s whenever a window closes.
if [ -n "$headless" ]; then
  reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
else
  reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f || true
fi

echo "run.sh: seeding sample traces"
for name in CD_CLINT.DLL CD_GIF.DLL CD_HTM.DLL CD_SWF.DLL CD_LOAD.EXE; do
  printf 'sample trace %s\n' "$name" >"$sys32/$name"
done
reg add 'HKCU\Software\Cydoor' /v Id /d 4711 /f
reg add 'HKCU\Software\Cydoor\Ads' /v Size /t REG_DWORD /d 100 /f
reg add 'HKCU\Software\Cydoor Services' /v Start /d auto /f
reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' /v Cydoor /d 'C:\windows\system32\CD_LOAD.EXE' /f
rm -rf "$sys32/ADCACHE"
mkdir -p "$sys32/ADCACHE/0815"
printf 'GIF89a\n' >"$sys32/ADCACHE/BANNER1.GIF"
printf 'GIF89a\n' >"$sys32/ADCACHE/0815/BANNER2.GIF"

rm -rf "$program_dir"
mkdir -p "$program_dir"
cp "$build/Tilvaro.exe" "$build/hilfe.htm" "$program_dir/"

if [ -z "$headless" ]; then
  echo "run.sh: starting C:\\Tilvaro\\Tilvaro.exe on $DISPLAY (prefix $WINEPREFIX)"
  "$wine" 'C:\Tilvaro\Tilvaro.exe'
  exit 0
fi

echo "run.sh: starting C:\\Tilvaro\\Tilvaro.exe on Xvfb $DISPLAY (prefix $WINEPREFIX)"
"$wine" 'C:\Tilvaro\Tilvaro.exe' >/dev/null 2>&1 &
tilvaro_pid=$!
driver() { "$wine" "$build/tests/e2e/tdriver.exe" "$@"; }
driver wait-window TilvaroForm1 30000
driver wait-report "" 60000 >/dev/null
sleep 0.5 # let the last repaint land
read -r _ _ left top width height < <(driver window-rect TilvaroForm1)
import -display "$DISPLAY" -window root -crop "${width}x${height}+${left}+${top}" +repage "$screenshot"
echo "run.sh: screenshot of the main window after the first scan: $screenshot"
driver close TilvaroForm1
for _ in $(seq 50); do kill -0 "$tilvaro_pid" 2>/dev/null || break; sleep 0.1; done
