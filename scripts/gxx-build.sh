#!/usr/bin/env bash
# gxx-build.sh BUILD_DIR DEVICE_DIR: the plain g++ build as the README tells a user to make it
# (RelWithDebInfo, tests too), with warnings as errors, so that every program links with g++ as well
# as with clang; installs the device directory DEVICE_DIR from it and loads every library and plug-in
# of that installation with every symbol bound (scripts/check-installed.py). The build's output goes
# to BUILD_DIR.log; its last lines are printed when it fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
device=$2
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
      -DZT_WERROR=ON -DZT_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "${ZT_GXX_BUILD_JOBS:-$(nproc)}" >"$build.log" 2>&1 || { tail -n 60 "$build.log"; exit 1; }
cmake --install "$build" --prefix "$device" >/dev/null
python3 "$top/scripts/check-installed.py" "$device"
