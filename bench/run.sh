#!/usr/bin/env bash
# Runs the benchmarks under Wine and prints the figures of docs/performance.md.
# Timings are reported, never judged; run on an otherwise idle machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=$PWD/build/bench-win64
cmake --preset win64 -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target Tilvaro scan_bench minimal_window start_bench >/dev/null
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
echo "== CPU time of the waiting windows alone"
run "$build/bench/scan_bench.exe" wait

echo "== Start to the filled main window, against a minimal window program (five runs side by side)"
# start_bench starts both programs itself and watches Tilvaro's window from
# inside Wine, so that no driver's own start counts.
mkdir -p "$build/wineprefix/drive_c/bench"
cp "$build/Tilvaro.exe" "$build/bench/minimal_window.exe" "$build/wineprefix/drive_c/bench/"
run "$build/bench/start_bench.exe" 'C:\bench\minimal_window.exe' 'C:\bench\Tilvaro.exe' 5 5.9

echo "== Peak heap of a scan's banner search on the fakes (native; deep chain, flat folder)"
# Bytes asked of operator new above what was live before the scan; a
# release build without the sanitizers, for the time beside them.
native=$PWD/build/bench-native
cmake --preset native -B "$native" -DCMAKE_BUILD_TYPE=Release -DTILVARO_SANITIZE=OFF >/dev/null
cmake --build "$native" -j "$(nproc)" --target banner_memory_bench >/dev/null
"$native/bench/banner_memory_bench"
