#!/usr/bin/env bash
# Start on a clean system, then let traces appear and press the search
# button: the report is rewritten with a new date line. Hidden and system
# suspect files, empty banner cache folders, a banner named with a leading
# dot and a hidden backup do not count; a read-only suspect file, an empty
# key, an autostart value without data and any normal backup file do.
source "$(dirname "$0")/lib.sh"

prepare_program search_rewrites
start_tilvaro
wait_report
found_files=() found_keys=() found_banners=()
expect_report "first report on a clean system"
for id in $BTN_REGISTRY $BTN_BANNERS $BTN_DEACTIVATE $BTN_RESTORE; do
  expect_enabled "$id" 0
done
[ -d "$app_dir/UndoDlls" ] || fail "UndoDlls was not created beside the program"
note "a click that reaches a disabled button does nothing"
# Sent: the call returns once the click is handled (or while it shows a box).
read -r how _ _ _ boxes < <(drv send-click "$FORM" $BTN_DEACTIVATE | tr -d '\r')
expect_eq "click on a disabled button handled at once" handled "$how"
[ "$boxes" = 0 ] || { fail "a disabled button asked for confirmation"; drv answer-box cancel; }

note "traces appear; search again"
seed_files CD_HTM.DLL CD_SWF.DLL CD_LOAD.EXE
set_attr "$sys32/CD_HTM.DLL" "$sys32_win\\CD_HTM.DLL" h
set_attr "$sys32/CD_SWF.DLL" "$sys32_win\\CD_SWF.DLL" s
set_attr "$sys32/CD_LOAD.EXE" "$sys32_win\\CD_LOAD.EXE" r
reg_quiet add "$REG_SERVICES" /f
reg_quiet add "$REG_RUN" /v Cydoor /t REG_BINARY /f
mkdir -p "$sys32/ADCACHE/EMPTY/EMPTIER"
printf 'GIF89a\n' >"$sys32/ADCACHE/.dotted.gif"
printf 'old\n' >"$app_dir/UndoDlls/HIDDEN.DLL"
set_attr "$app_dir/UndoDlls/HIDDEN.DLL" "$app_win\\UndoDlls\\HIDDEN.DLL" h
first=$(report_first_line)
sleep 1 # the new report must carry a later time
drv click "$FORM" $BTN_SEARCH
wait_report
found_files=(CD_LOAD.EXE) found_keys=("$SHOWN_SERVICES" "$SHOWN_RUN") found_banners=()
expect_report "report after the search"
[ "$(report_first_line)" != "$first" ] || fail "the date line did not change"
expect_enabled $BTN_DEACTIVATE 1
expect_enabled $BTN_REGISTRY 1
expect_enabled $BTN_BANNERS 0
expect_enabled $BTN_RESTORE 0

note "a normal file in the backup folder enables the restore button"
printf 'any\n' >"$app_dir/UndoDlls/notes.txt"
drv click "$FORM" $BTN_SEARCH
wait_report
expect_enabled $BTN_RESTORE 1

finish
