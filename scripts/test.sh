#!/usr/bin/env bash
# Installs what is missing, builds all four builds and runs every test:
# native unit and contract tests (ASan + UBSan), a bounded fuzz run, and
# under Wine + Xvfb the contract and end-to-end tests of the x86_64 build,
# then of the 32-bit build: the shipped i686 Tilvaro.exe in WoW64 Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/wow64.sh setup

scripts/check-format.sh
scripts/check-layers.sh

jobs=$(nproc)
for preset in native win32 win64 win32-tests; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

ctest --preset native -j "$jobs"
scripts/fuzz.sh
ctest --preset win64
ctest --preset win32-tests
scripts/check-reproducible.sh
echo "test.sh: all tests passed"
