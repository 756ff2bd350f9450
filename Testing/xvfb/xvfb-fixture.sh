#!/usr/bin/env bash
# xvfb-fixture.sh start|stop STATEDIR: the X servers of the display tests. The first, on display :0 with
# two screens (1280x1024 and 1024x768), is the one the OpenGL renderer draws on, since it opens ":0.N" by
# name. Writes "started" to STATEDIR/xvfb-state when it started it, or why it did not. Then a pool of
# ZT_XVFB_POOL (4) more servers of the same two screens, on whatever display numbers are free, for the
# tests that need only some display: each pool-I file holds its display name (":3"), or is missing when
# that server did not come up. stop ends only the servers it started, by their pids.
set -u
cmd=$1
dir=$2
mkdir -p "$dir"
state=$dir/xvfb-state
pidfile=$dir/xvfb.pid
pool=${ZT_XVFB_POOL:-4}
screens=(-screen 0 1280x1024x24 -screen 1 1024x768x24 -nolisten tcp -noreset)

# Starts one pool server; the server picks the first free display number and writes it to its
# displayfd once it listens.
start_pool_server() {
  local i=$1 out=$dir/pool-$i.fd
  rm -f "$out" "$dir/pool-$i"
  Xvfb -displayfd 3 "${screens[@]}" 3>"$out" >"$dir/xvfb-pool-$i.log" 2>&1 &
  echo $! >"$dir/xvfb-pool-$i.pid"
  for _ in $(seq 1 100); do
    local number
    number=$(tr -dc 0-9 <"$out" 2>/dev/null)
    if [ -n "$number" ] && [ -S "/tmp/.X11-unix/X$number" ]; then
      echo ":$number" >"$dir/pool-$i"
      rm -f "$out"
      return 0
    fi
    if ! kill -0 "$(cat "$dir/xvfb-pool-$i.pid")" 2>/dev/null; then break; fi
    sleep 0.1
  done
  rm -f "$out"
  return 1
}
case $cmd in
start)
  rm -f "$state" "$pidfile" "$dir"/pool-*
  if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed" >"$state"
    exit 0
  fi
  if [ -e /tmp/.X11-unix/X0 ] || [ -e /tmp/.X0-lock ]; then
    echo "another X server serves :0" >"$state"
  else
    # -noreset: the server would otherwise reset whenever its last client leaves, and refuse the
    # connections that arrive meanwhile.
    Xvfb :0 "${screens[@]}" >"$dir/xvfb.log" 2>&1 &
    echo $! >"$pidfile"
    for _ in $(seq 1 100); do
      if [ -S /tmp/.X11-unix/X0 ]; then
        echo started >"$state"
        break
      fi
      if ! kill -0 "$(cat "$pidfile")" 2>/dev/null; then break; fi
      sleep 0.1
    done
    [ -f "$state" ] || echo "Xvfb did not come up (see $dir/xvfb.log)" >"$state"
  fi
  # After :0, so that no pool server takes it.
  for i in $(seq 0 $((pool - 1))); do
    start_pool_server "$i" || echo "pool server $i did not come up (see $dir/xvfb-pool-$i.log)" >&2
  done
  exit 0
  ;;
stop)
  # All at once, then the wait: each server may take a moment to end.
  pids=()
  for p in "$pidfile" "$dir"/xvfb-pool-*.pid; do
    [ -f "$p" ] || continue
    pids+=("$(cat "$p")")
    rm -f "$p"
  done
  [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null
  for _ in $(seq 1 50); do
    alive=
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ -n "$alive" ] || break
    sleep 0.1
  done
  rm -f "$state" "$dir"/pool-*
  ;;
esac
