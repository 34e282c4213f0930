#!/usr/bin/env bash
# Ardour, a real DAW, run headless through ardour7-lua on its Dummy backend: it finds both
# plug-ins, keeps their settings through a saved, closed and reopened session, and bounces the
# same samples as `velmora process`. Nothing of the user's is read or written; every run of
# Ardour has a deadline.
set -euo pipefail
lv2_dir=$1
velmora=$2
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source-path=SCRIPTDIR source=../support/host_scratch.sh
. "$here/../support/host_scratch.sh"

link_bundle "$lv2_dir"
export LV2_PATH="$work/lv2"
private_home
unset VELMORA_BUNDLE ARDOUR_CONFIG_PATH ARDOUR_DATA_PATH

# ardour7-lua reads commands from its input when the script ends early: give it none. Prints
# the checks, or Ardour's whole output when the last line is not there.
run() {  # script, last line expected, arguments
  local script=$1 last=$2 log="$work/${1%.lua}.log"
  shift 2
  timeout -k 5 45 ardour7-lua "$here/$script" "$@" </dev/null >"$log" 2>&1 || true
  if grep -qx "$last" "$log"; then
    grep -E '^(ok|FAIL): ' "$log" || true
  else
    echo "FAIL: ardour7-lua $script failed a check or did not finish"
    cat "$log"
    exit 1
  fi
}

run create_session.lua 'ok: session created' "$work/session" "$work"
run bounce_session.lua 'PASS' "$work/session" "$work" "$velmora"
