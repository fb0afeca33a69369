#!/usr/bin/env bash
# Backups belong to the copy of the program that made them, and a new one
# is staged: two copies of the program, each with its own UndoDlls, keep
# records of their own, so that each restores its own backups without a
# word; a deactivation leaves nothing half-made beside its backups; what an
# interrupted one left there goes at the next run, and so does what an
# interrupted restoration left in the system directory, whose file gets back
# the read-only bit cleared for it (a link there stays); a backup whose size
# no longer is the recorded one is refused, and the system file stays.
source "$(dirname "$0")/lib.sh"

scenario_cleanup() { reg_quiet delete 'HKLM\Software\Tilvaro' /f; }
reg_quiet delete 'HKLM\Software\Tilvaro' /f || true

prepare_program first
first_dir=$app_dir first_win=$app_win
prepare_program second
second_dir=$app_dir second_win=$app_win
use() {  # unix-dir windows-dir
  app_dir=$1
  app_win=$2
}
pending_files() { find "$1" -maxdepth 1 -iname '*.tilvaro-neu' | head -n 3; }

note "the first copy deactivates"
seed_files CD_GIF.DLL CD_HTM.DLL
use "$first_dir" "$first_win"
cli /clean
expect_eq "exit code of the first copy's /clean" 0 "$cli_status"
expect_no_file "$sys32/CD_GIF.DLL"
expect_eq "the first copy's backup" "suspect CD_GIF.DLL" "$(cat "$first_dir/UndoDlls/CD_GIF.DLL" 2>/dev/null)"
expect_eq "nothing half-made in the first UndoDlls" "" "$(pending_files "$first_dir/UndoDlls")"

note "the second copy deactivates what came back meanwhile"
printf 'as the second copy found it, longer\n' >"$sys32/CD_GIF.DLL"
use "$second_dir" "$second_win"
cli /clean
expect_eq "exit code of the second copy's /clean" 0 "$cli_status"
expect_eq "the second copy's backup" "as the second copy found it, longer" \
  "$(cat "$second_dir/UndoDlls/CD_GIF.DLL" 2>/dev/null)"

note "an interrupted backup left a pending file in the first UndoDlls"
printf 'half' >"$first_dir/UndoDlls/CD_GIF.DLL.tilvaro-neu"
set_attr "$first_dir/UndoDlls/CD_GIF.DLL.tilvaro-neu" "$first_win\\UndoDlls\\CD_GIF.DLL.tilvaro-neu" h

note "an interrupted restoration left a pending file in the system directory"
# Read-only: the note that the read-only bit of CD_SWF.DLL was cleared for
# the replacement. Beside it, a pending name that is a link to a file
# elsewhere (Wine takes a Unix link to a file for the file).
seed_files CD_SWF.DLL
printf 'whole' >"$sys32/CD_SWF.DLL.tilvaro-neu"
chmod a-w "$sys32/CD_SWF.DLL.tilvaro-neu"
printf 'precious' >"$scratch/precious.txt"
ln -s "$scratch/precious.txt" "$sys32/CD_LOAD.EXE.tilvaro-neu"

note "the first copy restores its own backups"
use "$first_dir" "$first_win"
cli /restore
expect_eq "exit code of the first copy's /restore" 0 "$cli_status"
expect_eq "restored by the first copy" "suspect CD_GIF.DLL" "$(cat "$sys32/CD_GIF.DLL" 2>/dev/null)"
expect_eq "restored CD_HTM.DLL" "suspect CD_HTM.DLL" "$(cat "$sys32/CD_HTM.DLL" 2>/dev/null)"
grep -qF 'Sicherungskopie' <<<"$cli_out" && fail "a backup was refused:"$'\n'"$cli_out"
expect_eq "the pending file is gone" "" "$(pending_files "$first_dir/UndoDlls")"
[ -e "$sys32/CD_SWF.DLL.tilvaro-neu" ] && fail "the pending file in the system directory is left"
expect_eq "CD_SWF.DLL read-only again" "r--r--r--" "$(stat -c %A "$sys32/CD_SWF.DLL" | cut -c2-)"
expect_eq "CD_SWF.DLL as it was" "suspect CD_SWF.DLL" "$(cat "$sys32/CD_SWF.DLL" 2>/dev/null)"
[ -L "$sys32/CD_LOAD.EXE.tilvaro-neu" ] || fail "the link under a pending name was removed"
expect_eq "what the link leads to" "precious" "$(cat "$scratch/precious.txt")"
rm -f "$sys32/CD_LOAD.EXE.tilvaro-neu" "$scratch/precious.txt"
chmod u+w "$sys32/CD_SWF.DLL"
rm -f "$sys32/CD_SWF.DLL"

note "the second copy restores its own"
use "$second_dir" "$second_win"
cli /restore
expect_eq "exit code of the second copy's /restore" 0 "$cli_status"
expect_eq "restored by the second copy" "as the second copy found it, longer" \
  "$(cat "$sys32/CD_GIF.DLL" 2>/dev/null)"

note "a backup one byte longer than its record"
use "$first_dir" "$first_win"
printf 'x' >>"$first_dir/UndoDlls/CD_HTM.DLL"
printf 'in use meanwhile\n' >"$sys32/CD_HTM.DLL"
cli /restore
expect_eq "exit code of a refused restoration" 1 "$cli_status"
expect_printed "refusal" "Die Sicherungskopie $first_win\\UndoDlls\\CD_HTM.DLL wurde seit der Sicherung verändert und wird deshalb nicht wiederhergestellt."
expect_eq "the system file stays" "in use meanwhile" "$(cat "$sys32/CD_HTM.DLL" 2>/dev/null)"

finish
