#!/usr/bin/env bash
# Runs the contract tests of the x86_64 build in the test run's Wine prefix,
# with a Unix folder link prepared beside them: Wine shows such a link as a
# folder and reparse point, and a Windows program cannot make one itself.
#   TILVARO_BUILD  build folder (default: build/win64 of this checkout)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${TILVARO_BUILD:-$here/../build/win64}
links=$build/wineprefix/drive_c/tilvaro-contract-links
rm -rf "$links"
mkdir -p "$links/target"
: >"$links/target/inner.txt"
ln -s target "$links/link"
export TILVARO_CONTRACT_FOLDER_LINK='C:\tilvaro-contract-links\link'
status=0
"$here/wine-run.sh" "$@" || status=$?
rm -rf "$links"
exit $status
