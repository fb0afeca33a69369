#!/usr/bin/env bash
# Takes the screenshots of docs/ from the running x86_64 program under Wine +
# Xvfb: the main window after a scan that found every trace, a confirmation,
# the waiting window and the about dialog; then the tooltip of the restore
# symbol, and the main window under a high-contrast scheme.
#   TILVARO_BUILD  the x86_64 build folder (default: build/win64)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
export TILVARO_BUILD=${TILVARO_BUILD:-$repo/build/win64}
"$repo/scripts/install-deps.sh"
cmake --preset win64 -B "$TILVARO_BUILD" >/dev/null
cmake --build "$TILVARO_BUILD" --target Tilvaro tdriver logurl tscreen >/dev/null
"$repo/scripts/wine-prefix.sh" setup >/dev/null
trap '"$repo/scripts/wine-prefix.sh" cleanup >/dev/null 2>&1 || true' EXIT
export DISPLAY=$(cat "$TILVARO_BUILD/wine-state/display")

# The end-to-end steps: seeding, starting, driving.
source "$repo/tests/e2e/lib.sh"

tscreen() { "$repo/scripts/wine-run.sh" "$build/tests/e2e/tscreen.exe" "$@"; }

shot() {  # name: the screen, cut to the windows on it
  import -window root "$work/screen.png"
  convert "$work/screen.png" -trim +repage "$repo/docs/$1.png"
  echo "docs/$1.png"
}

seed_files
seed_registry
seed_banners
prepare_program screenshots
start_tilvaro
wait_report
shot main-window

drv click "$FORM" "$BTN_DEACTIVATE"
wait_box >/dev/null
sleep 0.5
shot confirmation
drv answer-box cancel

drv click "$FORM" "$BTN_SEARCH"
drv wait-window "$PROGRESS" 10000
sleep 0.6
shot progress
wait_report

drv click "$FORM" "$BTN_INFO"
drv wait-window "$ABOUT" 10000
sleep 0.5
drv close "$FORM"
sleep 1
shot about
drv close "$ABOUT"

# With a backup in UndoDlls the restore symbol is enabled; the pointer rests
# on it until its tooltip shows.
mkdir -p "$app_dir/UndoDlls"
printf 'backup\n' >"$app_dir/UndoDlls/CD_GIF.DLL"
start_tilvaro
wait_report
tscreen hover "$FORM" "$BTN_RESTORE"
sleep 1.5
shot restore-tooltip
stop_tilvaro

# Last, since it stays in the prefix: Windows' "High Contrast Black", which
# Wine shows in the programs started after it.
tscreen high-contrast
start_tilvaro
tscreen hover "$FORM" "$REPORT"
wait_report
shot main-window-high-contrast
stop_tilvaro
finish
