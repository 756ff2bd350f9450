# shellcheck shell=bash
# siminstall-status.sh: sourced by siminstall.sh; the wait for every device of a simulated
# installation to be online, as `SimInstall status` tells it.

# all_online TABLE: true when the status table TABLE (a header line, then one line per device
# ending in its state) names at least one device and every one of them is online.
all_online() {
  local devices online
  devices=$(printf '%s\n' "$1" | tail -n +2 | grep -c . || true)
  online=$(printf '%s\n' "$1" | tail -n +2 | grep -c ' online$' || true)
  [ "$devices" -gt 0 ] && [ "$devices" = "$online" ]
}

# await_all_online SIMINSTALL SECONDS LOG [ARG...]: asks `SIMINSTALL status ARG...` once a second
# until every device is online or SECONDS have passed, and prints the last table it read. The
# table is the command's standard output alone: what the command logs on its standard error is
# no device, and is appended to LOG. True once every device was online.
await_all_online() {
  local siminstall=$1 seconds=$2 log=$3 table="" ok=1
  shift 3
  local deadline=$((SECONDS + seconds))
  while :; do
    if table=$("$siminstall" status "$@" 2>>"$log") && all_online "$table"; then
      ok=0
      break
    fi
    [ "$SECONDS" -lt "$deadline" ] || break
    sleep 1
  done
  printf '%s\n' "$table"
  return "$ok"
}
