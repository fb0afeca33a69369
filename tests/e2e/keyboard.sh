#!/usr/bin/env bash
# The keyboard as a user meets it, with real keystrokes and mouse clicks
# (SendInput) into the running program:
#   Esc in the report             nothing happens; the program stays
#   Tab / Shift+Tab               through every control in tab order, the
#                                 report included, round trip from the report
#   plain letters on a button     s d r w i h e do nothing (main window), and
#                                 e v f in the about dialog
#   Esc and Tab in about dialog   Esc does nothing, Tab moves
#   Alt + letters from the report I, H, D, S run their command; the focus stays
#   the restore symbol            has no access key: Tab and Enter reach it
#   the about dialog's links      Enter on the focused buttons opens the
#                                 version search and the mail
#   End during a scan             Alt+E, the End button and the close box all
#                                 end the program once the scan is done
# Before the first scan has decided them, the removal buttons are disabled.
source "$(dirname "$0")/lib.sh"

# Tab order of the main window and of the about dialog.
FORM_TAB_ORDER=($BTN_SEARCH $BTN_DEACTIVATE $BTN_RESTORE $BTN_REGISTRY $BTN_BANNERS $BTN_INFO
  $BTN_HELP $BTN_END $REPORT)
ABOUT_TAB_ORDER=($INFO_SEARCH $INFO_MAIL $INFO_CLOSE)

expect_focus() {  # class id what
  local now
  drv wait-focus "$1" "$2" 5000 >/dev/null 2>&1 || {
    now=$(drv focus "$1" | tr -d '\r\n')
    fail "$3: the focus is on $now, not on $2"
  }
}
expect_count() {  # class n what
  expect_eq "$3" "$2" "$(drv count-windows "$1" | tr -d '\r\n')"
}
keys() { drv keys "$@" || die "cannot type into $1"; }
# Keys into the main window while a scan runs. A waiting window that opens
# meanwhile takes the activation and may get the keys instead (tdriver then
# exits with 3): then they are pressed again, as a user would. Once the
# main window has gone, the keys have done their work.
keys_during_scan() {
  local attempt rc=0
  for attempt in 1 2 3 4 5; do
    rc=0
    drv keys "$FORM" "$@" || rc=$?
    [ "$rc" = 3 ] || break
    note "a waiting window took the keys (attempt $attempt); again"
    [ "$(drv count-windows "$FORM" | tr -d '\r\n')" = 1 ] || return 0
  done
  [ "$rc" = 0 ] || die "cannot type into $FORM during the scan"
}
# Ends the program while its first scan runs, by Alt+E or a click on the
# End button. A key or click reaches the window that is active when the
# program reads it: a waiting window that opened after it was sent takes
# the keys, and a click whose button was let go after a new waiting window
# took the activation clicks nothing, as on Windows. Then the program still
# runs after the scan, and it starts again for another try, as a user would
# press or click again.
end_during_scan() {  # alt+e | button
  local attempt
  for attempt in 1 2 3 4 5; do
    case $1 in
      alt+e) keys_during_scan alt+e ;;
      button) drv mouse-click "$FORM" $BTN_END || die "cannot click the End button" ;;
    esac
    drv wait-report "" 30000 >/dev/null 2>&1 || true  # the end of the scan or of the program
    wait_exit 50 && return 0
    note "a waiting window took the $1 (attempt $attempt); start again"
    stop_tilvaro
    start_tilvaro
    drv wait-window "$PROGRESS" 10000 || die "no waiting window at start"
  done
  return 1
}
focus_report() {
  drv mouse-click "$FORM" $REPORT || die "cannot click into the report"
  expect_focus "$FORM" $REPORT "click into the report"
}

row_esc_in_report() {
  focus_report
  keys "$FORM" esc tab
  expect_focus "$FORM" $BTN_SEARCH "Tab after Esc"
  tilvaro_running || die "Esc in the report ended the program"
  expect_count "$FORM" 1 "main windows after Esc"
}

row_tab_round_trip() {  # every button enabled
  local id
  focus_report
  for id in "${FORM_TAB_ORDER[@]}"; do
    keys "$FORM" tab
    expect_focus "$FORM" "$id" "Tab"
  done
  for ((i = ${#FORM_TAB_ORDER[@]} - 2; i >= -1; i--)); do
    id=${FORM_TAB_ORDER[$(((i + ${#FORM_TAB_ORDER[@]}) % ${#FORM_TAB_ORDER[@]}))]}
    keys "$FORM" shift+tab
    expect_focus "$FORM" "$id" "Shift+Tab"
  done
}

row_plain_letters() {
  focus_report
  keys "$FORM" tab
  expect_focus "$FORM" $BTN_SEARCH "Tab from the report"
  # Tab after the letters: once it has moved the focus, the letters are done.
  keys "$FORM" s d r w i h e tab
  expect_focus "$FORM" $BTN_DEACTIVATE "Tab after plain letters"
  tilvaro_running || die "a plain e ended the program"
  expect_count "$ABOUT" 0 "about dialogs after plain letters"
  expect_count "$BOX" 0 "message boxes after plain letters"
  expect_count "$PROGRESS" 0 "waiting windows after plain letters"
}

# Alt+I from the report. Once under load, Alt+I came to nothing: no window
# and no window event followed, while the main window stayed in front. Then
# it is pressed again, as a user would; twice in vain fails the row.
open_about() {
  keys "$FORM" alt+i
  drv wait-window "$ABOUT" 5000 >/dev/null 2>&1 && return 0
  note "Alt+I opened nothing; again"
  keys "$FORM" alt+i
  drv wait-window "$ABOUT" 10000 || die "Alt+I did not open the about dialog"
}

row_about_dialog() {
  focus_report
  open_about
  expect_focus "$ABOUT" $INFO_SEARCH "about dialog opened"
  keys "$ABOUT" esc e v f tab
  expect_focus "$ABOUT" $INFO_MAIL "Tab in the about dialog"
  expect_count "$ABOUT" 1 "about dialogs after Esc and plain letters"
  keys "$ABOUT" tab
  expect_focus "$ABOUT" $INFO_CLOSE "Tab in the about dialog"
  keys "$ABOUT" tab
  expect_focus "$ABOUT" $INFO_SEARCH "Tab in the about dialog"
  keys "$ABOUT" shift+tab
  expect_focus "$ABOUT" $INFO_CLOSE "Shift+Tab in the about dialog"
  keys "$ABOUT" alt+f
  drv wait-gone "$ABOUT" 10000 || fail "Alt+F did not close the about dialog"
}

row_alt_letters_from_report() {
  focus_report
  keys "$FORM" alt+h
  expect_eq "Alt+H opened help" "$app_win\\index.htm" "$(wait_url 1)"
  expect_focus "$FORM" $REPORT "after Alt+H"

  keys "$FORM" alt+d
  wait_box
  expect_eq "Alt+D asks" "Achtung: Es werden jetzt die genannten DLLs gelöscht." "${box_text%%$'\r'*}"
  drv answer-box cancel
  expect_focus "$FORM" $REPORT "after Alt+D"

  keys "$FORM" alt+s
  drv wait-window "$PROGRESS" 10000 || fail "Alt+S started no scan"
  wait_report
  expect_focus "$FORM" $REPORT "after Alt+S"
  # Plain h in the first rows opened nothing: Alt+H is the only address.
  sleep 0.5
  expect_eq "addresses handed on" 1 "$(wc -l <"$url_log")"
}

# The symbol shows no letter; Tab finds it and Enter asks its question.
row_restore_symbol() {
  focus_report
  keys "$FORM" tab tab tab
  expect_focus "$FORM" $BTN_RESTORE "Tab to the restore symbol"
  keys "$FORM" enter
  wait_box
  expect_eq "Enter on the restore symbol asks" \
    "Achtung: Es werden jetzt die zuvor gelöschten DLLs wiederhergestellt." "$box_text"
  drv answer-box cancel
  expect_focus "$FORM" $BTN_RESTORE "after the question"
}

# After alt_letters_from_report, which has handed on one address.
row_about_links() {
  focus_report
  open_about
  expect_focus "$ABOUT" $INFO_SEARCH "about dialog opened"
  local url
  keys "$ABOUT" enter
  url=$(wait_url 2)
  [[ $url == *"find_update&app=tilvaro"* ]] || fail "Enter on the version search opened: $url"
  keys "$ABOUT" tab enter
  url=$(wait_url 3)
  [[ $url == mailto:* ]] || fail "Enter on the mail button opened: $url"
  expect_focus "$ABOUT" $INFO_MAIL "after the mail"
  keys "$ABOUT" alt+f
  drv wait-gone "$ABOUT" 10000 || fail "Alt+F did not close the about dialog"
}

install_url_logger
seed_files
seed_registry
seed_banners
prepare_program keyboard
printf '<html><body>Index</body></html>\n' >"$app_dir/index.htm"
mkdir -p "$app_dir/UndoDlls"
printf 'backup\n' >"$app_dir/UndoDlls/CD_GIF.DLL"

start_tilvaro
wait_report
expect_focus "$FORM" $BTN_SEARCH "at start"
for row in esc_in_report tab_round_trip plain_letters about_dialog alt_letters_from_report \
  restore_symbol about_links; do
  note "$row"
  "row_$row"
done
stop_tilvaro

# End during a scan, on a clean system: the first waiting window is up, the
# removal buttons are still disabled, and the end waits for the scan.
unseed_all
rm -rf "$app_dir/UndoDlls"
for how in "alt+e" "End button" "close box"; do
  note "end during a scan: $how"
  start_tilvaro
  drv wait-window "$PROGRESS" 10000 || die "no waiting window at start"
  for id in $BTN_REGISTRY $BTN_BANNERS $BTN_DEACTIVATE $BTN_RESTORE; do
    expect_enabled "$id" 0
  done
  case $how in
    alt+e) end_during_scan alt+e || fail "alt+e during the scan did not end the program" ;;
    "End button") end_during_scan button || fail "the End button during the scan did not end it" ;;
    "close box") drv close "$FORM" ;;
  esac
  wait_exit 300 || fail "$how during the scan did not end the program"
  stop_tilvaro
done

finish
