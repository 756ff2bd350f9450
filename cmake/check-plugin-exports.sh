#!/usr/bin/env bash
# check-plugin-exports.sh: fails unless every plug-in given defines exactly its
# kind's entries in its dynamic symbol table: MPFLoadPlugin and MPFUnloadPlugin
# for media plug-ins, or the names given with --entries.
# Usage: check-plugin-exports.sh [--entries name,...] <plugin.so>...
set -euo pipefail
entries="MPFLoadPlugin,MPFUnloadPlugin"
if [ "${1:-}" = "--entries" ]; then
  entries=$2
  shift 2
fi
expected=$(tr ',' '\n' <<<"$entries" | sort)
status=0
for plugin in "$@"; do
  defined=$(nm -D --defined-only "$plugin" | awk '{print $NF}' | sort)
  if [ "$defined" != "$expected" ]; then
    echo "$plugin exports other symbols than its entries ($entries):"
    echo "$defined"
    status=1
  fi
done
[ $status -eq 0 ] && echo "$# plug-in(s) export only $entries"
exit $status
