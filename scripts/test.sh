#!/usr/bin/env bash
# test.sh: sets up the machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and with clang (no sanitizers, benchmarks built
# too), runs the clang build's tests and then the sanitizer build's while the
# fuzz and ThreadSanitizer builds are made beside them, then the ThreadSanitizer
# pass beside the fuzz smoke runs. Warnings are errors in every build. clang-tidy runs beside
# the tests. Exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# Each stage's time is printed when the run ends, failed or not, so that the
# tail of a CI log tells where its half hour goes.
stage_times=""
stage_start=$SECONDS
run_start=$SECONDS
stage_done() {
  stage_times+=" $1 $((SECONDS - stage_start))s,"
  stage_start=$SECONDS
}

bash scripts/install-deps.sh
stage_done deps

# The format check first: seconds, and it fails fast.
bash scripts/format.sh --check
stage_done format

# clang-tidy needs as much processor time as a build, but the tests leave most
# of the machine idle: it starts when the builds are done, at the lowest
# priority, and its findings are read when the tests have run.
tidy_log=$(mktemp)
tidy_pid=
side_log=$(mktemp)
side_pid=
trap 'echo "test.sh: stage times:${stage_times%,}; the stage after them $((SECONDS - stage_start))s; total $((SECONDS - run_start))s";
      for p in "$tidy_pid" "$side_pid"; do if [ -n "$p" ]; then kill -- "-$p" 2>/dev/null || true; fi; done
      rm -f "$tidy_log" "$side_log"' EXIT

build=${ZT_TEST_BUILD_DIR:-build-test}
jobs=$(nproc)
# Line tables are all that a sanitizer's report or a backtrace needs; full
# debug information made each build much larger on a shared disk and its links
# slower.
lines_only=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
# The sanitizer build at -O1, as the sanitizers' own documentation advises:
# it compiles in about two thirds of the time of -O2, and its reports keep
# more of the call stack.
sanitizer_flags=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${sanitizer_flags[@]}" -DZT_SANITIZE=ON \
      -DZT_WERROR=ON -DZT_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"
stage_done sanitizer-build

# The second compiler, in a build of its own; its tests run here, before the
# sanitizer runs below. The fuzz smoke runs are left to those.
if [ -z "${ZT_SKIP_CLANG:-}" ]; then
  clang_build=${ZT_CLANG_BUILD_DIR:-build-clang}
  CC=clang CXX=clang++ cmake -S . -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${lines_only[@]}" \
      -DZT_WERROR=ON -DZT_BUILD_TESTS=ON -DZT_BUILD_BENCH=ON >/dev/null
  cmake --build "$clang_build" -j "$jobs"
  stage_done clang-build
fi
# The clang tests wait on sockets, timers and the display servers and leave
# much of the machine idle: the builds that only later stages need run beside
# them, below the tests' priority. The fuzz smoke tests (in the sanitizer
# run) share one clang build of the fuzz targets, which the first of them
# would otherwise make with a few jobs while the others wait; the
# ThreadSanitizer pass needs its own build. Each in a process group of its
# own, so that a failed run ends all of it.
# Three quarters of the jobs, at the lowest priority, so that the tests keep
# what they need.
ZT_SIDE_JOBS=$((jobs * 3 / 4 > 0 ? jobs * 3 / 4 : 1)) setsid nice -n 19 bash scripts/side-builds.sh "$top/$build/fuzz" >"$side_log" 2>&1 &
side_pid=$!
setsid nice -n 19 bash scripts/tidy.sh >"$tidy_log" 2>&1 &
tidy_pid=$!
if [ -z "${ZT_SKIP_CLANG:-}" ]; then
  (cd "$clang_build" && ctest --output-on-failure -j "$jobs" --timeout 300 -E 'FuzzSmoke$')
  stage_done clang-tests
  # A CI machine's disk is shared and once ran out under the sanitizer run:
  # a checkout made for one run need not keep this build.
  if [ -n "${CI:-}" ]; then rm -rf "$clang_build"; fi
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Every test of the sanitizer build but the fuzz smoke runs, which need the fuzz
# build: like the clang tests they leave much of the machine to the side builds.
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 300 -E 'FuzzSmoke$')
stage_done sanitizer-tests

side_status=0
wait "$side_pid" || side_status=$?
side_pid=
cat "$side_log"
stage_done side-build-wait
if [ "$side_status" -ne 0 ]; then
  echo "test.sh: the fuzz or ThreadSanitizer build failed (above)" >&2
  exit "$side_status"
fi

# The fuzz smoke runs (bounded in time, one process each) beside the lock,
# thread and timer tests once more under ThreadSanitizer, in a build of their
# own; last what clang-tidy found.
fuzz_log=$(mktemp)
(cd "$build" && nice -n 5 ctest --output-on-failure -j "$jobs" --timeout 600 -R 'FuzzSmoke$') >"$fuzz_log" 2>&1 &
fuzz_pid=$!
tsan_status=0
if [ -z "${ZT_SKIP_TSAN:-}" ]; then
  bash scripts/tsan.sh || tsan_status=$?
  stage_done tsan
fi
fuzz_status=0
wait "$fuzz_pid" || fuzz_status=$?
cat "$fuzz_log"
rm -f "$fuzz_log"
stage_done fuzz-smoke-wait
if [ "$tsan_status" -ne 0 ]; then exit "$tsan_status"; fi
if [ "$fuzz_status" -ne 0 ]; then exit "$fuzz_status"; fi
tidy_status=0
wait "$tidy_pid" || tidy_status=$?
tidy_pid=
cat "$tidy_log"
stage_done tidy-wait
exit "$tidy_status"
