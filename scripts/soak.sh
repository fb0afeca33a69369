#!/usr/bin/env bash
# Runs the end-to-end stage of a Wine build again and again and prints each
# run's time and verdict: whether the stage passes every time, also on a
# busy machine. Not part of scripts/test.sh; the build must be there.
#   scripts/soak.sh [--busy] <win64|win32-tests> [runs] [ctest regex]
#   --busy   keeps one core busy (yes > /dev/null) for the whole soak
# Each run's ctest output goes to build/<preset>/soak/run-<n>.log, the
# driver's log of each scenario to build/<preset>/soak/run-<n>/.
set -uo pipefail
cd "$(dirname "$0")/.."

busy=
if [ "${1:-}" = --busy ]; then
  busy=1
  shift
fi
preset=${1:-}
runs=${2:-3}
pattern=${3:-'^e2e\.'}
if [ -z "$preset" ] || [ ! -f "build/$preset/CTestTestfile.cmake" ]; then
  echo "usage: $0 [--busy] <win64|win32-tests> [runs] [ctest regex]" >&2
  echo "  (the preset's build must exist: cmake --build --preset <preset>)" >&2
  exit 2
fi

out=build/$preset/soak
rm -rf "$out"
mkdir -p "$out"
if [ -n "$busy" ]; then
  yes >/dev/null &
  busy_pid=$!
  trap 'kill "$busy_pid"' EXIT
fi

echo "soak: $runs run(s) of ctest --preset $preset -R '$pattern'${busy:+, one core kept busy}"
failed=0
for n in $(seq "$runs"); do
  start=$(date +%s)
  rc=0
  TILVARO_E2E_LOGS=$PWD/$out/run-$n ctest --preset "$preset" -R "$pattern" >"$out/run-$n.log" 2>&1 ||
    rc=$?
  took=$(($(date +%s) - start))
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  if [ "$rc" = 0 ]; then
    printf 'run %d/%d  passed  %5d s  (load %s)\n' "$n" "$runs" "$took" "$load"
  else
    failed=$((failed + 1))
    names=$(cut -d: -f2 "build/$preset/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | xargs)
    printf 'run %d/%d  FAILED  %5d s  (load %s)  %s  see %s\n' "$n" "$runs" "$took" "$load" \
      "${names:-exit $rc}" "$out/run-$n.log"
  fi
done
echo "soak: $((runs - failed)) of $runs run(s) passed"
[ "$failed" = 0 ]
