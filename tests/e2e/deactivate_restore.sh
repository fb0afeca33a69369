#!/usr/bin/env bash
# Deactivation copies the found suspect files into UndoDlls (replacing an
# older backup, clearing read-only) and deletes them; restoration copies
# the catalogue's backups back, ignores other files and keeps the backups.
source "$(dirname "$0")/lib.sh"

seed_files
set_attr "$sys32/CD_CLINT.DLL" "$sys32_win\\CD_CLINT.DLL" r
prepare_program deactivate_restore
mkdir -p "$app_dir/UndoDlls"
printf 'older backup\n' >"$app_dir/UndoDlls/CD_GIF.DLL"
printf 'not ours\n' >"$app_dir/UndoDlls/OTHER.DLL"

start_tilvaro
wait_report
expect_enabled $BTN_DEACTIVATE 1
expect_enabled $BTN_RESTORE 1
expect_eq "older backup kept at start" "older backup" "$(cat "$app_dir/UndoDlls/CD_GIF.DLL")"

note "deactivate"
click_for_box "$FORM" $BTN_DEACTIVATE
expect_eq "confirmation caption" "Tilvaro" "$box_caption"
expect_eq "confirmation text" $'Achtung: Es werden jetzt die genannten DLLs gelöscht.\rDiese Aktion kann bei Bedarf rückgängig gemacht werden.' "$box_text"
expect_eq "confirmation buttons (* = default)" "ok cancel* " "$(drv box-buttons | tr -d '\r\n')"
drv answer-box ok
wait_report
for name in "${SUSPECTS[@]}"; do
  expect_no_file "$sys32/$name"
  expect_eq "backup of $name" "suspect $name" "$(cat "$app_dir/UndoDlls/$name" 2>/dev/null)"
done
found_files=() found_keys=() found_banners=()
expect_report "report after the deactivation"
expect_enabled $BTN_DEACTIVATE 0
expect_enabled $BTN_RESTORE 1

note "restore"
click_for_box "$FORM" $BTN_RESTORE
expect_eq "confirmation text" 'Achtung: Es werden jetzt die zuvor gelöschten DLLs wiederhergestellt.' "$box_text"
drv answer-box ok
wait_report
for name in "${SUSPECTS[@]}"; do
  expect_eq "restored $name" "suspect $name" "$(cat "$sys32/$name" 2>/dev/null)"
  expect_file "$app_dir/UndoDlls/$name"
done
expect_no_file "$sys32/OTHER.DLL"
found_files=("${SUSPECTS[@]}")
expect_report "report after the restoration"
expect_enabled $BTN_DEACTIVATE 1
expect_enabled $BTN_RESTORE 1

finish
