#!/usr/bin/env bash
# Builds the libFuzzer target for the text routines and the progress-script
# reader with clang and runs it for a bounded time (FUZZ_SECONDS, default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/fuzz
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
  tests/fuzz/TextFuzz.cpp support/Text.cpp progress/ProgressScript.cpp progress/ProgressWindow.cpp platform/Platform.cpp \
  -o "$out/text_fuzz"
printf '10,100,20,600\0a\\nb%%10%%1\0x\0y\0z' >"$out/corpus/seed1"
"$out/text_fuzz" -max_total_time="${FUZZ_SECONDS:-20}" -max_len=256 -print_final_stats=0 \
  "$out/corpus" 2>&1 | tail -n 3
echo "fuzz: no crash"
