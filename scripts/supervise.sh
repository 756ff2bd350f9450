# shellcheck shell=bash
# supervise.sh: sourced by console.sh. The console ends its process with exit code 10 at a logout,
# and when the installation asks it to restart or to take a new configuration, for the console
# machine's supervisor to start it again, with its login dialog. On the user's display the run
# command is that supervisor.
#
# supervise LOG MIN_SECONDS COMMAND...: runs COMMAND, its output appended to LOG (emptied first), and
# runs it again after each exit code 10, unless that run ended within MIN_SECONDS of its start (a
# start that fails at once would only fail again) or SIGINT or SIGTERM asked the shell to stop: then
# the signal goes on to COMMAND as SIGTERM and the console ends through its shut-down. Sets `code`
# to the last run's exit code and `supervise_signals` to the count of SIGINT and SIGTERM it took.
supervise() {
  local log=$1 min_us=$(($2 * 1000000))
  shift 2
  local signals=0 seen pid started
  # The command runs in the background so that a signal to this shell is acted on at once, not only
  # once the command has ended.
  trap 'signals=$((signals + 1)); kill -TERM "$pid" 2>/dev/null || true' INT TERM
  : >"$log"
  while :; do
    started=${EPOCHREALTIME/./}
    "$@" >>"$log" 2>&1 &
    pid=$!
    # A trapped signal ends the wait before the command has ended: it is waited for again, and the
    # shell keeps the status of one that has ended meanwhile.
    while :; do
      seen=$signals
      code=0
      wait "$pid" || code=$?
      [ "$signals" != "$seen" ] || break
    done
    if [ "$signals" != 0 ] || [ "$code" != 10 ]; then break; fi
    if [ $((${EPOCHREALTIME/./} - started)) -lt "$min_us" ]; then
      echo "The console ended with exit code 10 within $((min_us / 1000000)) s of its start: it is not started again." >&2
      break
    fi
    echo "The console ended with exit code 10 (a logout, or a restart the installation asked for): it starts again with its login dialog (Ctrl-C ends it)."
  done
  trap - INT TERM
  supervise_signals=$signals
}
