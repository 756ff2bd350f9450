# shellcheck shell=bash
# wait-end.sh: sourced by the scripts that run the product's processes.
# ends_within PID SECONDS: true once the process has ended, false when it still runs after SECONDS.
ends_within() {
  local tenths=$(($2 * 10))
  for _ in $(seq 1 "$tenths"); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  ! kill -0 "$1" 2>/dev/null
}
