#!/usr/bin/env bash
# tidy.sh: runs clang-tidy with the tree's .clang-tidy over every file of the
# build (tests, fixtures, benchmarks and fuzz targets included), in parallel.
# Exits non-zero on any finding. Needs only a configured build directory (for
# compile_commands.json), not a built one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

build=${ZT_TIDY_BUILD_DIR:-build-tidy}
jobs=${ZT_TIDY_JOBS:-$(nproc)}
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$tidy" ]; then
  echo "tidy.sh: clang-tidy is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

# Configured with clang, so that the commands hold only flags clang-tidy knows
# and the clang-only targets (fuzzers) are part of it. Configuring again
# picks up files added since the last run.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DZT_BUILD_TESTS=ON -DZT_BUILD_BENCH=ON -DCMAKE_AUTOGEN_ORIGIN_DEPENDS=OFF >/dev/null
# Sources and headers made at build time must exist before the files that
# include them are read: Qt's moc output (the *_autogen targets, which with
# the setting above build nothing else) and the SOAP serialisers and proxies
# (the outputs under a folder named "generated").
mapfile -t generated < <(ninja -C "$build" -t targets all |
  sed -n -E 's#^([^/:]+_autogen): phony$#\1#p; s#^([^/:][^:]*/generated(-[^/]*)?/[^:]+): CUSTOM_COMMAND$#\1#p')
if [ ${#generated[@]} -gt 0 ]; then
  ninja -C "$build" "${generated[@]}" >/dev/null
fi

runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
# Code generated at build time (the SOAP serialisers and proxies, under a folder
# named "generated", and Qt's moc output in the *_autogen folders) is the
# generator's and is left out.
if [ -n "$runner" ]; then
  "$runner" -clang-tidy-binary "$tidy" -p "$build" -j "$jobs" -quiet '^(?!.*/(generated(-[^/]*)?|[^/]*_autogen)/).*$' >"$log" 2>&1 ||
    status=$?
else
  sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" | grep -Ev '/(generated(-[^/]*)?|[^/]*_autogen)/' |
    sort -u | xargs -r -P "$jobs" -n 4 "$tidy" -p "$build" --quiet >"$log" 2>&1 || status=$?
fi
# Each file also reports how many warnings the filters dropped; only the
# findings and what belongs to them are worth reading.
# (run-clang-tidy asks for colours; they are taken out for the CI log.)
sed 's/\x1b\[[0-9;]*m//g' "$log" |
  grep -Ev '^([0-9]+ warnings? (and [0-9]+ errors? )?generated\.|Suppressed [0-9]+ warnings|Use -header-filter|[^ ]*clang-tidy[^ ]* .*-p=)' ||
  true
if [ "$status" -ne 0 ]; then
  echo "tidy.sh: findings above (fix them, or suppress one in place with // NOLINT(check) and the reason)" >&2
  exit 1
fi
echo "tidy.sh: no findings"
