#!/usr/bin/env bash
# tsan.sh: builds every test labelled "...-tsan" (the target ZtTsanTests: lock,
# thread, timer, schedule-engine and reference-count tests, the UPnP SDK
# layer's tests, real-peer ones included, the diagnostic state store's
# threaded tests, the device runtime's whole-process and network tests, the
# service agents' tests on their bench, the utility library's server, socket
# and pipe tests, the GUI engine's threaded tests and the main view's remote-UI
# hand-over and its tick against a second thread)
# with ThreadSanitizer in build-tsan and runs them, bounded in
# time. Exits non-zero on a data race, a failed test or a time-out.
# The device-side service plug-ins' network tests (ServicesNetworkTests,
# "Services-tsan") are among them.
# The system manager's threaded and network tests (SystemManagerThreadTests,
# "Platform-tsan") are too, and so are the simulated installation's
# end-to-end tests (SimInstallProcessTests, "Platform-tsan"), and the
# listening ports' connection serving (PeerServeTests, "Platform-tsan").
# The main view's getters that the console's device services call from their
# own threads (MainViewConfigThreadTests, "GUI-tsan") are too.
# The monitor configuration agent against the bench's scripted service on
# loopback (MonitorConfigGuiAgentTests, "GUI-tsan") is too.
# The system-log agent against the simulated installation's system log
# (SystemLogGuiAgentTests, "GUI-tsan") is too.
# The exporter media plug-ins fed through the framework on their worker threads
# (KvfExporterHostTests, AvExporterHostTests, "MPF-tsan") are too.
# The exporter SDK's command queue with four producers and one consumer, and its
# session stream record (MediaExporterTsanTests, "SDK-tsan") are too.
# The HID reader's thread over the simulated HID bus, with racing registrations
# (ZtHidReaderTests, "GUI-tsan"), and the HID manager's bridge called on a device's
# thread (HidManagerTests, "GUI-tsan") are too.
# The hotplug manager's watcher thread on a scratch device directory (HotplugWatcherTests,
# "GUI-tsan") is too.
# The search timeline's interval query against the simulated installation's two recorders
# (SearchCoreRoadTests, "GUI-tsan") is too.
# The search dialog's result collector with its two threads, its pickers and its row actions
# (SearchViewTests, SearchActionTests, "GUI-tsan"), the search tab shown and painted (SearchTabTests,
# "GUI-tsan"), and a search against the simulated installation's recorders (SearchViewRoadTests,
# "GUI-tsan") are too.
# The recorder's camera page with its IP-camera configuration runs (AdminRecorderTabTests, "GUI-tsan")
# and an alarm and a diagnostic of the simulated installation reaching the alarm dialog
# (AlarmEventsRoadTests, "GUI-tsan") are too.
# Built with clang at -O1, as ThreadSanitizer's own documentation advises: a third of the compile
# time of g++ at -O2 for the same checks.
# --build-only builds and runs nothing.
set -euo pipefail
build_only=
if [ "${1:-}" = --build-only ]; then build_only=1; fi
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

build=${ZT_TSAN_BUILD_DIR:-build-tsan}
jobs=${ZT_TSAN_JOBS:-$(nproc)}
# The tests' jobs apart from the build's: the test command runs them beside its other tests.
test_jobs=${ZT_TSAN_TEST_JOBS:-$jobs}
# Line tables are all that a race report needs (see test.sh).
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
      -DZT_TSAN=ON -DZT_SANITIZE=OFF -DZT_WERROR=ON \
      -DZT_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target ZtTsanTests
if [ -n "$build_only" ]; then exit 0; fi

# halt_on_error turns the first race or lock-order inversion into a failed
# test instead of a warning. Qt is not built with ThreadSanitizer: the
# suppressions name the few functions of Qt's own implicit sharing whose
# ordering, made by Qt's uninstrumented atomics, the checker cannot see
# (scripts/tsan-qt.supp); nothing of ours is suppressed.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$top/scripts/tsan-qt.supp}
# Qt's event dispatchers run on glib, whose slice allocator passes slabs between
# threads under glib's own futex locks, which the checker cannot see: plain
# malloc instead, which it can.
export G_SLICE=${G_SLICE:-always-malloc}
cd "$build"
timeout 900 ctest --output-on-failure -L tsan -j "$test_jobs" --timeout 120
