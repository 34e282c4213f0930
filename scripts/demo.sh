#!/usr/bin/env bash
# Installs, builds and runs the main job: the built-in demo through the plug-in (opened through
# its factory) into demo-out.wav, and the editor rendered into editor.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
out=${1:-$root/demo-out.wav}
png=${2:-$root/editor.png}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$build/host/velmora" process --demo "$out"
"$build/host/velmora" snapshot "$png" --drawer open --scale 1 --meter 0
