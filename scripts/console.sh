#!/usr/bin/env bash
# console.sh: sets up the machine, builds the product, installs a device directory, starts the
# simulated installation (when it is built) and then the console: on the user's display when DISPLAY
# is set, where it starts the console again after each exit code 10 (a logout among them) until it
# is stopped, else under an Xvfb of its own with two screens, where it takes pictures of both screens
# once the login dialog is up, stops the console with SIGTERM and prints its exit code. On its way
# out it stops the installation and waits for it. The console's and the installation's output are
# kept in files of the device directory, whose last lines it prints when a step fails.
#
# console.sh [--address A] [CONSOLE ARGUMENT...]: the installation on the loopback address A; without
# it on 127.0.0.1, or, when a port of the installation is taken there (another installation runs),
# on the first 127.0.0.N where all of them are free. The other arguments go to the console.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# shellcheck source=scripts/wait-end.sh
. scripts/wait-end.sh
# shellcheck source=scripts/supervise.sh
. scripts/supervise.sh

address=""
if [ "${1:-}" = "--address" ]; then
  if [ -z "${2:-}" ]; then
    echo "usage: scripts/console.sh [--address A] [CONSOLE ARGUMENT...]" >&2
    exit 2
  fi
  address=$2
  shift 2
fi

bash scripts/install-deps.sh

build=${ZT_BUILD_DIR:-build}
device=${ZT_DEVICE_DIR:-$top/$build/device}
bash scripts/run-build.sh "$build" "$device"
echo "Device directory: $device"
# The console runs its own UPnP device from this description once an operator has logged in; the
# installation gave it UDNs of its own, which a reinstall keeps.
if [ -f "$device/Public/Decoder.xml" ]; then
  echo "The console's device: $device/Public/Decoder.xml ($(grep -o -m1 '<UDN>[^<]*' "$device/Public/Decoder.xml" | cut -c6-))"
else
  echo "The console's device description is missing: the console runs without its device." >&2
fi

# What the console's exit codes mean.
meaning() {
  case $1 in
    0) echo "ended normally (the session's exit code)" ;;
    10) echo "login abandoned, the start-up or the main view failed, the event loop ended with -1, or the system asked for a restart or a new configuration" ;;
    20) echo "ended for a software update" ;;
    40) echo "reboot asked for" ;;
    *) echo "the event loop or the session ended with $1" ;;
  esac
}

console_log=$device/console.log
install_log=$device/siminstall.log
install_table=$device/siminstall.out
show_log() {
  echo "The last lines of $1:" >&2
  tail -n 20 "$1" >&2 2>/dev/null || true
}

# The installation's state root is the launcher's own default (its table names it) unless
# ZT_SIMINSTALL_ROOT names another: then every call of SimInstall gets it, so that
# `SimInstall status|alarm|stop` find the same installation.
root_args=()
if [ -n "${ZT_SIMINSTALL_ROOT:-}" ]; then root_args=(--root "$ZT_SIMINSTALL_ROOT"); fi

launcher=""
# SIGTERM to the launcher, then as long as `SimInstall stop` waits: its devices, then its system
# manager and RTSP server, each have 10 s to end.
stop_installation() {
  [ -n "$launcher" ] || return 0
  if kill -0 "$launcher" 2>/dev/null; then
    echo "Stopping the simulated installation."
    kill -TERM "$launcher" 2>/dev/null || true
    if ! ends_within "$launcher" 120; then
      echo "The simulated installation (launcher $launcher) did not end within 120 s of SIGTERM." >&2
      show_log "$install_log"
      launcher=""
      return 0
    fi
  fi
  wait "$launcher" 2>/dev/null || true
  echo "The simulated installation has stopped."
  launcher=""
}

pids_to_stop=()
cleanup() {
  for pid in "${pids_to_stop[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  stop_installation
}
# Bash runs it on SIGINT and SIGTERM too.
trap cleanup EXIT

# The simulated installation, when it is built; its environment file tells the console where it is.
# It runs from the build tree, where its devices' programs and libraries stand beside it.
siminstall=$top/$build/bin/SimInstall
if [ -x "$siminstall" ]; then
  echo "The simulated installation's output: $install_table (its table), $install_log (the rest)"
  # The default installation's TCP ports (Installations/default.xml): key registration, the system
  # manager's device, PTZ locks, RTSP. A port taken ends the launcher at once, so it is looked for
  # here, where the script can say which one and go elsewhere.
  asked=()
  if [ -n "$address" ]; then asked=(--address "$address"); fi
  address=$(python3 scripts/installation-address.py "${asked[@]}" 60000 60001 59876 8554) || exit 1
  # Emptied here, before the launch: no line of an earlier run is read as this one's.
  : >"$install_table"
  : >"$install_log"
  "$siminstall" --default --address "$address" "${root_args[@]}" >"$install_table" 2>"$install_log" &
  launcher=$!
  # Its table ends with the line naming console.env, which it writes only once the system manager,
  # the RTSP server and every device are up (having removed an earlier run's first): the file that
  # line names is this run's. The launcher's own bounds add up to 120 s.
  env_file=""
  for _ in $(seq 1 1500); do
    env_file=$(sed -n 's/^Console environment: //p' "$install_table")
    [ -n "$env_file" ] && break
    kill -0 "$launcher" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$env_file" ] || [ ! -f "$env_file" ]; then
    if [ -z "$env_file" ] && kill -0 "$launcher" 2>/dev/null; then
      echo "The simulated installation did not come up within 150 s." >&2
    else
      echo "The simulated installation ended before it came up." >&2
    fi
    show_log "$install_log"
    if grep -q "another launcher" "$install_log"; then
      echo "Another simulated installation runs in the same state root: a second one needs a root of its own, ZT_SIMINSTALL_ROOT=<dir> bash scripts/console.sh." >&2
    fi
    exit 1
  fi
  # shellcheck disable=SC1090
  . "$env_file"
  cat "$install_table"
  password_file=$(sed -n 's/^Admin password file: //p' "$install_table")
  echo "Log in as user \"admin\" with the password in $password_file (type it on the keyboard or the login dialog's keypad)."
else
  echo "The simulated installation (SimInstall) is not built yet: the console starts without one."
fi

cd "$device"
export VARNO_DEVICE_DIR=$device
# Qt wants a private runtime directory; without a session manager to make one, one of our own.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$device/runtime
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 0700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi
echo "The console's output: $console_log"

if [ -n "${DISPLAY:-}" ]; then
  # The console ends its process with exit code 10 at a logout, at the login's Cancel and idle
  # limit, and for a restart the installation asks: it comes back with its login dialog, as on the
  # console machine, until Ctrl-C or SIGTERM stops the script.
  supervise "$console_log" 10 ./bin/console "$@"
  if [ "$code" -gt 128 ]; then
    echo "The console crashed (signal $((code - 128)))." >&2
    show_log "$console_log"
  fi
  if [ "$supervise_signals" != 0 ] && [ "$code" = 10 ]; then
    echo "The console ended normally: Ctrl-C or SIGTERM stopped it through its shut-down (exit code 10)."
  else
    echo "The console ended with exit code $code: $(meaning "$code")."
  fi
  exit 0
fi

# An Xvfb of our own, on the first free display from :90.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -screen 1 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
pids_to_stop+=("$xvfb")
for _ in $(seq 1 100); do
  [ -S "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
export DISPLAY=:$display

./bin/console "$@" >"$console_log" 2>&1 &
console=$!

# The login dialog, at most 60 s.
up=0
for _ in $(seq 1 600); do
  if ! kill -0 "$console" 2>/dev/null; then break; fi
  if xwininfo -root -tree 2>/dev/null | grep -q '"Login"'; then
    up=1
    break
  fi
  sleep 0.1
done
if [ "$up" != 1 ]; then
  if kill -0 "$console" 2>/dev/null; then
    echo "The login dialog did not come up within 60 s." >&2
    kill -KILL "$console" 2>/dev/null || true
  else
    echo "The console ended before its login dialog came up." >&2
  fi
  wait "$console" 2>/dev/null || true
  show_log "$console_log"
  exit 1
fi
sleep 1
shots=()
for screen in 0 1; do
  png=$device/console-screen$screen.png
  ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -i ":$display.$screen" -frames:v 1 "$png"
  shots+=("$png")
done

kill -TERM "$console"
# The shut-down pauses 5.5 s by design (about 7.5 s after a login); 60 s is a hang.
if ! ends_within "$console" 60; then
  echo "The console did not end within 60 s of SIGTERM." >&2
  kill -KILL "$console" 2>/dev/null || true
  wait "$console" 2>/dev/null || true
  show_log "$console_log"
  exit 1
fi
set +e
wait "$console"
code=$?
set -e
if [ "$code" -gt 128 ]; then
  echo "The console crashed (signal $((code - 128)))." >&2
  show_log "$console_log"
  exit 1
fi
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true
if [ "$code" = 10 ]; then
  # This run's own SIGTERM at the login dialog: the console's shut-down answers it with 10.
  echo "The console ended normally: stopped at its login dialog once the pictures were taken (exit code 10)."
else
  echo "The console ended with exit code $code: $(meaning "$code")."
fi
echo "Pictures: ${shots[*]}"
exit 0
