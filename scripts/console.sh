#!/usr/bin/env bash
# console.sh: sets up the machine, builds the product and starts the console.
# Until the console program exists it builds every deliverable and lists them.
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
echo "The console program is not part of this build yet. Built deliverables:"
find "$build/lib" "$build/bin" -maxdepth 1 -type f \( -name '*.so' -o -perm -u+x \) 2>/dev/null \
  | sort | sed "s|^$build/|  |"
