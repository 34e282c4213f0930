# shellcheck shell=bash disable=SC2154  # work, velmora and pids are the caller's
# Shared steps of the checks that drive the editor inside a GUI host on a private Xvfb: the
# display, waits with deadlines, finding the editor's own X window, and comparing what it shows
# with `velmora snapshot` renderings. Sourced; the caller sets `work`, `velmora` and `pids`.

start_xvfb() {  # Xvfb picks a free display number and reports it.
  exec 3>"$work/display"
  timeout 300 Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  wait_until 10 test -s "$work/display" || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
}

wait_until() {  # seconds, command: true once the command succeeds before the deadline
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# A query of the window tree can fail while the host creates and destroys windows (xdotool and
# xwininfo end on the X error of a window gone mid-query): asked until it answers, and the answer
# kept, rather than waited for and then asked once more.
first_answer() {  # seconds, command: the command's output once it succeeds before the deadline
  local deadline=$((SECONDS + $1)) out
  shift
  until out=$("$@" 2>/dev/null); do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
  printf '%s\n' "$out"
}

top_window() {  # name pattern: the first mapped top-level window of that name
  local id
  for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do echo "$id"; return 0; done
  return 1
}

# The innermost window under a host's window: the editor's view, whatever the host put between.
editor_window() {  # host window
  xwininfo -tree -id "$1" 2>/dev/null | awk '/^ *0x[0-9a-f]+ / {
    match($0, /^ */); if (RLENGTH > depth) { depth = RLENGTH; id = $1 } } END { if (id) print id; else exit 1 }'
}

window_width() { xwininfo -id "$1" | sed -n 's/^ *Width: *//p'; }

# The panel as the editor draws it at the editor's own width, once with POWER on and once off.
render_panel() {  # editor window
  local width full scale
  "$velmora" snapshot "$work/full.png" --scale 1 --backing 1 --drawer closed >/dev/null
  width=$(window_width "$1")
  full=$(identify -format '%w' "$work/full.png")
  scale=$(awk "BEGIN { print $width / $full }")
  "$velmora" snapshot "$work/power-on.png" --scale "$scale" --backing 1 --drawer closed --set POWER=1 >/dev/null
  "$velmora" snapshot "$work/power-off.png" --scale "$scale" --backing 1 --drawer closed --set POWER=0 >/dev/null
  echo "$scale"
}

# Share of the editor's pixels that differ from a rendering by more than a little.
differing_share() {  # editor window, reference PNG
  import -window "$1" "$work/screen.png" 2>/dev/null || { echo 1; return; }
  local differing total
  differing=$(compare -metric AE -fuzz 6% "$work/screen.png" "$2" null: 2>&1 || true)
  total=$(identify -format '%[fx:w*h]' "$2")
  awk "BEGIN { d = \"$differing\" + 0; print (\"$differing\" ~ /^[0-9.e+]+$/) ? d / $total : 1 }"
}

shows() {  # editor window, reference PNG: the editor matches it but for a few pixels (POWER alone
  # changes about 3 % of them)
  awk "BEGIN { exit !($(differing_share "$1" "$2") < 0.005) }"
}

# Where POWER is: switching it off dims the meter and every lamp; its lamp is the leftmost of
# the lamp-sized places where the two renderings differ.
power_point() {
  compare "$work/power-on.png" "$work/power-off.png" -fuzz 6% -compose src \
    -highlight-color white -lowlight-color black "$work/power-diff.png" 2>/dev/null || true
  convert "$work/power-diff.png" -define connected-components:verbose=true \
    -define connected-components:area-threshold=50 -connected-components 8 null: |
    awk '$NF == "gray(255)" && $4 > 300 && $4 < 3000 { split($3, c, ","); if (x == "" || c[1] < x) { x = c[1]; y = c[2] } }
         END { if (x == "") exit 1; printf "%d %d\n", x, y }'
}

click_in() {  # window, x, y
  xdotool mousemove --window "$1" "$2" "$3" click 1
  # Away again, so no hover or tooltip stays over the editor.
  xdotool mousemove 1900 1190
}
