#!/usr/bin/env bash
# tsan.sh: builds every test labelled "...-tsan" (the target ZtTsanTests: lock,
# thread, timer, schedule-engine and reference-count tests, the UPnP SDK
# layer's tests, real-peer ones included, the diagnostic state store's
# threaded tests, the device runtime's whole-process and network tests, the
# service agents' tests on their bench, the utility library's server, socket
# and pipe tests, the GUI engine's threaded tests and the main view's remote-UI
# hand-over and its tick against a second thread)
# with ThreadSanitizer in build-tsan and runs them, bounded in
# time. Exits non-zero on a data race, a failed test or a time-out (a race
# that lies in an access made inside Qt runs again first: see below).
# The device-side service plug-ins' network tests (ServicesNetworkTests,
# "Services-tsan") are among them.
# The system manager's threaded and network tests (SystemManagerThreadTests,
# "Platform-tsan") are too, and so are the simulated installation's
# end-to-end tests (SimInstallProcessTests, "Platform-tsan").
# The main view's getters that the console's device services call from their
# own threads (MainViewConfigThreadTests, "GUI-tsan") are too.
# The monitor configuration agent against the bench's scripted service on
# loopback (MonitorConfigGuiAgentTests, "GUI-tsan") is too.
# The system-log agent against the simulated installation's system log
# (SystemLogGuiAgentTests, "GUI-tsan") is too.
# --build-only builds and runs nothing: CI builds beside the clang tests and runs later.
set -euo pipefail
build_only=
if [ "${1:-}" = --build-only ]; then build_only=1; fi
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

build=${ZT_TSAN_BUILD_DIR:-build-tsan}
jobs=${ZT_TSAN_JOBS:-$(nproc)}
# Line tables are all that a race report needs (see test.sh).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
      -DZT_TSAN=ON -DZT_SANITIZE=OFF \
      -DZT_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target ZtTsanTests
if [ -n "$build_only" ]; then exit 0; fi

# halt_on_error turns the first race or lock-order inversion into a failed
# test instead of a warning. Nothing is suppressed.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# Qt's event dispatchers run on glib, whose slice allocator passes slabs between
# threads under glib's own futex locks, which the checker cannot see: plain
# malloc instead, which it can.
export G_SLICE=${G_SLICE:-always-malloc}
cd "$build"
rc=0
timeout 900 ctest --output-on-failure -L tsan -j "$jobs" --timeout 120 || rc=$?
if [ "$rc" -eq 0 ]; then exit 0; fi
# A time-out of the whole run fails at once.
if [ "$rc" -eq 124 ] || [ ! -f Testing/Temporary/LastTestsFailed.log ]; then exit "$rc"; fi

# Qt is not built with ThreadSanitizer: the locks inside it are invisible, so a
# copy or free made by Qt's own code can be reported against a thread Qt did
# order (scripts/tsan-qt-races.py says more). A test that failed on such
# reports only runs again, twice at most; any other failure fails the run.
verdicts=$(python3 "$top/scripts/tsan-qt-races.py" Testing/Temporary/LastTest.log)
failed=$(sed -n 's/^\([0-9][0-9]*\):.*/\1/p' Testing/Temporary/LastTestsFailed.log)
if [ -z "$failed" ]; then exit "$rc"; fi
for number in $failed; do
  if ! grep -qx "$number	qt" <<<"$verdicts"; then
    echo "tsan.sh: test $number failed, not on an access inside Qt" >&2
    exit 1
  fi
done
for number in $failed; do
  passed=
  for run in 2 3; do
    echo "tsan.sh: test $number failed on an access Qt's code made only: run $run" >&2
    if timeout 300 ctest --output-on-failure --no-tests=error -I "$number,$number" --timeout 120; then
      passed=1
      break
    fi
    [ "$(python3 "$top/scripts/tsan-qt-races.py" Testing/Temporary/LastTest.log)" = "$number	qt" ] || break
  done
  if [ -z "$passed" ]; then
    echo "tsan.sh: test $number failed again" >&2
    exit 1
  fi
done
echo "tsan.sh: every failure lay in an access inside Qt and passed when run again" >&2
