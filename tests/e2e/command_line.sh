#!/usr/bin/env bash
# Unattended use: /scan on a clean and on a seeded system, /clean with one
# suspect file held open (left to the next start of Windows, which wineboot
# -r plays), /restore, arguments that only print the usage, and arguments
# that are no switch and open the window as none would.
# Output goes to a file here (redirected standard output), in the console's
# code page (850 for a German Windows).
source "$(dirname "$0")/lib.sh"


# Starts Tilvaro with arguments, as start_tilvaro does without, and waits
# for its main window.
start_tilvaro_with() {
  rm -f "$work/report.txt"
  "$repo/scripts/wine-run.sh" "$app_win\\Tilvaro.exe" "$@" >"$work/tilvaro.out" 2>&1 &
  tilvaro_pid=$!
  drv wait-window "$FORM" 20000 || fail "no main window with the arguments: $*$(start_box)"
}

# cli through a batch file, which waits for the program and keeps its whole
# exit code: Wine hands on only its lowest 8 bits (3010 arrives as 194).
cli_batch() {
  printf '@"%s\\Tilvaro.exe" %%*\r\n@echo %%ERRORLEVEL%%>"%s\\exit.txt"\r\n' "$app_win" \
    "$app_win" >"$app_dir/run.bat"
  rm -f "$app_dir/exit.txt"
  "$repo/scripts/wine-run.sh" cmd /c "$app_win\\run.bat" "$@" >"$work/cli.raw" 2>/dev/null || true
  cli_status=$(tr -d '\r\n ' <"$app_dir/exit.txt" 2>/dev/null || echo none)
  cli_out=$(iconv -f CP850 -t UTF-8 "$work/cli.raw" | tr -d '\r')
}

prepare_program command_line

note "unknown argument: usage, exit code 2, nothing touched"
cli /bogus
expect_eq "exit code of /bogus" 2 "$cli_status"
expect_printed "usage" "Aufruf: Tilvaro.exe [/scan | /clean | /restore] [/allusers]"
[ ! -e "$app_dir/UndoDlls" ] || fail "an unknown argument created UndoDlls"
cli -?
expect_eq "exit code of -?" 0 "$cli_status"
expect_printed "usage" "Rückgabewert: 0 alles durchsucht, nichts übrig"
expect_printed "usage" "3010 sauber nach dem nächsten Neustart von Windows."

note "arguments that are no switch open the window as without arguments"
printf 'a dropped file\n' >"$app_dir/dropped.txt"
for args in "$app_win\\dropped.txt" "C:\\Program|Files\\Tools\\Tilvaro.exe"; do
  IFS='|' read -r -a list <<<"$args"
  start_tilvaro_with "${list[@]}"
  if tilvaro_running; then
    wait_report
    found_files=() found_keys=() found_banners=()
    expect_report "the report with ${list[*]}"
    drv click "$FORM" $BTN_END
    wait_exit 100 || fail "the end button did not end the program started with ${list[*]}"
  fi
  stop_tilvaro
done
[ "$(cat "$app_dir/dropped.txt")" = "a dropped file" ] || fail "the dropped file was changed"
rm -rf "$app_dir/UndoDlls" "$app_dir/dropped.txt"

note "/scan on a clean system"
cli /scan
expect_eq "exit code of a clean scan" 0 "$cli_status"
expect_printed "clean report" "Keine verdächtigen DLLs gefunden."
expect_printed "clean report" "Keine suspekten Einträge gefunden."
expect_printed "clean report" "Keine relevanten Dateien gefunden"
[ ! -e "$app_dir/UndoDlls" ] || fail "the scan, which changes nothing, created UndoDlls"
expect_file "$app_dir/Tilvaro.log"

note "/SCAN on a seeded system"
seed_files
seed_registry
seed_banners
cli /SCAN
expect_eq "exit code of a scan that finds traces" 1 "$cli_status"
expect_printed "report" "[1] Die DLL CD_CLINT.DLL wurde entdeckt."
expect_printed "report" "[1] $SHOWN_CYDOOR"
expect_printed "report" "[1] C:\\windows\\system32\\ADCACHE\\BANNER1.GIF"
for name in "${SUSPECTS[@]}"; do expect_file "$sys32/$name"; done

note "/clean with CD_GIF.DLL held open"
hold_open "$sys32_win\\CD_GIF.DLL" 3600000
cli_batch -clean
expect_eq "exit code of a clean-up that waits for a restart" 3010 "$cli_status"
expect_printed "deletion at the next start" \
  "Wird beim nächsten Start von Windows gelöscht: C:\\windows\\system32\\CD_GIF.DLL [32"
expect_printed "every step" "Gesichert: C:\\windows\\system32\\CD_GIF.DLL"
expect_printed "every step" "Gelöscht: C:\\windows\\system32\\CD_LOAD.EXE"
grep -qF "konnte nicht gelöscht werden" <<<"$cli_out" && fail "a file in use was told as a failure"
expect_printed "report afterwards" "[1] Die DLL CD_GIF.DLL wurde entdeckt."
expect_printed "report afterwards" "Keine suspekten Einträge gefunden."
expect_printed "report afterwards" "Keine relevanten Dateien gefunden"
expect_file "$sys32/CD_GIF.DLL"
for name in "${SUSPECTS[@]}"; do expect_file "$app_dir/UndoDlls/$name"; done
for name in CD_CLINT.DLL CD_HTM.DLL CD_SWF.DLL CD_LOAD.EXE; do expect_no_file "$sys32/$name"; done
reg_has_key "$REG_CYDOOR" && fail "the clean-up left $REG_CYDOOR"
[ ! -e "$sys32/ADCACHE" ] || fail "the clean-up left the banner cache"
release_holds

note "the restart deletes CD_GIF.DLL; /scan then finds nothing"
wine_run wineboot -r >/dev/null 2>&1 || fail "wineboot -r failed"
expect_no_file "$sys32/CD_GIF.DLL"
cli /scan
expect_eq "exit code of a scan after the restart" 0 "$cli_status"

note "/restore"
cli /restore
expect_eq "exit code of a restoration" 0 "$cli_status"
for name in "${SUSPECTS[@]}"; do
  expect_eq "restored $name" "suspect $name" "$(cat "$sys32/$name" 2>/dev/null)"
done
expect_printed "report after the restoration" "[5] Die DLL CD_LOAD.EXE wurde entdeckt."

unseed_all
finish
