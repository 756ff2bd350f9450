#!/usr/bin/env bash
# side-builds.sh FUZZ-WORK-DIR: the builds that only the later stages of test.sh need, made while the
# clang tests run: the fuzz targets' clang build (which the fuzz smoke tests share) and, unless
# ZT_SKIP_TSAN is set, the ThreadSanitizer build. ZT_SIDE_JOBS jobs each. Prints how long each took.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${ZT_SIDE_JOBS:-$(nproc)}
start=$SECONDS
ZT_FUZZ_JOBS=$jobs bash "$here/run-fuzz.sh" --build-only "$1"
echo "side-builds.sh: fuzz targets $((SECONDS - start))s"
if [ -z "${ZT_SKIP_TSAN:-}" ]; then
  ZT_TSAN_JOBS=$jobs bash "$here/tsan.sh" --build-only
  echo "side-builds.sh: fuzz targets and ThreadSanitizer $((SECONDS - start))s"
fi
