#!/usr/bin/env bash
# run-fuzz.sh: builds the libFuzzer targets with clang (the UPnP SDK layer's HTTP/SSDP, GENA and peer-XML
# readers, and the value types' XML readers) and runs them side by side for a bounded time each, leak
# detection on. Usage: run-fuzz.sh [work-dir] [seconds-per-target]. Exit 77 when clang is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sdk="$here/.."
top=$(cd "$sdk/../.." && pwd)
work=${1:-/tmp/upnpsdk-fuzz}
seconds=${2:-120}
jobs=${FUZZ_BUILD_JOBS:-6}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is not installed: fuzz run skipped"
  exit 77
fi
mkdir -p "$work/obj"
work=$(cd "$work" && pwd)
cxx=(clang++ -std=c++17 -O1 -g -fno-omit-frame-pointer -I"$sdk/include" -I"$sdk/src"
     -I/usr/include/upnp)
sources=(HostInfo Membuffer SdkLog HttpMessage Net WorkerPool SdkState SecurityHook IxmlHelpers PeerXml
         HttpClient HttpServer Api Ssdp Control Eventing)
objects=()
for s in "${sources[@]}"; do
  "${cxx[@]}" -fsanitize=fuzzer-no-link,address,undefined -c "$sdk/src/$s.cpp" -o "$work/obj/$s.o"
  objects+=("$work/obj/$s.o")
done
for target in HttpSsdpFuzzer GenaPropertySetFuzzer PeerXmlFuzzer; do
  "${cxx[@]}" -fsanitize=fuzzer,address,undefined "$here/$target.cpp" "${objects[@]}" \
      -o "$work/$target" -lixml -lhttp_parser -luuid -pthread
done

# The value types and the runtime under them come from the project's own build, instrumented alike.
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined"
cmake -S "$top" -B "$work/cmake" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DZT_BUILD_TESTS=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >"$work/cmake.log"
nice -n 5 ninja -C "$work/cmake" -j"$jobs" libZtValueTypes >>"$work/cmake.log"
types="$top/ZtTypes/ValueTypes"
tables=(-I"$top/ZtCore" -I"$top/ZtTypes/Common" -I"$top/ZtTypes/CoreTypes" -I"$top/ZtTypes/CoreTypes/Source"
        -I"$types" -I"$types/Source" "$types/Source/ValueTypeTable.cpp" -L"$work/cmake/lib"
        -l:libZtValueTypes.so -l:libZtCoreTypes.so -l:libZtRuntime.so -l:libUpnpSdk.so -lixml
        -Wl,--disable-new-dtags,-rpath,"$work/cmake/lib")
"${cxx[@]}" -fsanitize=fuzzer,address,undefined "$types/fuzz/ValueTypesXmlFuzzer.cpp" "${tables[@]}" \
    -o "$work/ValueTypesXmlFuzzer"
# Run in a device directory with the library map, so that classes which make their parts through the
# loader can.
"${cxx[@]}" -fsanitize=fuzzer-no-link,address,undefined "$top/ZtTypes/tests/LibmapGen.cpp" \
    "$top/ZtTypes/CoreTypes/Source/CoreTypeTable.cpp" "${tables[@]}" -o "$work/libmap"
mkdir -p "$work/device/Private"
"$work/libmap" "$work/device/Private/Libmap.xml"

# Side by side, each from its seeds in the tree and the inputs earlier runs kept in the work directory.
pids=()
targets=(HttpSsdpFuzzer GenaPropertySetFuzzer PeerXmlFuzzer ValueTypesXmlFuzzer)
seeds=("$here/corpus/HttpSsdpFuzzer" "$here/corpus/GenaPropertySetFuzzer" "$here/corpus/PeerXmlFuzzer"
       "$types/fuzz/corpus")
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  mkdir -p "$work/corpus-$target"
  (cd "$work/device" && exec "$work/$target" -max_total_time="$seconds" -max_len=16384 -timeout=20 \
      -detect_leaks=1 -artifact_prefix="$work/$target-" -print_final_stats=1 "$work/corpus-$target" \
      "${seeds[$i]}" >"$work/$target.log" 2>&1) &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if ! wait "${pids[$i]}"; then
    echo "$target found a fault; see $work/$target.log"
    tail -n 40 "$work/$target.log"
    status=1
  else
    echo "$target: $(grep -E "stat::number_of_executed_units" "$work/$target.log" | tail -n 1)"
  fi
done
exit $status
