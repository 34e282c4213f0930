#!/usr/bin/env bash
# Instructions per render call and per stereo frame through each of the product's interfaces
# (the unit through the client library, the LV2 plug-in through lilv, the VST3 module through our
# test host; bench/percall/Driver.h lists them) at blocks of 1, 16, 64 and 512 frames, 48 kHz,
# pink noise, COMP 7 and WET 7, from a build's percall_frames:
#   scripts/percall-instructions.sh [build-dir] [block...]        (default build/, 1 16 64 512)
# Only the render call is counted (callgrind, --toggle-collect), over $short and over $long
# frames; the difference of the two counts over the difference of calls is the cost of a call
# in steady state, with loading and the first calls left out. The last column is the cost per
# frame over that at 512 frames. PERCALL_KEEP=DIR keeps each long run's callgrind file there,
# for callgrind_annotate.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
blocks=("$@")
[ ${#blocks[@]} -gt 0 ] || blocks=(1 16 64 512)
program=$build/bench/percall/percall_frames
short=12288
long=49152

[ -x "$program" ] || { echo "no $program: build the percall_frames target first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

count() {  # wrapper block frames -> instructions inside the render calls
  local out status=0
  out=$(mktemp)
  valgrind --tool=callgrind --collect-atstart=no --toggle-collect=percall_render_call \
    --callgrind-out-file="$out" "$program" "$1" "$2" "$3" >/dev/null 2>"$out.log" || status=$?
  if [ $status -ne 0 ]; then
    echo "percall_frames $1 $2 $3 failed:" >&2
    cat "$out.log" >&2
    rm -f "$out" "$out.log"
    exit 1
  fi
  [ -z "${PERCALL_KEEP:-}" ] || { mkdir -p "$PERCALL_KEEP" && cp "$out" "$PERCALL_KEEP/callgrind.$1.$2.$3"; }
  sed -n 's/^summary: //p' "$out"
  rm -f "$out" "$out.log"
}

echo "instructions per render call and per stereo frame, 48 kHz, pink noise ($short vs $long frames)"
echo
echo "| interface | block | per call | per frame | per frame / block 512 |"
echo "|---|---|---|---|---|"
for wrapper in $("$program" --wrappers); do
  declare -A perFrame=() perCall=()
  for block in "${blocks[@]}" 512; do
    [ -z "${perFrame[$block]:-}" ] || continue
    a=$(count "$wrapper" "$block" $short)
    b=$(count "$wrapper" "$block" $long)
    calls=$(((long / block) - (short / block)))
    perFrame[$block]=$(awk -v a="$a" -v b="$b" -v n=$((calls * block)) 'BEGIN { printf "%.1f", (b - a) / n }')
    perCall[$block]=$(awk -v a="$a" -v b="$b" -v n=$calls 'BEGIN { printf "%.0f", (b - a) / n }')
  done
  for block in "${blocks[@]}"; do
    ratio=$(awk -v x="${perFrame[$block]}" -v y="${perFrame[512]}" 'BEGIN { printf "%.2f", x / y }')
    printf '| %s | %s | %s | %s | %s |\n' "$wrapper" "$block" "${perCall[$block]}" "${perFrame[$block]}" "$ratio"
  done
  unset perFrame perCall
done
