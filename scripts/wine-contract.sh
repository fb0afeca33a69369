#!/usr/bin/env bash
# Runs the contract tests of a Windows build in the test run's Wine prefix,
# with Unix links prepared beside them: Wine shows a folder link as a folder
# and reparse point, and a Windows program cannot make one itself. Each set
# holds a folder link to a folder with "inner.txt" and a file link to a file
# holding "secret"; every test that needs links takes a fresh set.
#   TILVARO_BUILD  build folder (default: build/win64 of this checkout)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${TILVARO_BUILD:-$here/../build/win64}
links=$build/wineprefix/drive_c/tilvaro-contract-links
rm -rf "$links"
for n in $(seq 1 24); do
  mkdir -p "$links/$n/folder-target"
  : >"$links/$n/folder-target/inner.txt"
  printf secret >"$links/$n/file-target.txt"
  ln -s folder-target "$links/$n/folder-link"
  ln -s file-target.txt "$links/$n/file-link"
done
export TILVARO_CONTRACT_LINKS='C:\tilvaro-contract-links'
status=0
"$here/wine-run.sh" "$@" || status=$?
rm -rf "$links"
exit $status
