#!/usr/bin/env bash
# console.sh: sets up the machine, builds the product and starts the console.
# Until the console program exists it builds the libraries, says so and ends
# with status 0.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

bash scripts/install-deps.sh

build=${ZT_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

if [ -x "$build/bin/console" ]; then
  exec "$build/bin/console" "$@"
fi
shopt -s nullglob
libs=("$build"/lib/*.so)
echo "The console program does not exist yet; built ${#libs[@]} libraries in $build/lib."
