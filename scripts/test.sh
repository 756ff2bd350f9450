#!/usr/bin/env bash
# test.sh: sets up the machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test; then the same with clang
# (no sanitizers, benchmarks built too). Warnings are errors in both builds.
# Exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

bash scripts/install-deps.sh

# Format and static checks first: together about a minute, and they fail fast.
bash scripts/format.sh --check
bash scripts/tidy.sh

build=${ZT_TEST_BUILD_DIR:-build-test}
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_SANITIZE=ON \
      -DZT_WERROR=ON -DZT_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"

# The second compiler, in a build of its own; its tests run here, before the
# sanitizer runs below. The fuzz smoke runs are left to those: they make the
# same clang build of their own whatever the compiler of the build.
if [ -z "${ZT_SKIP_CLANG:-}" ]; then
  clang_build=${ZT_CLANG_BUILD_DIR:-build-clang}
  CC=clang CXX=clang++ cmake -S . -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZT_WERROR=ON -DZT_BUILD_TESTS=ON -DZT_BUILD_BENCH=ON >/dev/null
  cmake --build "$clang_build" -j "$jobs"
  (cd "$clang_build" && ctest --output-on-failure -j "$jobs" --timeout 300 -E 'FuzzSmoke$')
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Lock, thread and timer tests once more under ThreadSanitizer, in a build of
# their own; then every test, so that CTest's summary of the whole run ends
# the output.
if [ -z "${ZT_SKIP_TSAN:-}" ]; then
  bash scripts/tsan.sh
fi
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 300
