#!/usr/bin/env bash
# The test run's Wine world: a throwaway prefix under the build folder, one
# Xvfb and a persistent wineserver. "setup" makes it, "cleanup" ends it.
# A 32-bit build gets a WoW64 prefix from the Wine of wow64.sh.
#   TILVARO_BUILD  build folder (default: build/win64 of this checkout)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
build=${TILVARO_BUILD:-$here/../build/win64}
build=$(mkdir -p "$build" && cd "$build" && pwd)
prefix=$build/wineprefix
state=$build/wine-state
wine_env "$prefix"
wine_for_build "$build"

case ${1:-} in
  setup)
    "$0" cleanup >/dev/null 2>&1 || true
    rm -rf "$prefix"
    mkdir -p "$state"
    start_xvfb
    echo "$xvfb_pid" >"$state/xvfb.pid"
    echo "$DISPLAY" >"$state/display"
    prepare_prefix no
    start_wineserver
    echo "wine-prefix: $prefix ready on display $DISPLAY"
    ;;
  cleanup)
    # Ends every process of the prefix and waits until the server has gone,
    # so that none still writes into the prefix when it is removed.
    "$WINESERVER64" -k 2>/dev/null || true
    "$WINESERVER64" -w 2>/dev/null || true
    if [ -f "$state/xvfb.pid" ]; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true; fi
    rm -f "$state/xvfb.pid" "$state/display"
    ;;
  *)
    echo "usage: $0 setup|cleanup" >&2
    exit 2
    ;;
esac
