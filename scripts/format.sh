#!/usr/bin/env bash
# Formats every C++ file of the repository with the committed .clang-format:
#   scripts/format.sh           rewrites the files that differ
#   scripts/format.sh --check   changes nothing; lists the files that differ and fails if any do
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
formatter=${CLANG_FORMAT:-clang-format}
# Headers of others (third_party/) stay as their authors wrote them.
mapfile -t files < <(git ls-files '*.cpp' '*.h' ':!third_party')
if [ "${1:-}" = "--check" ]; then
  # One run over every file; its complaints start with the file's name.
  differing=$("$formatter" --dry-run "${files[@]}" 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
  [ -z "$differing" ] && exit 0
  echo "not formatted (run scripts/format.sh):" >&2
  echo "$differing" >&2
  exit 1
fi
printf '%s\0' "${files[@]}" | xargs -0 "$formatter" -i
