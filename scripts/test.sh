#!/usr/bin/env bash
# test.sh: sets up the machine, checks the format, builds everything with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors (benchmarks too), and runs every
# test there, the fuzz smoke runs among them; beside those tests: the ThreadSanitizer pass, the product
# built with g++ (warnings as errors), installed and every library and plug-in of the installation
# loaded, and clang-tidy over every file of the clang build. The run command's own
# build is configured first. Exits non-zero on any failure.
#
# Each build runs as soon as what it needs is there, and the builds run beside the tests, which spend
# most of their time waiting on sockets, timers and the display servers: the clang build first (its
# tests and clang-tidy need it) and the fuzz targets' (its smoke runs are among the tests), then the
# g++ and ThreadSanitizer builds beside the tests. Objects come from the compiler cache (outside the
# checkout) where an earlier run on this machine, from any clone, compiled the same source the same
# way.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# Each stage's time and each build's count of tests are printed when the run ends, failed or not,
# so that the tail of a CI log tells where its time goes.
stage_times=""
stage_start=$SECONDS
run_start=$SECONDS
counts=""
stage_done() {
  stage_times+=" $1 $((SECONDS - stage_start))s,"
  stage_start=$SECONDS
}
logs=$(mktemp -d)
pids=()
# The builds whose tests failed: a few lines of each failure are printed at the end, beside the stage
# times, where a CI log is read first.
failed_builds=()
trap '[ ${#failed_builds[@]} -eq 0 ] || python3 "$top/scripts/failed-output.py" "${failed_builds[@]}" || true
      echo "test.sh: stage times:${stage_times%,}; the stage after them $((SECONDS - stage_start))s; total $((SECONDS - run_start))s"
      echo "test.sh: tests run:${counts:- none}"
      for p in "${pids[@]}"; do kill -- "-$p" 2>/dev/null || true; done
      rm -rf "$logs"' EXIT

# CTest starts the tests it knows to be long first, from the times of the build's last run: kept
# outside the checkout, like the compiler cache, so that a new clone's run does not leave its longest
# tests to the end.
cost_cache=${XDG_CACHE_HOME:-$HOME/.cache}/zt-ctest
# run_ctest NAME DIR ARGS...: ctest in DIR, its count of tests noted under NAME.
run_ctest() {
  local name=$1 dir=$2
  shift 2
  local status=0 costs=$dir/Testing/Temporary/CTestCostData.txt
  if [ -f "$cost_cache/$name.txt" ] && [ ! -f "$costs" ]; then
    mkdir -p "$(dirname "$costs")"
    cp "$cost_cache/$name.txt" "$costs"
  fi
  (cd "$dir" && ctest --output-on-failure "$@") 2>&1 | tee "$logs/$name.ctest" || status=$?
  if [ "$status" -ne 0 ]; then failed_builds+=("$dir"); fi
  if [ -f "$costs" ]; then mkdir -p "$cost_cache" && cp "$costs" "$cost_cache/$name.txt"; fi
  local total
  total=$(sed -n 's/.* tests\{0,1\} failed out of \([0-9][0-9]*\)$/\1/p' "$logs/$name.ctest" | tail -n 1)
  counts+=" $name ${total:-0},"
  return "$status"
}

# background NAME NICE COMMAND...: COMMAND in a process group of its own at priority NICE, its output
# in a log that finish() prints; the group is ended with the run.
background() {
  local name=$1 priority=$2
  shift 2
  setsid nice -n "$priority" "$@" >"$logs/$name.log" 2>&1 &
  pids+=("$!")
  eval "pid_$name=$!"
}
# finish NAME: waits for a background command, prints its output and returns its status.
finish() {
  local pid status=0
  eval "pid=\$pid_$1"
  wait "$pid" || status=$?
  cat "$logs/$1.log"
  return "$status"
}

bash scripts/install-deps.sh
# GStreamer scans its plug-ins into a registry on first use. Made once here, before the tests start
# its programs side by side, each of which would otherwise scan them on its own.
gst-inspect-1.0 coreelements >/dev/null 2>&1 || true
stage_done deps

# The format check first: seconds, and it fails fast.
bash scripts/format.sh --check
stage_done format

# The compiler cache lives outside the checkout; with the checkout as its base directory and the
# directory left out of the hash, the same tree in another folder hits it too.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}
export CCACHE_BASEDIR=$top
export CCACHE_NOHASHDIR=1
# Precompiled headers: the cache compares the header's contents, not its macros' origin. The checks
# of a file's times stay: a header or source changed while a compile reads it is then never stored
# under contents it was not compiled from.
export CCACHE_SLOPPINESS=pch_defines,time_macros
# A CI machine's disk is shared with others and once filled up during the sanitizer build: the cache
# holds a few builds' worth, not twenty gigabytes of old ones.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
if command -v ccache >/dev/null 2>&1; then ccache --zero-stats >/dev/null; fi

build=${ZT_TEST_BUILD_DIR:-build-test}
gxx_build=${ZT_GXX_BUILD_DIR:-build-gxx}
jobs=$(nproc)
# Line tables are all that a sanitizer's report or a backtrace needs (full debug information made
# each build much larger on a shared disk and its links slower), and the sanitizer build at -O1, as
# the sanitizers' own documentation advises: it compiles in about two thirds of the time of -O2, and
# its reports keep more of the call stack. (The tests' own code is compiled without optimisation in
# every build: ZT_TEST_OPTIMIZATION.)
sanitizer_flags=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")

# The run command's own configuration (scripts/console.sh: g++, no tests), configured here, where a
# fault costs seconds.
run_build=${ZT_RUN_BUILD_DIR:-build-run}
bash scripts/run-build.sh --configure "$run_build"
stage_done run-configure

# One clang build with the sanitizers carries every test: the whole tree under clang with warnings as
# errors, and every test under AddressSanitizer and UndefinedBehaviorSanitizer. Every job: its tests
# and clang-tidy start from it.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${sanitizer_flags[@]}" \
    -DZT_SANITIZE=ON -DZT_WERROR=ON -DZT_BUILD_TESTS=ON -DZT_BUILD_BENCH=ON >/dev/null
# The levels (scripts/levels.txt) from what the configure run wrote of every target: a fraction of a
# second, before the build, so that a link or include against the levels fails the run at once.
python3 scripts/check-layers.py "$build"
stage_done layers
cmake --build "$build" -j "$jobs"
stage_done sanitizer-build

# The fuzz targets' clang build, which the fuzz smoke runs among the tests share: with every job, as
# it is small and the smoke runs, among the longest tests, start first.
ZT_FUZZ_JOBS=$jobs bash scripts/run-fuzz.sh --build-only "$top/$build/fuzz"
stage_done fuzz-build

# Beside the tests, below their priority: the ThreadSanitizer build and its pass over the lock,
# thread and timer tests, with half the jobs for its tests; at the lowest priority, so that they take
# only what the tests leave idle (the tests wait on sockets and timers much of the time, and a build
# beside them at a higher priority made cases fail on load), the product built with g++ as a user
# builds it (scripts/gxx-build.sh: its tests are the clang build's), installed, with every library
# and plug-in of it loaded with every symbol bound (scripts/check-installed.py): what the console
# would otherwise meet only when an operator first opens a view; and clang-tidy over the clang
# build's files. clang-tidy has every job: at that priority it takes only processors the rest leaves
# idle, and from empty caches it is the work left last, which half the jobs left to half the
# machine (about 2,200 of its 2,900 files when the tests of a cold run ended).
half=$((jobs / 2 > 0 ? jobs / 2 : 1))
if [ -z "${ZT_SKIP_TSAN:-}" ]; then background tsan 10 env ZT_TSAN_JOBS="$jobs" ZT_TSAN_TEST_JOBS="$half" bash scripts/tsan.sh; fi
background gxx_build 19 env ZT_GXX_BUILD_JOBS="$jobs" bash scripts/gxx-build.sh "$gxx_build" "$gxx_build/device"
background tidy 19 env ZT_TIDY_JOBS="$jobs" bash scripts/tidy.sh "$build"
# clang 14's sanitizer runtime misreads the dynamic thread-local blocks of Debian 12's C library when it
# follows __tls_get_addr: the leak check's scan of the main thread then reads a block at a bad address
# ("DTLS 4 at 0x32e-0x2a00001430", "Tracer caught signal 11") and the test fails after it passed. Not
# following it leaves those blocks out of the leak check's roots, which can only report more leaks.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run_ctest sanitizer "$build" -j "$jobs" --timeout 300
counts+=" fuzz-smoke $(grep -c 'FuzzSmoke .*Passed' "$logs/sanitizer.ctest" || true),"
stage_done sanitizer-tests
if [ -z "${ZT_SKIP_TSAN:-}" ]; then
  tsan_status=0
  finish tsan >"$logs/tsan.ctest" || tsan_status=$?
  cat "$logs/tsan.ctest"
  counts+=" tsan $(sed -n 's/.* tests\{0,1\} failed out of \([0-9][0-9]*\)$/\1/p' "$logs/tsan.ctest" | tail -n 1),"
  if [ "$tsan_status" -ne 0 ]; then
    failed_builds+=("${ZT_TSAN_BUILD_DIR:-build-tsan}")
    exit "$tsan_status"
  fi
  stage_done tsan-wait
fi
finish gxx_build >"$logs/gxx_build.out" || {
  cat "$logs/gxx_build.out"
  echo "test.sh: the g++ build failed, or a library of its installation does not load (above)" >&2
  exit 1
}
tail -n 1 "$logs/gxx_build.out"
stage_done gxx-build-wait
tidy_status=0
finish tidy || tidy_status=$?
stage_done tidy-wait
# A CI machine's disk is shared and once ran out under the sanitizer run: a checkout made for one
# run need not keep the g++ and run builds once the run is done with them.
if [ -n "${CI:-}" ]; then rm -rf "$gxx_build" "$run_build"; fi
if command -v ccache >/dev/null 2>&1; then
  echo "test.sh: compiler cache: $(ccache --show-stats 2>/dev/null | sed -n 's/^ *Hits: *\([0-9]* \/ *[0-9]*\).*/\1 hits/p' | head -n 1)"
fi
exit "$tidy_status"
