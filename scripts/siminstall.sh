#!/usr/bin/env bash
# siminstall.sh: sets up the machine, builds the product, starts the default simulated installation
# (SimInstall --default), prints `SimInstall status` once every device is online (or after 120 s)
# and stops the installation. Exits 0 when every device was online.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

bash scripts/install-deps.sh

build=${ZT_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

root=${ZT_SIMINSTALL_ROOT:-$top/$build/siminstall}
siminstall=$top/$build/bin/SimInstall
"$siminstall" --default --root "$root" &
launcher=$!
trap 'kill "$launcher" 2>/dev/null || true' EXIT

# The launcher writes console.env once every child said it was ready.
for _ in $(seq 1 1200); do
  [ -f "$root/console.env" ] && break
  kill -0 "$launcher" 2>/dev/null || break
  sleep 0.1
done
if [ ! -f "$root/console.env" ]; then
  echo "The installation did not come up." >&2
  exit 1
fi

# Devices report themselves to the system manager within seconds: wait, bounded, for all of them.
all_online() {
  local text=$1 devices online
  devices=$(printf '%s\n' "$text" | tail -n +2 | grep -c . || true)
  online=$(printf '%s\n' "$text" | tail -n +2 | grep -c ' online$' || true)
  [ "$devices" -gt 0 ] && [ "$devices" = "$online" ]
}
status=""
ok=1
for _ in $(seq 1 120); do
  if status=$("$siminstall" status --root "$root" 2>&1) && all_online "$status"; then
    ok=0
    break
  fi
  sleep 1
done
printf '%s\n' "$status"

"$siminstall" stop --root "$root" || true
wait "$launcher" 2>/dev/null || true
trap - EXIT
if [ "$ok" = 0 ]; then
  echo "Every device was online."
else
  echo "Not every device came online within 120 s." >&2
fi
exit "$ok"
