#!/usr/bin/env bash
# Runs a Windows program of a build in the test run's Wine prefix (see
# wine-prefix.sh): the CTest emulator and the tests' way to start Wine. A
# 32-bit build's programs run in the WoW64 Wine of wow64.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
build=${TILVARO_BUILD:-$here/../build/win64}
wine_env "${WINEPREFIX:-$build/wineprefix}"
wine_for_build "$build"
if [ -f "$build/wine-state/display" ]; then export DISPLAY=$(cat "$build/wine-state/display"); fi
# Not through the function: the caller's process id is to be Wine's.
[ -z "$WINE_WOW64" ] || exec "$here/wow64.sh" run /usr/lib/wine/wine64 "$@"
exec "$WINE64" "$@"
