#!/usr/bin/env bash
# Configures and builds into build/ (or $VELMORA_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
(cd "$root" && cmake --preset default -B "$build" >/dev/null)
cmake --build "$build" --parallel "$(nproc)"
