#!/usr/bin/env bash
# Wall-clock time per stereo frame of Velmora's LV2 plug-in beside comparable LV2 effects that
# Debian packages (x42 darc, Calf Exciter, Calf's multiband effects, LSP Compressor), at blocks of
# 16 and 512 frames, every plug-in and block size taking turns in one run (bench/lv2/main.cpp):
#   scripts/lv2-side-by-side.sh [build-dir] [lv2_bench options]     (default build/)
# A plug-in that is not installed is skipped with a message; install them with
#   scripts/install-deps.sh bench
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
program=$build/bench/lv2/lv2_bench
[ -x "$program" ] || { echo "no $program: build the lv2_bench target first" >&2; exit 1; }
exec "$program" --blocks 16,512 "$@"
