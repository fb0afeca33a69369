#!/usr/bin/env bash
# Installs what is missing, builds all three builds and runs every test:
# native unit and contract tests (ASan + UBSan), a bounded fuzz run, and the
# contract and end-to-end tests of the x86_64 build under Wine + Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

scripts/check-format.sh
scripts/check-layers.sh

jobs=$(nproc)
for preset in native win32 win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

ctest --preset native -j "$jobs"
scripts/fuzz.sh
ctest --preset win64
echo "test.sh: all tests passed"
