#!/usr/bin/env bash
# Configures and builds into build/ (or $VELMORA_BUILD_DIR): everything, tests and benchmarks.
#   scripts/build.sh --shipped   only what the product installs; a new folder gets the product
#                                preset, one made before keeps what it was configured with
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
if [ "${1:-}" = --shipped ]; then
  [ -f "$build/CMakeCache.txt" ] || (cd "$root" && cmake --preset product -B "$build" >/dev/null)
  cmake --build "$build" --parallel "$(nproc)" --target velmora_shipped
  exit 0
fi
[ $# -eq 0 ] || { echo "usage: $0 [--shipped]" >&2; exit 2; }
(cd "$root" && cmake --preset default -B "$build" >/dev/null)
cmake --build "$build" --parallel "$(nproc)"
