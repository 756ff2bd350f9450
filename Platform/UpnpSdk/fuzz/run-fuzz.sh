#!/usr/bin/env bash
# run-fuzz.sh: builds the UPnP SDK layer's libFuzzer targets with clang and runs each for a
# bounded time. Usage: run-fuzz.sh [work-dir] [seconds-per-target]. Exit 77 when clang is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sdk="$here/.."
work=${1:-/tmp/upnpsdk-fuzz}
seconds=${2:-15}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is not installed: fuzz run skipped"
  exit 77
fi
mkdir -p "$work/obj"
cxx=(clang++ -std=c++17 -O1 -g -fno-omit-frame-pointer -I"$sdk/include" -I"$sdk/src"
     -I/usr/include/upnp)
sources=(HostInfo Membuffer SdkLog HttpMessage Net WorkerPool SdkState SecurityHook IxmlHelpers PeerXml
         HttpClient HttpServer Api Ssdp Control Eventing)
objects=()
for s in "${sources[@]}"; do
  "${cxx[@]}" -fsanitize=fuzzer-no-link,address,undefined -c "$sdk/src/$s.cpp" -o "$work/obj/$s.o"
  objects+=("$work/obj/$s.o")
done

status=0
for target in HttpSsdpFuzzer GenaPropertySetFuzzer; do
  "${cxx[@]}" -fsanitize=fuzzer,address,undefined "$here/$target.cpp" "${objects[@]}" \
      -o "$work/$target" -lixml -lhttp_parser -luuid -pthread
  corpus="$work/corpus-$target"
  mkdir -p "$corpus"
  # New inputs go to the work corpus; the seeds in the tree stay as they are.
  if ! "$work/$target" -max_total_time="$seconds" -max_len=16384 -timeout=20 -artifact_prefix="$work/" \
         -print_final_stats=1 "$corpus" "$here/corpus/$target" >"$work/$target.log" 2>&1; then
    echo "$target found a fault; see $work/$target.log"
    tail -n 40 "$work/$target.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|Done" "$work/$target.log" | tail -n 2 || true
  fi
done
exit $status
