#!/bin/sh
# Runs a test that uses the burn progress queue's fixed key in an IPC namespace of its own where the
# machine allows it; elsewhere the test's resource lock keeps such tests apart. Its temporary files
# go to a directory of its own, removed at its end: nothing is mounted over the file system, so the
# build and the checkout are seen wherever they live.
t=$(mktemp -d "${TMPDIR:-/tmp}/zt-burn-test.XXXXXX") || exit 1
trap 'rm -rf "$t"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
export TMPDIR="$t"
if [ "$(id -u)" = 0 ] && unshare --ipc true 2>/dev/null; then
  unshare --ipc "$@"
else
  "$@"
fi
