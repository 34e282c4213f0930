#!/usr/bin/env bash
# jalv, a real JACK host, loads each plug-in on jackd's dummy driver under Xvfb, lists its
# controls, applies a factory preset and quits; jalv.gtk3 shows the X11 UI. Every wait has a
# deadline; everything started here is stopped here.
set -euo pipefail
lv2_dir=$1

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../support/host_scratch.sh
. "$here/../support/host_scratch.sh"

link_bundle "$lv2_dir"
export LV2_PATH="$work/lv2:/usr/lib/lv2"
unset VELMORA_BUNDLE

# A display of its own: Xvfb picks a free number and reports it.
exec 3>"$work/display"
timeout 120 Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"

# A JACK server of its own name, so parallel runs and a user's server stay apart.
export JACK_DEFAULT_SERVER="velmora-test-$$"
export JACK_NO_AUDIO_RESERVATION=1
timeout 120 jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
pids+=($!)
if ! timeout 15 jack_wait -w -t 10 >/dev/null 2>&1; then
  echo "jackd did not start"; cat "$work/jackd.log"; exit 1
fi

fail=0
# Console commands reach jalv one per line, a moment apart: a preset is applied by the next
# JACK cycle, not at once.
feed() {
  local line
  while IFS= read -r line; do printf '%s\n' "$line"; sleep 0.5; done <<<"$1"
}

check() {  # uri, console commands (one per line), expected patterns
  local uri=$1 commands=$2 expect=$3 out="$work/jalv.out"
  if ! feed "$commands" | timeout 30 jalv -n velmora-test "$uri" >"$out" 2>&1; then
    echo "FAIL: jalv $uri did not run"; cat "$out"; fail=1; return
  fi
  for line in $expect; do
    grep -q -- "$line" "$out" || { echo "FAIL: jalv $uri: no '$line'"; cat "$out"; fail=1; return; }
  done
  echo "ok: jalv $uri"
}

base=https://zambro.example/lv2/velmora
# Defaults; then the preset list (which loads presets.ttl) and "Mid Crush" (MODE MID, COMP 10,
# LEVEL IN 12) applied by jalv.
check "$base/stereo" 'controls' 'power\s=\s1.0 dry\s=\s10.0 comp\s=\s4.0 level_in\s=\s0.0'
check "$base/mono" "presets
preset $base/presets/mid_crush
controls" '(Mid\sCrush) (Total\sSquash) mode\s=\s1.0 comp\s=\s10.0 level_in\s=\s12.0'
# jalv.gtk3 embeds the X11 UI (through suil) in its window. It must keep running without an X
# error, its window must take the editor's size, and the editor must have drawn into it.
ui_out="$work/jalv-gtk.out"
XDG_CONFIG_HOME="$work/config" ZAM_UPDATE_URL=http://127.0.0.1:9/ \
  timeout 60 jalv.gtk3 -n velmora-ui-test "$base/stereo" >"$ui_out" 2>&1 &
gtk_pid=$!
pids+=("$gtk_pid")
window=""
for _ in $(seq 150); do
  window=$(xdotool search --name '^Velmora$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
sleep 2
if [ -z "$window" ] || ! kill -0 "$gtk_pid" 2>/dev/null; then
  echo "FAIL: jalv.gtk3 did not show the UI"; cat "$ui_out"; fail=1
elif grep -qi 'error' "$ui_out" || ! grep -q "UI: *$base/ui" "$ui_out"; then
  echo "FAIL: jalv.gtk3 reported a problem"; cat "$ui_out"; fail=1
else
  width=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
  import -window "$window" "$work/ui.png"
  spread=$(convert "$work/ui.png" -colorspace Gray -format '%[fx:standard_deviation]' info:)
  if [ "${width:-0}" -lt 900 ] || awk "BEGIN { exit !($spread < 0.05) }"; then
    echo "FAIL: jalv.gtk3 window ${width}px wide, grey spread $spread"; fail=1
  else
    echo "ok: jalv.gtk3 shows the editor (${width}px wide, grey spread $spread)"
  fi
fi
kill -INT "$gtk_pid" 2>/dev/null || true
for _ in $(seq 50); do kill -0 "$gtk_pid" 2>/dev/null || break; sleep 0.1; done
exit $fail
