#!/bin/sh
# Runs a test that uses the burn progress queue and marker files in an IPC namespace of its own with
# a private /tmp where this user may make them; elsewhere the test's resource lock keeps such tests
# apart.
if [ "$(id -u)" = 0 ] && unshare --ipc --mount true 2>/dev/null; then
  exec unshare --ipc --mount sh -c 'mount -t tmpfs -o mode=1777 zt-private-tmp /tmp; exec "$0" "$@"' "$@"
fi
exec "$@"
