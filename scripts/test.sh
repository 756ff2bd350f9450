#!/usr/bin/env bash
# test.sh: sets up the machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test; then the same with clang
# (no sanitizers, benchmarks built too). Warnings are errors in both builds.
# Exits non-zero on any failure.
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
trap 'echo "test.sh: stage times:${stage_times%,}; the stage after them $((SECONDS - stage_start))s; total $((SECONDS - run_start))s"' EXIT

bash scripts/install-deps.sh
stage_done deps

# Format and static checks first: together about a minute, and they fail fast.
bash scripts/format.sh --check
stage_done format
bash scripts/tidy.sh
stage_done tidy

build=${ZT_TEST_BUILD_DIR:-build-test}
jobs=$(nproc)
# Line tables are all that a sanitizer's report or a backtrace needs; full
# debug information made each build much larger on a shared disk and its links
# slower.
lines_only=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${lines_only[@]}" -DZT_SANITIZE=ON \
      -DZT_WERROR=ON -DZT_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"
stage_done sanitizer-build

# The second compiler, in a build of its own; its tests run here, before the
# sanitizer runs below. The fuzz smoke runs are left to those: they make the
# same clang build of their own whatever the compiler of the build.
if [ -z "${ZT_SKIP_CLANG:-}" ]; then
  clang_build=${ZT_CLANG_BUILD_DIR:-build-clang}
  CC=clang CXX=clang++ cmake -S . -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${lines_only[@]}" \
      -DZT_WERROR=ON -DZT_BUILD_TESTS=ON -DZT_BUILD_BENCH=ON >/dev/null
  cmake --build "$clang_build" -j "$jobs"
  stage_done clang-build
  (cd "$clang_build" && ctest --output-on-failure -j "$jobs" --timeout 300 -E 'FuzzSmoke$')
  stage_done clang-tests
  # A CI machine's disk is shared and once ran out under the sanitizer run:
  # a checkout made for one run need not keep this build.
  if [ -n "${CI:-}" ]; then rm -rf "$clang_build"; fi
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Lock, thread and timer tests once more under ThreadSanitizer, in a build of
# their own; then every test, so that CTest's summary of the whole run ends
# the output.
if [ -z "${ZT_SKIP_TSAN:-}" ]; then
  bash scripts/tsan.sh
  stage_done tsan
fi
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 300
stage_done sanitizer-tests
