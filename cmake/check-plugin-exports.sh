#!/usr/bin/env bash
# check-plugin-exports.sh: fails unless every plug-in given defines exactly its
# kind's entries in its dynamic symbol table: MPFLoadPlugin and MPFUnloadPlugin
# for media plug-ins, or the names given with --entries. --type-information
# (the builds under the type check) also accepts the type information of the
# tree's own classes (_ZTI/_ZTS of a name outside the standard library), and
# nothing else beside the entries.
# Usage: check-plugin-exports.sh [--entries name,...] [--type-information] <plugin.so>...
set -euo pipefail
entries="MPFLoadPlugin,MPFUnloadPlugin"
type_information=0
while [ $# -gt 0 ]; do
  case "$1" in
    --entries) entries=$2; shift 2 ;;
    --type-information) type_information=1; shift ;;
    *) break ;;
  esac
done
expected=$(tr ',' '\n' <<<"$entries" | sort)
status=0
for plugin in "$@"; do
  defined=$(nm -D --defined-only "$plugin" | awk '{print $NF}' | sort)
  if [ $type_information -eq 1 ]; then
    defined=$(grep -Ev '^_ZT[IS]N?[0-9]' <<<"$defined" || true)
  fi
  if [ "$defined" != "$expected" ]; then
    echo "$plugin exports other symbols than its entries ($entries):"
    echo "$defined"
    status=1
  fi
done
[ $status -eq 0 ] && echo "$# plug-in(s) export only $entries"
exit $status
