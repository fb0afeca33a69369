#!/usr/bin/env bash
# DLLs planted beside the program and in the current folder, under the names
# of every DLL that the program and the system DLLs it uses load in a full
# run (the loader's own trace under Wine) and of those commonly planted on
# Windows, are never loaded: not by the window and each of its commands,
# not by any command-line mode. Each planted DLL, when loaded, leaves
# <name>.loaded beside itself.
source "$(dirname "$0")/lib.sh"

PLANTED=(
  # loaded in a full run under Wine
  advapi32 comctl32 gdi32 imm32 kernel32 kernelbase msvcrt ntdll ole32 oleaut32 rpcrt4
  sechost shcore shell32 shlwapi ucrtbase user32 uxtheme win32u combase coml2 msctf
  windowscodecs actxprxy shdocvw ieframe explorerframe propsys version winex11.drv
  # commonly planted on Windows
  dwmapi cryptbase ntmarta winmm profapi userenv wininet iertutil dbghelp msimg32 oleacc
  zlib1 ws2_32
  textshaping cryptsp apphelp sspicli wtsapi32 netapi32 mpr secur32 bcrypt
  windows.storage kernel.appcore powrprof umpdc wldp clbcatq edputil urlmon srvcli
  linkinfo ntshrui cscapi dxgi d3d11 dcomp twinapi.appcore
)

scratch_cwd=$scratch/planted_cwd
plant() {  # folder
  local name
  mkdir -p "$1"
  for name in "${PLANTED[@]}"; do cp "$build/tests/e2e/planted.dll" "$1/$name.dll"; done
}
# Names of the planted DLLs that were loaded so far.
loaded() { (cd "$app_dir" && ls -- *.loaded) 2>/dev/null; (cd "$scratch_cwd" && ls -- *.loaded) 2>/dev/null; true; }
expect_none_loaded() {  # after what
  local found
  found=$(loaded | tr '\n' ' ')
  [ -z "$found" ] || fail "planted DLLs loaded $1: $found"
  rm -f "$app_dir"/*.loaded "$scratch_cwd"/*.loaded
}
scenario_cleanup() { rm -rf "$scratch_cwd"; }

[ -f "$build/tests/e2e/planted.dll" ] || die "no planted.dll in the build"
install_url_logger
prepare_program planted_dlls
cp "$repo/resources/hilfe.htm" "$app_dir/hilfe.htm"
plant "$app_dir"
plant "$scratch_cwd"
# The program starts in a folder full of planted DLLs.
cd "$scratch_cwd"

note "the window and each of its commands"
seed_files
seed_registry
seed_banners
start_tilvaro
wait_report
expect_none_loaded "at start"
drv click "$FORM" $BTN_SEARCH
wait_report
drv click "$FORM" $BTN_HELP
wait_url 1 >/dev/null || fail "the help page did not open"
drv click "$FORM" $IMAGE1
wait_url 2 >/dev/null || fail "the maker's site did not open"
drv click "$FORM" $BTN_INFO
drv wait-window "$ABOUT" 10000 || die "the about dialog did not open"
drv click "$ABOUT" $INFO_MAIL
wait_url 3 >/dev/null || fail "the mail link did not open"
drv click "$ABOUT" $INFO_SEARCH
wait_url 4 >/dev/null || fail "the version search did not open"
drv click "$ABOUT" $INFO_CLOSE
drv wait-gone "$ABOUT" 5000 || fail "the about dialog did not close"
expect_none_loaded "by the help, the links and the about dialog"
for button in $BTN_DEACTIVATE $BTN_REGISTRY $BTN_BANNERS $BTN_RESTORE; do
  click_for_box "$FORM" $button
  drv answer-box ok
  wait_report
done
expect_none_loaded "by the commands"
drv click "$FORM" $BTN_END
wait_exit 100 || fail "the end button did not end the program"
expect_none_loaded "at the end"

note "the command-line modes"
seed_files
seed_registry
seed_banners
for mode in /scan /clean /restore /? /bogus dropped.txt; do
  set +e
  if [ "$mode" = dropped.txt ]; then
    # No switch: the window opens.
    "$repo/scripts/wine-run.sh" "$app_win\\Tilvaro.exe" "$mode" >/dev/null 2>&1 &
    tilvaro_pid=$!
    drv wait-window "$FORM" 20000 || fail "no window with an argument that is no switch"
    wait_report
    drv click "$FORM" $BTN_END
    wait_exit 100 || fail "the end button did not end the program"
  else
    "$repo/scripts/wine-run.sh" "$app_win\\Tilvaro.exe" "$mode" >/dev/null 2>&1
  fi
  set -e
  expect_none_loaded "by $mode"
done

finish
