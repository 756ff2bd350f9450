#!/usr/bin/env bash
# format.sh: formats every tracked C and C++ file with the tree's
# .clang-format. With --check it changes nothing and exits non-zero when a
# file is not formatted (what CI runs).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "format.sh: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

mode=(-i)
if [ "${1:-}" = "--check" ]; then
  mode=(--dry-run --Werror)
elif [ -n "${1:-}" ]; then
  echo "usage: scripts/format.sh [--check]" >&2
  exit 2
fi

if ! git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hh' '*.hpp' |
  xargs -0 -r -P "$(nproc)" -n 16 "$format" "${mode[@]}"; then
  if [ "${mode[0]}" = "--dry-run" ]; then
    echo "format.sh: the files above differ from .clang-format; scripts/format.sh formats them" >&2
  fi
  exit 1
fi
