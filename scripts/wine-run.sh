#!/usr/bin/env bash
# Runs a Windows program of the x86_64 build in the test run's Wine prefix
# (see wine-prefix.sh): the CTest emulator and the tests' way to start Wine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${TILVARO_BUILD:-$here/../build/win64}
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The locale the prefix was made under (see wine-prefix.sh).
export LANG=de_DE.UTF-8
unset LC_ALL LC_CTYPE LC_MESSAGES LC_TIME
if [ -f "$build/wine-state/display" ]; then export DISPLAY=$(cat "$build/wine-state/display"); fi
exec /usr/lib/wine/wine64 "$@"
