#!/usr/bin/env bash
# xvfb-fixture.sh start|stop STATEDIR: the X server of every display test, on display :0 with two screens
# (1280x1024 and 1024x768). Writes "started" to STATEDIR/xvfb-state when it started one, or why it did not;
# stop ends only the server it started, by its pid.
set -u
cmd=$1
dir=$2
mkdir -p "$dir"
state=$dir/xvfb-state
pidfile=$dir/xvfb.pid
case $cmd in
start)
  rm -f "$state" "$pidfile"
  if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed" >"$state"
    exit 0
  fi
  if [ -e /tmp/.X11-unix/X0 ] || [ -e /tmp/.X0-lock ]; then
    echo "another X server serves :0" >"$state"
    exit 0
  fi
  # -noreset: the server would otherwise reset whenever its last client leaves, and refuse the
  # connections that arrive meanwhile.
  Xvfb :0 -screen 0 1280x1024x24 -screen 1 1024x768x24 -nolisten tcp -noreset >"$dir/xvfb.log" 2>&1 &
  echo $! >"$pidfile"
  for _ in $(seq 1 100); do
    if [ -S /tmp/.X11-unix/X0 ]; then
      echo started >"$state"
      exit 0
    fi
    if ! kill -0 "$(cat "$pidfile")" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "Xvfb did not come up (see $dir/xvfb.log)" >"$state"
  exit 0
  ;;
stop)
  if [ -f "$pidfile" ]; then
    kill "$(cat "$pidfile")" 2>/dev/null
    for _ in $(seq 1 50); do
      kill -0 "$(cat "$pidfile")" 2>/dev/null || break
      sleep 0.1
    done
    rm -f "$pidfile"
  fi
  rm -f "$state"
  ;;
esac
