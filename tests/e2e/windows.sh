#!/usr/bin/env bash
# The windows themselves: the waiting window's caption, text, size and place,
# and the values its bar holds; access keys in the main window and the about
# dialog; one command at a time
# (a click during a scan is ignored, the close box waits for the scan's end);
# and a start whose backup folder cannot be made, which shows the runtime
# error and ends before the main window is shown.
source "$(dirname "$0")/lib.sh"

LABEL1=501
VK_F=0x46 VK_I=0x49 VK_S=0x53

prepare_program windows

note "waiting window"
start_tilvaro
drv wait-window "$PROGRESS" 10000 || die "no waiting window at start"
expect_eq "caption of the waiting window" " Tilvaro" "$(drv get-text "$PROGRESS" 0)"
expect_eq "text of the waiting window" "Bitte warten ..." "$(drv get-text "$PROGRESS" $LABEL1)"
read -r cw ch left top w h < <(drv window-rect "$PROGRESS")
expect_eq "client size of the waiting window" "410x63" "${cw}x${ch}"
[ $((2 * left + w - 1024)) -ge -2 ] && [ $((2 * left + w - 1024)) -le 2 ] &&
  [ $((2 * top + h - 768)) -ge -2 ] && [ $((2 * top + h - 768)) -le 2 ] ||
  fail "the waiting window is not centred: left $left top $top size ${w}x$h"
# Between steps the bar holds one of the first scan's values, in the range
# 0 to 100; the values it passes through to show them at once never stay.
drv watch-bar 30000 >"$work/bar.txt" || fail "could not watch the waiting window's bar"
while read -r pos max; do
  case " 0 10 20 66 90 100 15 50 55 " in
    *" $pos "*) ;;
    *) fail "the bar stood at $pos" ;;
  esac
  expect_eq "the bar's range at $pos" 100 "$max"
done < <(tr -d '\r' <"$work/bar.txt")
[ -s "$work/bar.txt" ] || fail "no state of the bar was seen"
wait_report

note "access keys"
drv key "$FORM" $VK_I alt
drv wait-window "$ABOUT" 10000 || fail "Alt+I did not open the about dialog"
drv key "$ABOUT" $VK_F alt
drv wait-gone "$ABOUT" 5000 || fail "Alt+F did not close the about dialog"
note "Enter presses the focused button"
drv key "$FORM" $VK_I alt
drv wait-window "$ABOUT" 10000 || fail "Alt+I did not open the about dialog again"
drv key "$ABOUT" 9  # from the version search to the e-mail button
drv key "$ABOUT" 9  # to "Fenster schliessen"
drv key "$ABOUT" 13
drv wait-gone "$ABOUT" 5000 || fail "Enter on \"Fenster schliessen\" did not close the about dialog"
drv key "$FORM" $VK_S alt
drv wait-window "$PROGRESS" 10000 || fail "Alt+S did not start a search"

note "one command at a time"
drv click "$FORM" $BTN_INFO
sleep 1
[ "$(drv count-windows "$PROGRESS" | tr -d '\r\n')" = 1 ] || fail "the search ended too early to test"
expect_eq "about dialogs after Info during a search" 0 "$(drv count-windows "$ABOUT" | tr -d '\r\n')"
drv close "$FORM"
sleep 0.5
expect_eq "main windows right after the close box during a search" 1 \
  "$(drv count-windows "$FORM" | tr -d '\r\n')"
wait_exit 200 || fail "the program did not end after the search"
stop_tilvaro

note "backup folder cannot be made"
prepare_program windows_no_backup
printf 'not a folder\n' >"$app_dir/UndoDlls"
"$repo/scripts/wine-run.sh" "$app_win\\Tilvaro.exe" >"$work/tilvaro.out" 2>&1 &
tilvaro_pid=$!
wait_box
expect_eq "caption of the runtime error" "Tilvaro" "$box_caption"
case $box_text in
  "Laufzeitfehler '"[0-9]*"':"*) ;;
  *) fail "runtime error text"; printf '  got: %q\n' "$box_text" >&2 ;;
esac
expect_eq "main windows shown with the runtime error" 0 "$(drv count-windows "$FORM" | tr -d '\r\n')"
drv answer-box ok
wait_exit 100 || fail "the program did not end after the runtime error"
stop_tilvaro

finish
