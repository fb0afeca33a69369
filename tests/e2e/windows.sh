#!/usr/bin/env bash
# The windows themselves: the waiting window's caption, text, size and place,
# and the values its bar holds; access keys in the main window and the about
# dialog; one command at a time
# (a click during a scan is ignored, the close box waits for the scan's end);
# and a start whose backup folder cannot be made, which shows the runtime
# error and ends before the main window is shown.
source "$(dirname "$0")/lib.sh"

VK_F=0x46 VK_I=0x49 VK_S=0x53

prepare_program windows

note "waiting windows"
# Watched from before the start, so that no window of the first scan is
# missed however slowly the program runs: each window is described the
# moment it appears, all in one driver call.
start_watch "$work/waiting.txt" watch-waiting 90000
start_tilvaro
end_watch "$work/waiting.txt"
windows=0 bars=0
while IFS='|' read -r geometry caption text; do
  case $geometry in
    window\ *)
      windows=$((windows + 1))
      read -r _ size left top w h <<<"$geometry"
      expect_eq "caption of waiting window $windows" " Tilvaro" "$caption"
      expect_eq "text of waiting window $windows" "Bitte warten ..." "$text"
      expect_eq "client size of waiting window $windows" "410x63" "$size"
      [ $((2 * left + w - 1024)) -ge -2 ] && [ $((2 * left + w - 1024)) -le 2 ] &&
        [ $((2 * top + h - 768)) -ge -2 ] && [ $((2 * top + h - 768)) -le 2 ] ||
        fail "waiting window $windows is not centred: left $left top $top size ${w}x$h"
      ;;
    bar\ *)
      # Between steps the bar holds one of the first scan's values, in the
      # range 0 to 100; the values it passes through to show them at once
      # never stay.
      bars=$((bars + 1))
      read -r _ pos max <<<"$geometry"
      case " 0 10 20 66 90 100 15 50 55 " in
        *" $pos "*) ;;
        *) fail "the bar stood at $pos" ;;
      esac
      expect_eq "the bar's range at $pos" 100 "$max"
      ;;
  esac
done < <(tr -d '\r' <"$work/waiting.txt")
expect_eq "waiting windows of the first scan" 3 "$windows"
[ "$bars" -gt 0 ] || fail "no state of the bar was seen"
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

# Clicks during a search are sent, so that each call returns once the
# program has handled the click and reports what the program shows then
# ("handled|running forms waiting-windows about-dialogs boxes"). A search
# that ended before the click arrived proves nothing: then search again.
note "one command at a time: Info during a search"
tested=
for attempt in 1 2 3 4 5; do
  drv key "$FORM" $VK_S alt
  drv wait-window "$PROGRESS" 10000 || die "Alt+S did not start a search"
  read -r how forms waiting abouts boxes < <(drv send-click "$FORM" $BTN_INFO | tr -d '\r')
  expect_eq "Info click during a search handled at once" handled "$how"
  if [ "$abouts" = 0 ]; then
    tested=1  # dropped: the program was busy with the search
    break
  fi
  [ "$waiting" = 0 ] || { fail "Info opened the about dialog during a search"; tested=1; break; }
  note "the search had ended before the click (attempt $attempt); again"
  drv click "$ABOUT" $INFO_CLOSE
  drv wait-gone "$ABOUT" 5000 || die "the about dialog stayed"
  wait_report
done
[ -n "$tested" ] || fail "no Info click arrived during a search in 5 attempts"

note "one command at a time: the close box during a search"
tested=
for attempt in 1 2 3 4 5; do
  if [ "$attempt" -gt 1 ]; then
    note "the search had ended before the close box (attempt $((attempt - 1))); start again"
    wait_exit 100 || die "the program did not end after the close box"
    start_tilvaro
  fi
  drv wait-window "$PROGRESS" 10000 || die "no search is running"
  read -r how forms waiting abouts boxes < <(drv send-close "$FORM" | tr -d '\r')
  expect_eq "close box during a search handled at once" handled "$how"
  if [ "$forms" = 1 ]; then
    tested=1  # the end waits for the search
    break
  fi
  [ "$waiting" = 0 ] || { fail "the main window closed during a search"; tested=1; break; }
done
[ -n "$tested" ] || fail "no close box arrived during a search in 5 attempts"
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
