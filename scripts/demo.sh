#!/usr/bin/env bash
# Installs, builds and runs the main job: the built-in demo through the plug-in into demo-out.wav.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$build/host/velmora" process --demo "${1:-$root/demo-out.wav}"
