#!/usr/bin/env bash
# Layouts that someone without administrator rights could set up, made from
# the Unix side (Wine shows a Unix folder link as folder + reparse point, a
# file link as a plain file, and cannot remove either link itself):
#   banner cache: folders " ." and "a ." beside links " " and "a " to an
#   outside folder, a folder "a", and a file link to an outside file;
#   backups: UndoDlls\CD_CLINT.DLL and UndoDlls\CD_GIF.DLL are file links.
# Nothing outside is read, listed, changed or copied into the system folder.
source "$(dirname "$0")/lib.sh"

outside=$scratch/outside
scenario_cleanup() { rm -rf "$outside"; }
rm -rf "$outside"
mkdir -p "$outside/folder"
printf 'keep 1\n' >"$outside/folder/KEEP1.GIF"
printf 'keep 2\n' >"$outside/folder/KEEP2.GIF"
printf 'secret\n' >"$outside/secret.txt"
printf 'outside dll\n' >"$outside/outside.dll"

# name in ADCACHE | what it is
cache=$sys32/ADCACHE
mkdir -p "$cache/ ." "$cache/a ." "$cache/a"
printf 'GIF89a\n' >"$cache/BANNER1.GIF"
printf 'GIF89a\n' >"$cache/ ./DOT.GIF"
printf 'GIF89a\n' >"$cache/a ./ADOT.GIF"
printf 'GIF89a\n' >"$cache/a/A.GIF"
ln -s "$outside/folder" "$cache/ "
ln -s "$outside/folder" "$cache/a "
ln -s "$outside/secret.txt" "$cache/LINK.GIF"

seed_files CD_CLINT.DLL
prepare_program hostile_layouts
mkdir -p "$app_dir/UndoDlls"
ln -s "$outside/outside.dll" "$app_dir/UndoDlls/CD_CLINT.DLL"
ln -s "$outside/secret.txt" "$app_dir/UndoDlls/CD_GIF.DLL"

expect_outside_untouched() {  # when
  expect_eq "$1: outside file 1" "keep 1" "$(cat "$outside/folder/KEEP1.GIF" 2>/dev/null)"
  expect_eq "$1: outside file 2" "keep 2" "$(cat "$outside/folder/KEEP2.GIF" 2>/dev/null)"
  expect_eq "$1: secret" "secret" "$(cat "$outside/secret.txt" 2>/dev/null)"
  expect_eq "$1: outside dll" "outside dll" "$(cat "$outside/outside.dll" 2>/dev/null)"
  if grep -q -i -e KEEP1 -e KEEP2 "$work/report.txt"; then
    fail "$1: the report lists files of the outside folder"
  fi
}

start_tilvaro
wait_report
expect_outside_untouched "scan"

note "delete the banner cache"
click_for_box "$FORM" $BTN_BANNERS
drv answer-box ok
answer_boxes_until_report
expect_outside_untouched "banner deletion"
for banner in 'BANNER1.GIF' ' ./DOT.GIF' 'a ./ADOT.GIF' 'a/A.GIF'; do
  expect_no_file "$cache/$banner"
done

note "deactivate onto a backup that is a link"
click_for_box "$FORM" $BTN_DEACTIVATE
drv answer-box ok
answer_boxes_until_report
expect_outside_untouched "deactivation"
# The DLL goes only once a real backup of it exists.
if [ -e "$sys32/CD_CLINT.DLL" ]; then
  note "CD_CLINT.DLL kept"
else
  backup=$app_dir/UndoDlls/CD_CLINT.DLL
  [ -f "$backup" ] && [ ! -L "$backup" ] || fail "CD_CLINT.DLL deleted without a real backup"
  expect_eq "backup of CD_CLINT.DLL" "suspect CD_CLINT.DLL" "$(cat "$backup" 2>/dev/null)"
fi

note "restore from backups that are links"
click_for_box "$FORM" $BTN_RESTORE
drv answer-box ok
answer_boxes_until_report
expect_outside_untouched "restoration"
expect_no_file "$sys32/CD_GIF.DLL"
if [ -e "$sys32/CD_CLINT.DLL" ] && [ "$(cat "$sys32/CD_CLINT.DLL")" = "outside dll" ]; then
  fail "the outside file was copied into the system folder"
fi
refusal="Die Sicherungskopie $app_win\\UndoDlls\\CD_GIF.DLL wird nicht wiederhergestellt, weil sie ein Verweis auf eine andere Datei ist."
case $boxes in
  *"$refusal"*) ;;
  *) fail "no message names the linked backup"; printf '  expected: %q\n  got:      %q\n' "$refusal" "$boxes" >&2 ;;
esac

finish
