#!/usr/bin/env bash
# run-fuzz.sh: builds the fuzz targets (zt_add_fuzzer) in a clang build of their own, instrumented
# with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, and runs them side by side for a
# bounded time each, leak detection on. Usage: run-fuzz.sh [work-dir] [seconds-per-target] [target...]
# (no target: all of them). Runs that share a work directory share its build. Exit 77 when clang is
# missing. run-fuzz.sh --build-only [work-dir] builds and runs nothing: CI builds the fuzz targets
# with all its jobs before the tests, so that the smoke tests find them built.
set -euo pipefail
build_only=
if [ "${1:-}" = --build-only ]; then
  build_only=1
  shift
fi
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
work=${1:-/tmp/zt-fuzz}
seconds=${2:-15}
shift $(($# < 2 ? $# : 2))

if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
  echo "clang is not installed: fuzz run skipped"
  exit 77
fi
mkdir -p "$work"
work=$(cd "$work" && pwd)
build="$work/build"
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
# The smoke tests of several folders start together: the first builds, the others wait and find
# it built.
exec 9>"$work/build.lock"
flock 9
# The build runs beside the other tests: a few jobs only.
CC=clang CXX=clang++ cmake -S "$top" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZT_FUZZ=ON -DZT_BUILD_TESTS=OFF -DZT_BUILD_BENCH=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$build" --target ZtFuzzers -j "${ZT_FUZZ_JOBS:-4}" >"$work/build.log" 2>&1 ||
  { tail -n 60 "$work/build.log"; exit 1; }
# Read under the lock: the next run's configure writes the list again.
fuzzers=$(<"$build/fuzzers.txt")
flock -u 9
if [ -n "$build_only" ]; then exit 0; fi
for wanted in "$@"; do
  grep -q "^$wanted " <<<"$fuzzers" || { echo "no fuzz target $wanted"; exit 1; }
done

# Each target in a network namespace of its own where one can be made: the UPnP layer's targets join
# SSDP's group on loopback, and the other tests' announcements, taken on the SDK's worker threads,
# made allocations that the leak check laid to the input being run.
isolate=()
if command -v ip >/dev/null 2>&1 && unshare -n true 2>/dev/null; then
  isolate=(unshare -n sh -c 'ip link set lo up && exec "$0" "$@"')
fi

# Side by side, in the build directory, which is laid out as a device directory (the value types'
# classes that make their parts through the loader read its Private/Libmap.xml).
targets=()
pids=()
while read -r target max_len seeds; do
  [ -n "$target" ] || continue
  if [ $# -gt 0 ] && [[ " $* " != *" $target "* ]]; then continue; fi
  corpus="$work/corpus-$target"
  mkdir -p "$corpus"
  dirs=("$corpus")
  if [ -n "$seeds" ]; then dirs+=("$seeds"); fi
  # New inputs go to the work corpus; the seeds in the tree stay as they are.
  (cd "$build" && exec "${isolate[@]}" "$build/bin/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=20 \
       -detect_leaks=1 -artifact_prefix="$work/$target-" -print_final_stats=1 "${dirs[@]}" \
       </dev/null >"$work/$target.log" 2>&1) &
  targets+=("$target")
  pids+=($!)
done <<<"$fuzzers"

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if ! wait "${pids[$i]}"; then
    echo "$target found a fault; see $work/$target.log"
    tail -n 40 "$work/$target.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|Done" "$work/$target.log" | tail -n 2 | sed "s/^/$target: /" || true
  fi
done
exit $status
