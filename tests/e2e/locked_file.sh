#!/usr/bin/env bash
# A suspect file held open by another program: its backup is made, its
# deletion fails with the deletion message (full path, error number 32),
# OK goes on with the next file. Cancel in that message ends the program.
source "$(dirname "$0")/lib.sh"

seed_files
prepare_program locked_file
start_tilvaro
wait_report
hold_open "$sys32_win\\CD_GIF.DLL" 3600000

note "deactivate while CD_GIF.DLL is held open"
click_for_box "$FORM" $BTN_DEACTIVATE
drv answer-box ok
wait_box
expect_eq "failure caption" "Tilvaro" "$box_caption"
lead=$'Die Datei C:\\windows\\system32\\CD_GIF.DLL konnte nicht gelöscht werden.\r\nBitte schließen Sie alle übrigen Programme und versuchen Sie es noch einmal.\r\n[32: '
case $box_text in
  "$lead"*"]") ;;
  *) fail "deletion message"; printf '  expected: %q...]\n  got:      %q\n' "$lead" "$box_text" >&2 ;;
esac
note "deletion message: $box_text"
drv answer-box ok
wait_report
expect_no_file "$sys32/CD_CLINT.DLL"
expect_file "$sys32/CD_GIF.DLL"
for name in "${SUSPECTS[@]}"; do expect_file "$app_dir/UndoDlls/$name"; done
for name in CD_HTM.DLL CD_SWF.DLL CD_LOAD.EXE; do expect_no_file "$sys32/$name"; done
found_files=(CD_GIF.DLL) found_keys=() found_banners=()
expect_report "report after the partial deactivation"

note "Cancel in the deletion message ends the program"
click_for_box "$FORM" $BTN_DEACTIVATE
drv answer-box ok
wait_box
case $box_text in
  "Die Datei C:\\windows\\system32\\CD_GIF.DLL konnte nicht"*) ;;
  *) fail "second deletion message: $box_text" ;;
esac
drv answer-box cancel
wait_exit 100 || fail "the program still runs after Cancel in the deletion message"
expect_file "$sys32/CD_GIF.DLL"

finish
