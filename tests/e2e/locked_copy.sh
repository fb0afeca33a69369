#!/usr/bin/env bash
# Files that cannot be copied: a suspect file open without any sharing gets
# the deactivation message ("fürs Backup kopiert") and stays; a restore onto
# such a file gets the restoration message, where Cancel stops the
# restoration but not the program.
source "$(dirname "$0")/lib.sh"

seed_files
prepare_program locked_copy
start_tilvaro
wait_report
hold_open "$sys32_win\\CD_GIF.DLL" 3600000 none

note "deactivate while CD_GIF.DLL cannot be read"
click_for_box "$FORM" $BTN_DEACTIVATE
drv answer-box ok
wait_box
expect_eq "failure caption" "Tilvaro" "$box_caption"
expect_eq "deactivation message" $'Die Datei \'CD_GIF.DLL\' konnte nicht fürs Backup kopiert werden.\rBitte schließen Sie alle Programme und versuchen Sie es dann erneut.' "$box_text"
drv answer-box ok
wait_report
expect_file "$sys32/CD_GIF.DLL"
expect_no_file "$app_dir/UndoDlls/CD_GIF.DLL"
for name in CD_CLINT.DLL CD_HTM.DLL CD_SWF.DLL CD_LOAD.EXE; do
  expect_no_file "$sys32/$name"
  expect_file "$app_dir/UndoDlls/$name"
done
found_files=(CD_GIF.DLL) found_keys=() found_banners=()
expect_report "report after the partial deactivation"

note "restore onto a file that cannot be written, Cancel"
printf 'in the way\n' >"$sys32/CD_CLINT.DLL"
hold_open "$sys32_win\\CD_CLINT.DLL" 3600000 none
click_for_box "$FORM" $BTN_RESTORE
drv answer-box ok
wait_box
expect_eq "restoration message" $'Die Datei \'CD_CLINT.DLL\' konnte nicht wiederhergestellt werden.\rBitte schließen Sie alle Programme und versuchen Sie es dann erneut.' "$box_text"
drv answer-box cancel
wait_report
tilvaro_running || fail "the program ended after Cancel in the restoration message"
for name in CD_HTM.DLL CD_SWF.DLL CD_LOAD.EXE; do expect_no_file "$sys32/$name"; done
expect_eq "the file in the way" "in the way" "$(cat "$sys32/CD_CLINT.DLL")"
found_files=(CD_CLINT.DLL CD_GIF.DLL)
expect_report "report after the cancelled restoration"

finish
