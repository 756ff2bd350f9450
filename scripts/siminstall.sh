#!/usr/bin/env bash
# siminstall.sh: sets up the machine, builds the product, starts the default simulated installation
# (SimInstall --default), prints its table and `SimInstall status` once every device is online (or
# after 120 s) and stops the installation. Exits 0 when every device was online. The launcher's
# output is kept in <build>/siminstall.out (its table) and <build>/siminstall.log (the rest, with
# what the status calls log).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# shellcheck source=scripts/wait-end.sh
. scripts/wait-end.sh
# shellcheck source=scripts/siminstall-status.sh
. scripts/siminstall-status.sh

bash scripts/install-deps.sh

build=${ZT_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

# The launcher's own default state root unless ZT_SIMINSTALL_ROOT names another, given then to
# every call, so that `SimInstall status|alarm|stop` by hand find the same installation.
root_args=()
if [ -n "${ZT_SIMINSTALL_ROOT:-}" ]; then root_args=(--root "$ZT_SIMINSTALL_ROOT"); fi
siminstall=$top/$build/bin/SimInstall
log=$top/$build/siminstall.log
table=$top/$build/siminstall.out
show_log() {
  echo "The last lines of $log:" >&2
  tail -n 20 "$log" >&2 2>/dev/null || true
}
echo "The simulated installation's output: $table (its table), $log (the rest)"
# Emptied here, before the launch: no line of an earlier run is read as this one's. The log is
# appended to, as the status calls below append theirs: no writer overwrites another's lines.
: >"$table"
: >"$log"
"$siminstall" --default "${root_args[@]}" >"$table" 2>>"$log" &
launcher=$!
# As `SimInstall stop` waits: the devices, then the system manager and the RTSP server, 10 s each.
stop_installation() {
  kill -TERM "$launcher" 2>/dev/null || true
  if ! ends_within "$launcher" 120; then
    echo "The simulated installation (launcher $launcher) did not end within 120 s of SIGTERM." >&2
    show_log
    return 0
  fi
  wait "$launcher" 2>/dev/null || true
}
trap stop_installation EXIT

# The table's last line names console.env, written once every child said it was ready; the
# launcher's own bounds add up to 120 s.
up=0
for _ in $(seq 1 1500); do
  if grep -q '^Console environment: ' "$table"; then
    up=1
    break
  fi
  kill -0 "$launcher" 2>/dev/null || break
  sleep 0.1
done
if [ "$up" != 1 ]; then
  if kill -0 "$launcher" 2>/dev/null; then
    echo "The simulated installation did not come up within 150 s." >&2
  else
    echo "The simulated installation ended before it came up." >&2
  fi
  show_log
  exit 1
fi
cat "$table"

# Devices report themselves to the system manager within seconds: wait, bounded, for all of them.
ok=0
await_all_online "$siminstall" 120 "$log" "${root_args[@]}" || ok=1

trap - EXIT
# The same command as by hand; it waits (120 s at most) until the launcher has ended. What it logs
# goes to the log with the rest: the table above is the answer.
if "$siminstall" stop "${root_args[@]}" 2>>"$log"; then
  wait "$launcher" 2>/dev/null || true
else
  show_log
  ok=1
fi
if [ "$ok" = 0 ]; then
  echo "Every device was online."
else
  echo "Not every device came online within 120 s." >&2
  show_log
fi
exit "$ok"
