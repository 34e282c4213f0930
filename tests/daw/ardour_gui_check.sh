#!/usr/bin/env bash
# Ardour's own window under Xvfb, on its Dummy backend: the plug-in window opened from the mixer
# strip shows the panel as `velmora snapshot` draws it, a click on POWER reaches the plug-in
# (Ardour saves it switched off), and the window hides and shows again still answering. The
# bundle is the LV2 one (velmora.lv2) or the VST3 one (Velmora.vst3, a copy scanned by Ardour's
# scanner, its editor embedded through X11EmbedWindowID on Ardour's run loop).
# Nothing of the user's is read or written; every wait has a deadline; everything started
# here is stopped here.
set -euo pipefail
bundle=$1
# shellcheck disable=SC2034  # read by gui_host_lib.sh
velmora=$2
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source-path=SCRIPTDIR source=../support/host_scratch.sh
. "$here/../support/host_scratch.sh"
# shellcheck source-path=SCRIPTDIR source=../lv2/gui_host_lib.sh
. "$here/../lv2/gui_host_lib.sh"

private_home
case $bundle in
  *.vst3)
    mkdir -p "$work/vst3"
    cp -R "$bundle" "$work/vst3/"
    # Ardour takes a scan for current only when its cache is newer than the module, in whole seconds.
    find "$work/vst3" -exec touch -h -d '-5 seconds' {} +
    export VST3_PATH="$work/vst3" VELMORA_ARDOUR_TRACKS=vst3_tracks.lua
    LD_LIBRARY_PATH=/usr/lib/ardour7 timeout -k 5 60 /usr/lib/ardour7/ardour-vst3-scanner -q -f \
      "$work/vst3/$(basename "$bundle")" || { echo "FAIL: ardour-vst3-scanner"; exit 1; }
    ;;
  *)
    link_bundle "$bundle"
    export LV2_PATH="$work/lv2"
    ;;
esac
export ZAM_UPDATE_URL=http://127.0.0.1:9/
unset VELMORA_BUNDLE ARDOUR_CONFIG_PATH ARDOUR_DATA_PATH

session="$work/session"
timeout -k 5 45 ardour7-lua "$here/gui_session.lua" "$session" </dev/null >"$work/lua.log" 2>&1 || true
grep -qx 'ok: session created' "$work/lua.log" || { echo "FAIL: no session"; cat "$work/lua.log"; exit 1; }
session_file="$session/session.ardour"

# Not a first run (no welcome wizard), and the Dummy backend shown and started without asking.
# The session loses the engine hints ardour7-lua wrote, which Ardour's window takes for another
# device and stops to warn about.
config="$XDG_CONFIG_HOME/ardour7"
mkdir -p "$config"
touch "$config/.a7"
cat >"$config/config" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device=""
          sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" lm-input=""
          lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
EOF
sed -i '/<EngineHints /d' "$session_file"

start_xvfb
fail() { echo "FAIL: $*"; tail -n 40 "$work/ardour.log"; exit 1; }

start=$SECONDS
timeout 240 ardour -n -a "$session_file" >"$work/ardour.log" 2>&1 &
ardour_pid=$!
pids+=("$ardour_pid")
main=$(first_answer 60 top_window ' - Ardour$') || fail "Ardour showed no session window"
echo "ok: Ardour shows the session after $((SECONDS - start)) s"

# The mixer strip of the only track; its first processor is Velmora. Ardour lays both out the
# same on every run of this screen and session.
xdotool key --window "$main" alt+m
sleep 1
strip_x=330 strip_y=207
# A pause first: presses closer together would make a triple click of the last double click.
toggle_plugin_window() {
  sleep 0.6
  xdotool mousemove "$strip_x" "$strip_y" click --repeat 2 --delay 80 1
  xdotool mousemove 1900 1190
}
toggle_plugin_window
plugin_window=$(first_answer 10 top_window ': Velmora') || fail "Ardour did not open the plug-in window"
# Below the mixer strip, so the strip stays free to click.
xdotool windowmove "$plugin_window" 500 600
wait_until 10 sh -c "[ \$(xwininfo -tree -id $plugin_window | grep -c '^ *0x') -ge 4 ]" || fail "no editor in Ardour's plug-in window"
editor=$(first_answer 10 editor_window "$plugin_window") || fail "no editor in Ardour's plug-in window"
scale=$(render_panel "$editor")
read -r x y < <(power_point)
wait_until 10 shows "$editor" "$work/power-on.png" ||
  fail "the editor does not show the panel ($(differing_share "$editor" "$work/power-on.png") of it differs)"
echo "ok: Ardour's plug-in window shows the panel at scale $scale ($(differing_share "$editor" "$work/power-on.png") of it differs)"

saved_power() {  # the POWER value Ardour saves for the plug-in: an LV2 port or a VST3 controllable
  sed -n -e 's/.*<Port symbol="power" value="\([^"]*\)".*/\1/p' \
    -e 's/.*<Controllable name="POWER"[^>]* value="\([^"]*\)".*/\1/p' "$session_file" | head -1
}
save_and_expect_power() {  # value
  xdotool key --window "$main" ctrl+s
  wait_until 10 sh -c "[ \"\$(sed -n -e 's/.*<Port symbol=\"power\" value=\"\\([^\"]*\\)\".*/\\1/p' \
    -e 's/.*<Controllable name=\"POWER\"[^>]* value=\"\\([^\"]*\\)\".*/\\1/p' '$session_file' | head -1)\" = '$1' ]"
}

click_in "$editor" "$x" "$y"
wait_until 10 shows "$editor" "$work/power-off.png" || fail "POWER did not switch off on a click"
save_and_expect_power 0 || fail "Ardour saved POWER $(saved_power) after the click"
echo "ok: a click on POWER reaches the plug-in (Ardour saves it off)"

# VST3: the drawer button (kDrawerBtn of panel/PanelLayout.h, centred at 1116, 18 points) grows
# the editor by the drawer and Ardour's window follows through the frame's resizeView, then
# shrinks back. (Ardour's LV2 window grows with ui:resize but never shrinks.)
window_height() { xwininfo -id "$1" | sed -n 's/^ *Height: *//p'; }
if [[ $bundle == *.vst3 ]]; then
  closed_height=$(window_height "$plugin_window")
  read -r dx dy < <(awk "BEGIN { printf \"%d %d\\n\", 1116 * $scale, 18 * $scale }")
  click_in "$editor" "$dx" "$dy"
  wait_until 10 sh -c "[ \$(xwininfo -id $plugin_window | sed -n 's/^ *Height: *//p') -gt $closed_height ]" ||
    fail "Ardour's window did not grow with the drawer ($(window_height "$plugin_window") high)"
  open_height=$(window_height "$plugin_window")
  click_in "$editor" "$dx" "$dy"
  wait_until 10 sh -c "[ \$(xwininfo -id $plugin_window | sed -n 's/^ *Height: *//p') -eq $closed_height ]" ||
    fail "Ardour's window did not shrink with the drawer ($(window_height "$plugin_window") high)"
  echo "ok: the window follows the drawer ($closed_height to $open_height pixels high and back)"
fi

toggle_plugin_window
wait_until 10 sh -c "xwininfo -id $plugin_window | grep -q IsUnMapped" || fail "the plug-in window did not close"
toggle_plugin_window
wait_until 10 sh -c "xwininfo -id $plugin_window | grep -q IsViewable" || fail "the plug-in window did not open again"
wait_until 10 sh -c "[ \$(xwininfo -tree -id $plugin_window | grep -c '^ *0x') -ge 4 ]" || fail "no editor after reopening"
editor=$(first_answer 10 editor_window "$plugin_window") || fail "no editor in Ardour's plug-in window"
wait_until 10 shows "$editor" "$work/power-off.png" || fail "the reopened editor does not show the panel"
click_in "$editor" "$x" "$y"
wait_until 10 shows "$editor" "$work/power-on.png" || fail "the reopened editor does not answer a click"
save_and_expect_power 1 || fail "Ardour saved POWER $(saved_power) after the second click"
echo "ok: the plug-in window closes and opens again, and still answers"

xdotool key --window "$main" ctrl+q
wait_until 30 sh -c "! kill -0 $ardour_pid" || fail "Ardour did not quit"
echo "ok: Ardour quits ($((SECONDS - start)) s in all)"
