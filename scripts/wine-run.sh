#!/usr/bin/env bash
# Runs a Windows program of a build in the test run's Wine prefix (see
# wine-prefix.sh): the CTest emulator and the tests' way to start Wine. A
# 32-bit build's programs run in the WoW64 Wine of wow64.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${TILVARO_BUILD:-$here/../build/win64}
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The locale the prefix was made under (see wine-prefix.sh).
export LANG=de_DE.UTF-8
unset LC_ALL LC_CTYPE LC_MESSAGES LC_TIME
if [ -f "$build/wine-state/display" ]; then export DISPLAY=$(cat "$build/wine-state/display"); fi
if [ -e "$build/wine-wow64" ]; then
  export TILVARO_BUILD=$build
  exec "$here/wow64.sh" run /usr/lib/wine/wine64 "$@"
fi
exec /usr/lib/wine/wine64 "$@"
