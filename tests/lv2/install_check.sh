#!/usr/bin/env bash
# The install tree: the LV2 bundle (lib/lv2/velmora.lv2) drives the unit it carries, and
# bin/velmora finds that unit through lib/velmora/Velmora.component.
set -euo pipefail
build=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
timeout 120 cmake --install "$build" --prefix "$work/usr" >/dev/null
export LV2_PATH="$work/usr/lib/lv2"
unset VELMORA_BUNDLE

base=https://zambro.example/lv2/velmora
for variant in stereo:16 mono:14; do
  uri="$base/${variant%%:*}"
  ports=$(timeout 30 lv2info "$uri" | grep -c '^	Port [0-9]*:$' || true)
  [ "$ports" = "${variant##*:}" ] || { echo "FAIL: $uri lists $ports ports"; exit 1; }
done

# A short file through the installed plug-in and the installed command line.
timeout 60 "$work/usr/bin/velmora" process --demo "$work/in.wav" --bits float --bypass --quiet
timeout 60 lv2apply -i "$work/in.wav" -o "$work/lv2.wav" -c comp 7 "$base/stereo"
[ -s "$work/lv2.wav" ] || { echo "FAIL: lv2apply wrote nothing"; exit 1; }
echo "ok: installed bundle"
