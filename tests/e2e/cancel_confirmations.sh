#!/usr/bin/env bash
# Cancel (or Enter, which picks the default Cancel) in any confirmation
# changes nothing and starts no scan: the report keeps its date line.
source "$(dirname "$0")/lib.sh"

seed_files
seed_registry
seed_banners
prepare_program cancel_confirmations
mkdir -p "$app_dir/UndoDlls"
printf 'backup\n' >"$app_dir/UndoDlls/CD_GIF.DLL"
start_tilvaro
wait_report
cp "$work/report.txt" "$work/before.txt"

for id in $BTN_DEACTIVATE $BTN_RESTORE $BTN_REGISTRY $BTN_BANNERS; do
  expect_enabled "$id" 1
  click_for_box "$FORM" "$id"
  expect_eq "buttons of confirmation $id (* = default)" "ok cancel* " "$(drv box-buttons | tr -d '\r\n')"
  drv answer-box cancel
done
note "Enter in a confirmation"
click_for_box "$FORM" $BTN_DEACTIVATE
drv key "$BOX" 13
drv wait-gone "$BOX" 5000 || { fail "Enter did not close the confirmation"; drv answer-box cancel; }

sleep 1
expect_eq "waiting windows after Cancel" 0 "$(drv count-windows "$PROGRESS" | tr -d '\r\n')"
drv get-text "$FORM" $REPORT >"$work/after.txt"
cmp -s "$work/before.txt" "$work/after.txt" || fail "the report changed after Cancel"
for name in "${SUSPECTS[@]}"; do expect_file "$sys32/$name"; done
expect_eq "backup untouched" "backup" "$(cat "$app_dir/UndoDlls/CD_GIF.DLL")"
expect_eq "only the old backup" "CD_GIF.DLL" "$(ls "$app_dir/UndoDlls")"
reg_has_key "$REG_CYDOOR" || fail "$REG_CYDOOR was deleted"
reg_has_key "$REG_SERVICES" || fail "$REG_SERVICES was deleted"
reg_has_value "$REG_RUN" Cydoor || fail "the autostart value was deleted"
for banner in "${BANNERS[@]}"; do expect_file "$sys32/ADCACHE/${banner//\\//}"; done

finish
