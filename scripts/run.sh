#!/usr/bin/env bash
# Builds the x86_64 Tilvaro and starts it under Wine in a demo prefix of its
# own (build/win64/demo-prefix, never ~/.wine), seeded with the traces of the
# CyDoor advertising software that the end-to-end tests use, so that every
# command can be tried. With a DISPLAY the window appears there; without one
# the program runs on a private Xvfb until its first report is written, a
# screenshot is saved, and the program and the X server are ended again.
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

source scripts/wine-env.sh
wine_env "$build/demo-prefix"
program_dir=$WINEPREFIX/drive_c/Tilvaro
screenshot=$build/tilvaro-screenshot.png

xvfb_pid=
headless=
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  start_xvfb
fi

tilvaro_pid=
finish() {
  if [ -n "$tilvaro_pid" ] && kill -0 "$tilvaro_pid" 2>/dev/null; then kill "$tilvaro_pid" || true; fi
  "$WINESERVER64" -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap finish EXIT

[ -f "$WINEPREFIX/system.reg" ] || echo "run.sh: creating the demo prefix $WINEPREFIX"
prepare_prefix "$([ -n "$headless" ] && echo no || echo yes)"
start_wineserver

echo "run.sh: seeding the traces"
source tests/e2e/traces.sh
unseed_all
seed_all

rm -rf "$program_dir"
mkdir -p "$program_dir"
cp "$build/Tilvaro.exe" "$build/hilfe.htm" "$program_dir/"

if [ -z "$headless" ]; then
  echo "run.sh: starting C:\\Tilvaro\\Tilvaro.exe on $DISPLAY (prefix $WINEPREFIX)"
  "$WINE64" 'C:\Tilvaro\Tilvaro.exe'
  exit 0
fi

echo "run.sh: starting C:\\Tilvaro\\Tilvaro.exe on Xvfb $DISPLAY (prefix $WINEPREFIX)"
"$WINE64" 'C:\Tilvaro\Tilvaro.exe' >/dev/null 2>&1 &
tilvaro_pid=$!
driver() { "$WINE64" "$build/tests/e2e/tdriver.exe" "$@"; }
driver wait-window TilvaroForm1 30000
driver wait-report "" 60000 >/dev/null
sleep 0.5 # let the last repaint land
read -r _ _ left top width height < <(driver window-rect TilvaroForm1)
import -display "$DISPLAY" -window root -crop "${width}x${height}+${left}+${top}" +repage "$screenshot"
echo "run.sh: screenshot of the main window after the first scan: $screenshot"
driver close TilvaroForm1
for _ in $(seq 50); do kill -0 "$tilvaro_pid" 2>/dev/null || break; sleep 0.1; done
