#!/usr/bin/env bash
# Installs what is missing, builds all four builds and runs every test:
# native unit and contract tests (ASan + UBSan), a bounded fuzz run, and
# under Wine + Xvfb the contract and end-to-end tests of the x86_64 build,
# then of the 32-bit build: the shipped i686 Tilvaro.exe in WoW64 Wine;
# that two builds of the release in two folders give the same bytes; and
# that a release signed with a throw-away key verifies and runs as before.
# Every stage runs that can (a stage whose build failed cannot), and the run
# ends with one summary of what passed and what failed; the exit code is
# non-zero if anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh || exit 1
scripts/wow64.sh setup || exit 1

jobs=$(nproc)
summary=()
failed_tests=()
failed=0

# Runs one stage and notes its verdict and time.
stage() {  # name command...
  local name=$1 start rc=0
  shift
  echo "=== $name"
  start=$(date +%s)
  "$@" || rc=$?
  local took=$(($(date +%s) - start))
  if [ "$rc" = 0 ]; then
    summary+=("$(printf 'passed   %-22s %4d s' "$name" "$took")")
  else
    summary+=("$(printf 'FAILED   %-22s %4d s  (exit %d)' "$name" "$took" "$rc")")
    failed=$((failed + 1))
  fi
  return "$rc"
}
skipped() {  # name why
  summary+=("$(printf 'not run  %-22s        (%s)' "$1" "$2")")
  failed=$((failed + 1))
}

# ctest, and on failure the names of the failed tests into the summary.
tests() {  # preset [ctest arguments]
  local preset=$1 rc=0 log name
  ctest --preset "$@" || rc=$?
  log=build/$preset/Testing/Temporary/LastTestsFailed.log
  if [ "$rc" != 0 ] && [ -f "$log" ]; then
    while IFS=: read -r _ name; do failed_tests+=("$preset: $name"); done <"$log"
  fi
  return "$rc"
}

build() {  # preset
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$jobs"
}

stage format scripts/check-format.sh
stage layers scripts/check-layers.sh

built=()
for preset in native win32 win64 win32-tests; do
  stage "build $preset" build "$preset" && built+=("$preset")
done
is_built() { [[ " ${built[*]} " == *" $1 "* ]]; }

if is_built native; then
  stage "native tests" tests native -j "$jobs"
  stage fuzz scripts/fuzz.sh
else
  skipped "native tests" "build native failed"
  skipped fuzz "build native failed"
fi
# Two builds of the release in two folders must give the same bytes.
stage reproducible scripts/check-reproducible.sh
# A release signed with a throw-away key: it verifies, a changed byte does
# not, and the signed program runs as the unsigned one.
stage signing scripts/check-signing.sh

if is_built win64; then
  stage "wine x86_64" tests win64
else
  skipped "wine x86_64" "build win64 failed"
fi
if is_built win32 && is_built win32-tests; then
  stage "wine i686" tests win32-tests
else
  skipped "wine i686" "build win32 or win32-tests failed"
fi

echo
echo "=== summary"
printf '%s\n' "${summary[@]}"
if [ ${#failed_tests[@]} -gt 0 ]; then
  echo "failed tests:"
  printf '  %s\n' "${failed_tests[@]}"
fi
if [ "$failed" -gt 0 ]; then
  echo "test.sh: $failed stage(s) failed" >&2
  exit 1
fi
echo "test.sh: all tests passed"
