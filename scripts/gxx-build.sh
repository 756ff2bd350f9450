#!/usr/bin/env bash
# gxx-build.sh BUILD_DIR DEVICE_DIR: the product built with g++ as a user builds it (RelWithDebInfo),
# without its tests, with warnings as errors; installs the device directory DEVICE_DIR from it and
# loads every library and plug-in of that installation with every symbol bound
# (scripts/check-installed.py): what g++ alone leaves for load time (a vtable it needs where clang
# does not) fails here, not when an operator first opens the view. The tests are built and linked by
# the clang build, which runs them; building them with g++ as well doubled this step's work for no
# check of the console. The build's output goes to BUILD_DIR.log; its last lines are printed when it
# fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$1
device=$2
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
      -DZT_WERROR=ON -DZT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${ZT_GXX_BUILD_JOBS:-$(nproc)}" >"$build.log" 2>&1 || { tail -n 60 "$build.log"; exit 1; }
cmake --install "$build" --prefix "$device" >/dev/null
python3 "$top/scripts/check-installed.py" "$device"
