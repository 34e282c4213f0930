#!/usr/bin/env bash
# The installed LV2 bundle copied alone into a fresh LV2 folder, as users move bundles, and the
# install tree removed: lv2ls finds both plug-ins there, and the lilv round trip, lv2apply
# against the command line and the editor all work from the copy.
set -euo pipefail
build=$1 alone_tests=$2 lv2_tests=$3 ui_tests=$4
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
timeout 120 cmake --install "$build" --prefix "$work/usr" >/dev/null
"$here/runpath_check.sh" "$work/usr"
mkdir "$work/moved"
cp -r "$work/usr/lib/lv2/velmora.lv2" "$work/moved/"
rm -rf "$work/usr"

export LV2_PATH="$work/moved:/usr/lib/lv2" VELMORA_TEST_LV2_DIR="$work/moved/velmora.lv2"
unset VELMORA_BUNDLE
found=$(timeout 30 lv2ls | grep -c '^https://zambro.example/lv2/velmora/' || true)
[ "$found" = 2 ] || { echo "FAIL: lv2ls lists $found Velmora plug-ins in the moved bundle"; exit 1; }

timeout 120 "$alone_tests"
timeout 300 "$lv2_tests" --gtest_filter='Channels/Lv2Apply.*'
timeout 120 "$ui_tests" \
  --gtest_filter='UiHost.AClickOnTheEditorWritesTheControlPort:UiHost.AFactoryPresetChosenInTheEditorWritesEveryControl'
echo "ok: the bundle works alone"
