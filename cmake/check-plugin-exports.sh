#!/usr/bin/env bash
# check-plugin-exports.sh: fails unless every media plug-in given defines
# exactly MPFLoadPlugin and MPFUnloadPlugin in its dynamic symbol table.
# Usage: check-plugin-exports.sh <plugin.so>...
set -euo pipefail
status=0
for plugin in "$@"; do
  defined=$(nm -D --defined-only "$plugin" | awk '{print $NF}' | sort)
  if [ "$defined" != $'MPFLoadPlugin\nMPFUnloadPlugin' ]; then
    echo "$plugin exports other symbols than its two entry points:"
    echo "$defined"
    status=1
  fi
done
[ $status -eq 0 ] && echo "$# plug-in(s) export only MPFLoadPlugin and MPFUnloadPlugin"
exit $status
