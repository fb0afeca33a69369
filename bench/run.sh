#!/usr/bin/env bash
# Runs the benchmarks under Wine and prints the figures of docs/performance.md.
# Timings are reported, never judged; run on an otherwise idle machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=$PWD/build/bench-win64
cmake --preset win64 -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target Tilvaro scan_bench minimal_window tdriver >/dev/null
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target Tilvaro >/dev/null

echo "== Size of the shipped program (i686, static, stripped)"
stat -c '%s bytes  %n' build/win32/Tilvaro.exe
echo "imports: $(objdump -p build/win32/Tilvaro.exe | awk '/DLL Name:/{print $3}' | tr '\n' ' ')"

export TILVARO_BUILD=$build
scripts/wine-prefix.sh setup >/dev/null
trap 'scripts/wine-prefix.sh cleanup >/dev/null 2>&1 || true' EXIT
run() { scripts/wine-run.sh "$@"; }

echo "== Banner search + report against a plain recursive listing; showing the report"
run "$build/bench/scan_bench.exe" search

echo "== CPU time of a full scan while its three waiting windows run"
server=$(pgrep -n -f 'wineserver64 -p' || true)
ticks() { [ -n "$server" ] && awk '{print $14 + $15}' "/proc/$server/stat" || echo 0; }
before=$(ticks)
start=$(date +%s.%N)
run "$build/bench/scan_bench.exe" cpu
after=$(ticks)
end=$(date +%s.%N)
awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$start" -v e="$end" \
  'BEGIN { printf "wineserver: %.3f s CPU over %.2f s = %.2f %% of one core\n", t/hz, e-s, 100*t/hz/(e-s) }'

echo "== Start to the filled main window, against a minimal window program (five runs side by side)"
scripted=5.9  # the three waiting windows of the first scan
mkdir -p "$build/wineprefix/drive_c/bench"
cp "$build/Tilvaro.exe" "$build/wineprefix/drive_c/bench/"
ratios=()
for i in 1 2 3 4 5; do
  t0=$(date +%s.%N)
  run "$build/bench/minimal_window.exe"
  t1=$(date +%s.%N)
  run 'C:\bench\Tilvaro.exe' &
  tilvaro=$!
  run "$build/tests/e2e/tdriver.exe" wait-report "" 60000 >/dev/null
  t2=$(date +%s.%N)
  run "$build/tests/e2e/tdriver.exe" close TilvaroForm1 >/dev/null || true
  wait "$tilvaro" || true
  line=$(awk -v a="$t0" -v b="$t1" -v c="$t2" -v w="$scripted" -v i="$i" 'BEGIN {
    minimal = b - a; tilvaro = c - b - w
    printf "run %d: minimal window %.2f s; Tilvaro to filled report minus %.1f s of scripted waits %.2f s; ratio %.2f\n",
           i, minimal, w, tilvaro, tilvaro / minimal }')
  echo "$line"
  ratios+=("${line##* }")
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{r[NR] = $1} END { printf "median ratio of %d runs: %.2f\n", NR, r[(NR + 1) / 2] }'
