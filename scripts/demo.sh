#!/usr/bin/env bash
# Installs what building and running Velmora needs, builds the product alone (the unit's bundle,
# the velmora command and the plug-ins; no tests or benchmarks) and runs the main job: the
# built-in demo through the plug-in (opened through its factory) into demo-out.wav, and the
# editor rendered into editor.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
out=${1:-$root/demo-out.wav}
png=${2:-$root/editor.png}
start=$SECONDS
say() { echo "demo.sh: $* ($((SECONDS - start)) s)"; }

"$root/scripts/install-deps.sh" build
say "packages for building and running are installed"
(cd "$root" && cmake --preset product -B "$build" >/dev/null)
cmake --build "$build" --parallel "$(nproc)"
say "built the bundle, the velmora command and the plug-ins in $build"
"$build/host/velmora" process --demo "$out"
"$build/host/velmora" snapshot "$png" --drawer open --scale 1 --meter 0
say "wrote $out and $png"
