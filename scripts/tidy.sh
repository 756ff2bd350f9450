#!/usr/bin/env bash
# tidy.sh [BUILD_DIR]: runs clang-tidy with the tree's .clang-tidy over every file of a clang
# build (tests, fixtures, benchmarks and fuzz targets included), in parallel, through
# scripts/tidy-cache.py: a file whose contents, commands and headers are those of an earlier clean
# check is not checked again. Exits non-zero on any finding.
# BUILD_DIR is a built clang build (the test command passes its own, whose generated sources and
# dependency log are there); without it, build-tidy (ZT_TIDY_BUILD_DIR) is configured with clang and
# only its generated sources are made.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

build=${1:-${ZT_TIDY_BUILD_DIR:-build-tidy}}
jobs=${ZT_TIDY_JOBS:-$(nproc)}
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$tidy" ]; then
  echo "tidy.sh: clang-tidy is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

if [ -z "${1:-}" ]; then
  # Configured with clang, so that the commands hold only flags clang-tidy knows
  # and the clang-only targets (fuzzers) are part of it. Configuring again
  # picks up files added since the last run.
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DZT_BUILD_TESTS=ON -DZT_BUILD_BENCH=ON -DCMAKE_AUTOGEN_ORIGIN_DEPENDS=OFF >/dev/null
  # Sources and headers made at build time must exist before the files that
  # include them are read: Qt's moc output (the *_autogen targets) and the SOAP
  # serialisers and proxies (the outputs under a folder named "generated").
  mapfile -t generated < <(ninja -C "$build" -t targets all |
    sed -n -E 's#^([^/:]+_autogen): phony$#\1#p; s#^([^/:][^:]*/generated(-[^/]*)?/[^:]+): CUSTOM_COMMAND$#\1#p')
  if [ ${#generated[@]} -gt 0 ]; then
    ninja -C "$build" "${generated[@]}" >/dev/null
  fi
elif [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy.sh: $build is not a configured build" >&2
  exit 2
fi

# Code generated at build time (the SOAP serialisers and proxies, under a folder
# named "generated", and Qt's moc output in the *_autogen folders) is the
# generator's and is left out.
status=0
python3 "$top/scripts/tidy-cache.py" --build "$build" --top "$top" --tidy "$tidy" --jobs "$jobs" || status=$?
if [ "$status" -ne 0 ]; then
  echo "tidy.sh: findings above (fix them, or suppress one in place with // NOLINT(check) and the reason)" >&2
  exit 1
fi
echo "tidy.sh: no findings"
