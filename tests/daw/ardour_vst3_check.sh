#!/usr/bin/env bash
# The VST3 bundle in Ardour, headless through ardour7-lua on its Dummy backend: a copy of the
# bundle alone in a folder of its own, scanned by ardour-vst3-scanner, found, inserted on a mono
# and a stereo track, set by a factory preset and by values, kept through a saved, closed and
# reopened session, and bounced into the same samples as `velmora process`.
set -euo pipefail
vst3_bundle=$1
velmora=$2
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source-path=SCRIPTDIR source=../support/host_scratch.sh
. "$here/../support/host_scratch.sh"

private_home
mkdir -p "$work/vst3"
cp -R "$vst3_bundle" "$work/vst3/"
# Ardour takes a scan for current only when its cache is newer than the module, in whole seconds.
find "$work/vst3" -exec touch -h -d '-5 seconds' {} +
export VST3_PATH="$work/vst3" VELMORA_ARDOUR_TRACKS=vst3_tracks.lua
unset VELMORA_BUNDLE ARDOUR_CONFIG_PATH ARDOUR_DATA_PATH LV2_PATH

scanner=/usr/lib/ardour7/ardour-vst3-scanner
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout -k 5 60 "$scanner" -q -f "$work/vst3/$(basename "$vst3_bundle")" ||
  { echo "FAIL: ardour-vst3-scanner"; exit 1; }
echo "ok: ardour-vst3-scanner indexed the bundle"

# shellcheck source-path=SCRIPTDIR source=ardour_lua.sh
. "$here/ardour_lua.sh"
run() { run_lua 60 "$@"; }

run create_session.lua 'ok: session created' "$work/session" "$work"
grep -q '<Processor[^>]*type="vst3"' "$work/session/session.ardour" || { echo "FAIL: no VST3 processor saved"; exit 1; }
run bounce_session.lua 'PASS' "$work/session" "$work" "$velmora"
# Reopened and bounced once more: the same samples again.
run bounce_session.lua 'PASS' "$work/session" "$work" "$velmora"
