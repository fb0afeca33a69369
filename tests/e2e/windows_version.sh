#!/usr/bin/env bash
# The Windows version in the about dialog's links follows the version that
# Wine reports to the program: win98 (platform id 1, the build field taken
# whole) and winxp.
source "$(dirname "$0")/lib.sh"

app_key='HKCU\Software\Wine\AppDefaults\Tilvaro.exe'
scenario_cleanup() { reg_quiet delete "$app_key" /f; }

install_url_logger
prepare_program windows_version
lines=0
for case in win98:4.10.2222 winxp:5.1.2600; do
  version=${case%%:*} expected=${case#*:}
  note "$version"
  reg_quiet add "$app_key" /v Version /d "$version" /f
  start_tilvaro
  wait_report
  drv click "$FORM" $BTN_INFO
  drv wait-window "$ABOUT" 10000 || die "the about dialog did not open"
  drv click "$ABOUT" $INFO_MAIL
  lines=$((lines + 1))
  expect_eq "mail link on $version" "mailto:support@movarin.example?subject=Ihre Software Tilvaro (V2.11) unter Windows $expected" "$(wait_url $lines)"
  drv click "$ABOUT" $INFO_SEARCH
  lines=$((lines + 1))
  expect_eq "version search on $version" "http://www.movarin.example/?find_update&app=tilvaro&ver=2.11.1&win=$expected" "$(wait_url $lines)"
  stop_tilvaro
done

finish
