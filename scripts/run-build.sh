#!/usr/bin/env bash
# run-build.sh BUILD_DIR DEVICE_DIR: the run command's own build: configures BUILD_DIR as a user's
# plain build of the product (g++, RelWithDebInfo, no tests), builds it and installs the device
# directory DEVICE_DIR from it. scripts/console.sh starts the console from it; the test command makes
# the same build, so that a change that breaks this configuration fails there first.
# run-build.sh --configure BUILD_DIR: only configures it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
configure_only=
if [ "${1:-}" = --configure ]; then
  configure_only=1
  shift
fi
build=$1
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_BUILD_TESTS=OFF >/dev/null
if [ -n "$configure_only" ]; then exit 0; fi
device=$2
cmake --build "$build" -j "${ZT_RUN_BUILD_JOBS:-$(nproc)}"
cmake --install "$build" --prefix "$device" >/dev/null
