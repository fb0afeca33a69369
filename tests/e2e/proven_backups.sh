#!/usr/bin/env bash
# Backups are proven by their record: deactivation into an UndoDlls that
# already exists keeps each file's bytes and time; a backup whose bytes were
# replaced afterwards is refused and stays out of the system folder, while
# the others come back with their bytes and their time.
source "$(dirname "$0")/lib.sh"

records='HKLM\Software\Tilvaro'
scenario_cleanup() { reg_quiet delete "$records" /f; }
reg_quiet delete "$records" /f || true

mtime() { stat -c %Y "$1" 2>/dev/null; }

seed_files
prepare_program proven_backups
mkdir -p "$app_dir/UndoDlls"
printf 'not ours\n' >"$app_dir/UndoDlls/OTHER.DLL"
# Each file with a time of its own, long past, whole seconds.
declare -A times
stamp=1049522828
for name in "${SUSPECTS[@]}"; do
  touch -d "@$stamp" "$sys32/$name"
  times[$name]=$stamp
  stamp=$((stamp + 86400))
done

start_tilvaro
wait_report

note "deactivate into an existing UndoDlls"
click_for_box "$FORM" $BTN_DEACTIVATE
drv answer-box ok
wait_report
for name in "${SUSPECTS[@]}"; do
  expect_no_file "$sys32/$name"
  expect_eq "backup of $name" "suspect $name" "$(cat "$app_dir/UndoDlls/$name" 2>/dev/null)"
  expect_eq "time of the backup of $name" "${times[$name]}" "$(mtime "$app_dir/UndoDlls/$name")"
done
reg_has_key "$records\\Backups" || fail "no record key after the deactivation"

note "replace the bytes of a backup"
printf 'planted loader\n' >"$app_dir/UndoDlls/CD_LOAD.EXE"

note "restore"
click_for_box "$FORM" $BTN_RESTORE
drv answer-box ok
wait_box
expect_eq "refusal caption" "Tilvaro" "$box_caption"
expect_eq "refusal" "Die Sicherungskopie $app_win\\UndoDlls\\CD_LOAD.EXE wurde seit der Sicherung verändert und wird deshalb nicht wiederhergestellt."$'\r'"Sie bleibt im Sicherungsordner; im Systemverzeichnis bleibt alles, wie es ist." "$box_text"
drv answer-box ok
wait_report
expect_no_file "$sys32/CD_LOAD.EXE"
expect_eq "replaced backup kept" "planted loader" "$(cat "$app_dir/UndoDlls/CD_LOAD.EXE" 2>/dev/null)"
for name in CD_CLINT.DLL CD_GIF.DLL CD_HTM.DLL CD_SWF.DLL; do
  expect_eq "restored $name" "suspect $name" "$(cat "$sys32/$name" 2>/dev/null)"
  expect_eq "time of the restored $name" "${times[$name]}" "$(mtime "$sys32/$name")"
  expect_file "$app_dir/UndoDlls/$name"
done
expect_no_file "$sys32/OTHER.DLL"
leftovers=$(find "$sys32" -maxdepth 1 -iname '*.tilvaro-neu' | head -n 3)
expect_eq "nothing half-made in the system folder" "" "$leftovers"

finish
