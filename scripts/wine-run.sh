#!/usr/bin/env bash
# Runs a Windows program of the x86_64 build in the test run's Wine prefix
# (see wine-prefix.sh): the CTest emulator and the tests' way to start Wine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
build=${TILVARO_BUILD:-$here/../build/win64}
wine_env "${WINEPREFIX:-$build/wineprefix}"
if [ -f "$build/wine-state/display" ]; then export DISPLAY=$(cat "$build/wine-state/display"); fi
exec "$WINE64" "$@"
