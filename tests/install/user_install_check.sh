#!/usr/bin/env bash
# scripts/install-user.sh with HOME in a scratch folder: LV2 hosts find both plug-ins in ~/.lv2
# with LV2_PATH unset, Steinberg's validator passes the VST3 bundle in ~/.vst3 (when built),
# clap-info (when built) and Qtractor's scanner load ~/.clap/Velmora.clap,
# ~/.local/bin/velmora runs with the bundle there, installing again replaces the install, a
# re-install that fails part way leaves the old one working, an empty or relative HOME is
# refused, and --remove leaves nothing of it. Run by scripts/test.sh.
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
"$root/tests/lv2/runpath_check.sh" "$HOME/.clap" >/dev/null
if [ ! -d "$HOME/.clap/Velmora.component/Contents" ] || [ -L "$HOME/.clap/Velmora.component" ]; then
  echo "FAIL: ~/.clap/Velmora.clap has no unit beside it"
  exit 1
fi
if [ -x "$build/clap-info/bin/clap-info" ]; then
  "$root/tests/clap/host_check.sh" info "$build/clap-info" "$HOME/.clap/Velmora.clap" >/dev/null ||
    { echo "FAIL: clap-info on ~/.clap/Velmora.clap"; exit 1; }
fi
scanner=/usr/lib/$(gcc -print-multiarch)/qtractor/qtractor_plugin_scan
if [ -x "$scanner" ]; then
  "$root/tests/clap/host_check.sh" scan "$scanner" "$HOME/.clap/Velmora.clap" >/dev/null ||
    { echo "FAIL: Qtractor's scanner on ~/.clap/Velmora.clap"; exit 1; }
fi

expected=$("$build/host/velmora" --version)
[ "$("$HOME/.local/bin/velmora" --version)" = "$expected" ] || { echo "FAIL: ~/.local/bin/velmora --version"; exit 1; }
timeout 60 "$HOME/.local/bin/velmora" process --demo demo.wav --quiet
[ -s demo.wav ] || { echo "FAIL: ~/.local/bin/velmora wrote no demo"; exit 1; }
rm demo.wav

# A HOME that is empty or relative would install into / or the working folder: refused.
for bad in "" "relhome"; do
  if HOME=$bad "$root/scripts/install-user.sh" >/dev/null 2>&1; then
    echo "FAIL: HOME='$bad' was accepted"; exit 1
  fi
done
[ ! -e relhome ] && [ ! -e /.lv2/velmora.lv2 ] || { echo "FAIL: an install with a bad HOME left files"; exit 1; }

# A re-install that cannot finish (here the manual's folder is blocked by a file) keeps the
# install that was there, complete, and leaves none of its own pieces behind.
mv "$HOME/.local/share/man" "$HOME/man.saved"
touch "$HOME/.local/share/man"
if "$root/scripts/install-user.sh" >/dev/null 2>&1; then echo "FAIL: a blocked re-install succeeded"; exit 1; fi
rm "$HOME/.local/share/man"
mv "$HOME/man.saved" "$HOME/.local/share/man"
timeout 60 "$HOME/.local/bin/velmora" process --demo demo.wav --quiet
[ -s demo.wav ] && [ -f "$HOME/.local/share/man/man1/velmora.1.gz" ] \
  || { echo "FAIL: a failed re-install damaged the old one"; exit 1; }
rm demo.wav
left=$(find "$HOME" -name '.velmora-install-*')
[ -z "$left" ] || { echo "FAIL: a failed re-install left:"; echo "$left"; exit 1; }

"$root/scripts/install-user.sh" --remove >/dev/null
left=$(find "$HOME/.lv2" "$HOME/.vst3" "$HOME/.clap" "$HOME/.local" ! -type d)
[ -z "$left" ] || { echo "FAIL: left after --remove:"; echo "$left"; exit 1; }
echo "ok: user install, reinstall and removal"
