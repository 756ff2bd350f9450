#!/usr/bin/env bash
# run-fuzz.sh: builds the template reader's libFuzzer target with clang and runs it for a bounded time.
# Usage: run-fuzz.sh [work-dir] [seconds] [include-dir with MediaFlowSdkExport.h].
# Exit 77 when clang is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lib="$here/.."
work=${1:-/tmp/fsxml-fuzz}
seconds=${2:-15}
include=${3:-}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is not installed: fuzz run skipped"
  exit 77
fi
mkdir -p "$work/include"
if [ -z "$include" ] || [ ! -f "$include/MediaFlowSdkExport.h" ]; then
  echo '#define MEDIAFLOWSDK_EXPORT __attribute__((visibility("default")))' >"$work/include/MediaFlowSdkExport.h"
  include="$work/include"
fi
target=FSXmlFuzzer
clang++ -std=c++17 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I"$lib/Include" -I"$include" "$here/$target.cpp" "$lib/Source/FSXml.cpp" \
    -o "$work/$target"
corpus="$work/corpus-$target"
mkdir -p "$corpus"
# New inputs go to the work corpus; the seeds in the tree stay as they are.
if ! "$work/$target" -max_total_time="$seconds" -max_len=4096 -timeout=20 -artifact_prefix="$work/" \
       -print_final_stats=1 "$corpus" "$here/corpus/$target" >"$work/$target.log" 2>&1; then
  echo "$target found a fault; see $work/$target.log"
  tail -n 40 "$work/$target.log"
  exit 1
fi
grep -E "stat::number_of_executed_units|Done" "$work/$target.log" | tail -n 2 || true
