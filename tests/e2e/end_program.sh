#!/usr/bin/env bash
# The end button and the close box end the program without a question; an
# open about dialog keeps the program alive after the main window is gone,
# until the dialog is closed.
source "$(dirname "$0")/lib.sh"

prepare_program end_program

note "end button"
start_tilvaro
wait_report
drv click "$FORM" $BTN_END
wait_exit 100 || fail "the end button did not end the program"
stop_tilvaro

note "close box"
start_tilvaro
wait_report
drv close "$FORM"
wait_exit 100 || fail "the close box did not end the program"
stop_tilvaro

note "end with the about dialog open"
start_tilvaro
wait_report
drv click "$FORM" $BTN_INFO
drv wait-window "$ABOUT" 10000 || die "the about dialog did not open"
drv click "$FORM" $BTN_END
drv wait-gone "$FORM" 10000 || fail "the main window stayed after the end button"
sleep 0.5
tilvaro_running || fail "the program ended while the about dialog was open"
expect_eq "about dialogs still open" 1 "$(drv count-windows "$ABOUT" | tr -d '\r\n')"
drv click "$ABOUT" $INFO_CLOSE
wait_exit 100 || fail "the program did not end when the about dialog was closed"

finish
