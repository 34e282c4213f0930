#!/usr/bin/env bash
# scripts/install-user.sh with HOME in a scratch folder: LV2 hosts find both plug-ins in ~/.lv2
# with LV2_PATH unset, Steinberg's validator passes the VST3 bundle in ~/.vst3 (when built), ~/.local/bin/velmora runs with the bundle there, installing again
# replaces the install, and --remove leaves nothing of it. Run by scripts/test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
HOME=$(mktemp -d)
export HOME
trap 'rm -rf "$HOME"' EXIT
unset LV2_PATH VELMORA_BUNDLE XDG_CONFIG_HOME
cd "$HOME"

"$root/scripts/install-user.sh" >/dev/null
"$root/scripts/install-user.sh" >/dev/null
base=https://zambro.example/lv2/velmora
for uri in "$base/mono" "$base/stereo"; do
  bundle=$(timeout 30 lv2info "$uri" | sed -n 's/^	Bundle: *//p')
  [ "$bundle" = "file://$HOME/.lv2/velmora.lv2/" ] || { echo "FAIL: $uri is found in '$bundle'"; exit 1; }
done
"$root/tests/lv2/runpath_check.sh" "$HOME/.lv2/velmora.lv2" >/dev/null
VELMORA_TEST_LV2_DIR=$HOME/.lv2/velmora.lv2 timeout 120 "$build/tests/lv2/lv2_bundle_alone_tests" >/dev/null
"$root/tests/lv2/runpath_check.sh" "$HOME/.vst3/Velmora.vst3" >/dev/null
unit="$HOME/.vst3/Velmora.vst3/Contents/Resources/Velmora.component"
if [ ! -d "$unit/Contents" ] || [ -L "$unit" ]; then
  echo "FAIL: ~/.vst3/Velmora.vst3 does not carry its unit"
  exit 1
fi
if [ -x "$build/vst3validator/bin/validator" ]; then
  "$root/tests/vst3/validator_check.sh" validate "$build/vst3validator" "$HOME/.vst3/Velmora.vst3" >/dev/null ||
    { echo "FAIL: the validator on ~/.vst3/Velmora.vst3"; exit 1; }
fi

expected=$("$build/host/velmora" --version)
[ "$("$HOME/.local/bin/velmora" --version)" = "$expected" ] || { echo "FAIL: ~/.local/bin/velmora --version"; exit 1; }
timeout 60 "$HOME/.local/bin/velmora" process --demo demo.wav --quiet
[ -s demo.wav ] || { echo "FAIL: ~/.local/bin/velmora wrote no demo"; exit 1; }
rm demo.wav

"$root/scripts/install-user.sh" --remove >/dev/null
left=$(find "$HOME/.lv2" "$HOME/.vst3" "$HOME/.local" ! -type d)
[ -z "$left" ] || { echo "FAIL: left after --remove:"; echo "$left"; exit 1; }
echo "ok: user install, reinstall and removal"
