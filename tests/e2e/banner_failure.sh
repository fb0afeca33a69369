#!/usr/bin/env bash
# A banner file held open: banner deletion reports it with the deletion
# message (full path, error 32), OK deletes the other files, and the next
# report lists what is left. Cancel in that message ends the program.
source "$(dirname "$0")/lib.sh"

seed_banners
prepare_program banner_failure
start_tilvaro
wait_report
hold_open "$sys32_win\\ADCACHE\\Y\\Y1.GIF" 3600000

note "delete the banner cache while Y1.GIF is held open"
click_for_box "$FORM" $BTN_BANNERS
drv answer-box ok
wait_box
lead=$'Die Datei C:\\windows\\system32\\ADCACHE\\Y\\Y1.GIF konnte nicht gelöscht werden.\r\nBitte schließen Sie alle übrigen Programme und versuchen Sie es noch einmal.\r\n[32: '
case $box_text in
  "$lead"*"]") ;;
  *) fail "deletion message"; printf '  expected: %q...]\n  got:      %q\n' "$lead" "$box_text" >&2 ;;
esac
drv answer-box ok
# Folders that are not empty stay; how that is told is the program's choice.
answer_boxes_until_report
for banner in BANNER1.GIF BANNER2.GIF 'Y\Z\Z1.GIF' 'X\X1.GIF'; do
  expect_no_file "$sys32/ADCACHE/${banner//\\//}"
done
expect_file "$sys32/ADCACHE/Y/Y1.GIF"
found_files=() found_keys=() found_banners=('Y\Y1.GIF')
expect_report "report after the partial deletion"

note "Cancel in the deletion message"
click_for_box "$FORM" $BTN_BANNERS
drv answer-box ok
wait_box
case $box_text in
  "Die Datei C:\\windows\\system32\\ADCACHE\\Y\\Y1.GIF konnte nicht"*) ;;
  *) fail "second deletion message: $box_text" ;;
esac
drv answer-box cancel
wait_exit 100 || fail "the program still runs after Cancel in the deletion message"
expect_file "$sys32/ADCACHE/Y/Y1.GIF"

finish
