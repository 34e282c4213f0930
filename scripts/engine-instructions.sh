#!/usr/bin/env bash
# Instructions per stereo frame of the literal engine and of each block kernel this machine (or
# emulator) runs, on the heaviest setting at 48 kHz, from a build's engine_frames:
#   scripts/engine-instructions.sh [build-dir]        (default build/; build-arm64/ for arm64)
# Each engine runs twice, over $short and $long frames; the difference of the two counts over
# the difference of frames leaves out start-up and preparation. Counted by valgrind's callgrind
# on x86-64, and under qemu-aarch64 for an arm64 build: one instruction per translation block
# (-singlestep) with every block's execution logged (-d nochain,exec), one log line each.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/bench/engine_frames
short=2048
long=10240

[ -x "$program" ] || { echo "no $program: build the engine_frames target first" >&2; exit 1; }
processor=x86_64
file -b "$program" | grep -q aarch64 && processor=aarch64

count() {  # engine frames -> instructions executed by the whole program
  if [ "$processor" = aarch64 ]; then
    qemu-aarch64 -singlestep -d nochain,exec "$program" "$1" "$2" 2>&1 >/dev/null | grep -c '^Trace'
  else
    local out
    out=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file="$out" "$program" "$1" "$2" >/dev/null 2>&1
    sed -n 's/^summary: //p' "$out"
    rm -f "$out"
  fi
}

run() {
  if [ "$processor" = aarch64 ]; then qemu-aarch64 "$program" "$@"; else "$program" "$@"; fi
}

echo "instructions per stereo frame, heaviest setting, 48 kHz, 512-frame blocks ($processor)"
literal=""
for engine in literal $(run --kernels); do
  a=$(count "$engine" $short)
  b=$(count "$engine" $long)
  perFrame=$(awk -v a="$a" -v b="$b" -v n=$((long - short)) 'BEGIN { printf "%.1f", (b - a) / n }')
  [ -n "$literal" ] || literal=$perFrame
  ratio=$(awk -v l="$literal" -v k="$perFrame" 'BEGIN { printf "%.2f", l / k }')
  printf '%-9s %8s   literal/this %5s\n' "$engine" "$perFrame" "$ratio"
done
