#!/usr/bin/env bash
# Start on a system with every trace: the first report lists them all in
# catalogue and listing order, the removal buttons follow what was found,
# and the backup folder is created beside the program.
source "$(dirname "$0")/lib.sh"

seed_files
seed_registry
seed_banners
prepare_program start_report
[ ! -e "$app_dir/UndoDlls" ] || die "UndoDlls exists before the start"

start_tilvaro
expect_eq "caption of the main window" "Tilvaro" "$(drv get-text "$FORM" 0)"
wait_report

found_files=("${SUSPECTS[@]}")
found_keys=("$SHOWN_CYDOOR" "$SHOWN_SERVICES" "$SHOWN_RUN")
found_banners=("${BANNERS[@]}")
expect_report "first report on a seeded system"

for id in $BTN_HELP $BTN_END $BTN_INFO $BTN_REGISTRY $BTN_SEARCH $BTN_BANNERS $BTN_DEACTIVATE; do
  expect_enabled "$id" 1
done
expect_enabled $BTN_RESTORE 0

[ -d "$app_dir/UndoDlls" ] || fail "UndoDlls was not created beside the program"
expect_eq "UndoDlls is empty" "" "$(ls -A "$app_dir/UndoDlls" 2>/dev/null)"

read -r width height _ < <(drv window-rect "$FORM")
expect_eq "client size of the main window" "601x358" "${width}x${height}"

finish
