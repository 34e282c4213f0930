#!/usr/bin/env bash
# jalv.qt5 embeds the X11 UI (through suil's Qt wrapper) on jackd's dummy driver under Xvfb: the
# editor draws the panel as `velmora snapshot` does, a click on POWER switches the unit off and
# the editor shows it, and after jalv.qt5 closes its window a new one shows and answers again.
# Every wait has a deadline; everything started here is stopped here.
set -euo pipefail
lv2_dir=$1
# shellcheck disable=SC2034  # read by gui_host_lib.sh
velmora=$2
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source-path=SCRIPTDIR source=../support/host_scratch.sh
. "$here/../support/host_scratch.sh"
# shellcheck source-path=SCRIPTDIR source=gui_host_lib.sh
. "$here/gui_host_lib.sh"

link_bundle "$lv2_dir"
export LV2_PATH="$work/lv2:/usr/lib/lv2"
private_home
export ZAM_UPDATE_URL=http://127.0.0.1:9/
unset VELMORA_BUNDLE

start_xvfb
export JACK_DEFAULT_SERVER="velmora-qt-test-$$"
export JACK_NO_AUDIO_RESERVATION=1
timeout 300 jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
pids+=($!)
timeout 15 jack_wait -w -t 10 >/dev/null 2>&1 || { echo "FAIL: jackd did not start"; cat "$work/jackd.log"; exit 1; }

fail() { echo "FAIL: $*"; cat "$work/jalv.out"; exit 1; }

run=0
open_editor() {  # starts jalv.qt5; sets host_pid and editor
  run=$((run + 1))
  timeout 120 jalv.qt5 -n "velmora-qt-$run" https://zambro.example/lv2/velmora/stereo >"$work/jalv.out" 2>&1 &
  host_pid=$!
  pids+=("$host_pid")
  host=$(first_answer 20 top_window '^Velmora$') || fail "jalv.qt5 showed no window"
  # The editor's window sits inside suil's once the UI has sized it.
  wait_until 10 sh -c "[ \$(xwininfo -tree -id $host | grep -c '^ *0x') -ge 4 ]" || fail "no editor in jalv.qt5's window"
  editor=$(first_answer 10 editor_window "$host") || fail "no editor in jalv.qt5's window"
  grep -q 'UI: *https://zambro.example/lv2/velmora/ui' "$work/jalv.out" || fail "jalv.qt5 did not pick the X11 UI"
}

open_editor
scale=$(render_panel "$editor")
read -r x y < <(power_point)
wait_until 10 shows "$editor" "$work/power-on.png" ||
  fail "the editor does not show the panel ($(differing_share "$editor" "$work/power-on.png") of it differs)"
echo "ok: jalv.qt5 shows the panel at scale $scale ($(differing_share "$editor" "$work/power-on.png") of it differs)"

click_in "$editor" "$x" "$y"
wait_until 10 shows "$editor" "$work/power-off.png" || fail "POWER did not switch off on a click"
echo "ok: a click on POWER switches the unit off"

# Closing jalv.qt5's window ends it; it lets go of the editor without an error.
kill -INT "$host_pid"
wait_until 10 sh -c "! kill -0 $host_pid" || fail "jalv.qt5 did not close"
if grep -qi 'error\|X Error' "$work/jalv.out"; then fail "jalv.qt5 reported a problem when closing"; fi
open_editor
wait_until 10 shows "$editor" "$work/power-on.png" || fail "the reopened editor does not show the panel"
click_in "$editor" "$x" "$y"
wait_until 10 shows "$editor" "$work/power-off.png" || fail "the reopened editor does not answer a click"
echo "ok: jalv.qt5 closes the editor and a new one shows and answers"
kill -INT "$host_pid"
wait_until 10 sh -c "! kill -0 $host_pid" || fail "jalv.qt5 did not close"
