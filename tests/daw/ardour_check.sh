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

# shellcheck source-path=SCRIPTDIR source=ardour_lua.sh
. "$here/ardour_lua.sh"
run() { run_lua 45 "$@"; }

run create_session.lua 'ok: session created' "$work/session" "$work"
run bounce_session.lua 'PASS' "$work/session" "$work" "$velmora"
