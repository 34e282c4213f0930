#!/usr/bin/env bash
# Installs Velmora for the current user, without root: the LV2 bundle into ~/.lv2 and the VST3
# bundle into ~/.vst3, where hosts look by default, and the velmora command into ~/.local/bin,
# with its manual page.
# Builds first (build/ or $VELMORA_BUILD_DIR). With --remove, takes all of it away again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
lv2=$HOME/.lv2
vst3=$HOME/.vst3
local=$HOME/.local

remove() {
  rm -rf "$lv2/velmora.lv2" "$vst3/Velmora.vst3" "$local/lib/velmora"
  rm -f "$local/bin/velmora" "$local/share/man/man1/velmora.1.gz"
}

if [ "${1:-}" = --remove ]; then
  remove
  echo "removed Velmora from $lv2, $vst3 and $local"
  exit 0
fi
[ $# -eq 0 ] || { echo "usage: $0 [--remove]" >&2; exit 2; }

"$root/scripts/build.sh"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage" >/dev/null

# An earlier install is replaced whole, never mixed with this one.
remove
mkdir -p "$lv2" "$vst3" "$local/bin" "$local/lib/velmora" "$local/share/man/man1"
cp -R "$stage/lib/lv2/velmora.lv2" "$lv2/"
# Complete on its own: the link to the unit inside the LV2 bundle becomes a copy.
cp -RL "$stage/lib/vst3/Velmora.vst3" "$vst3/"
cp "$stage/bin/velmora" "$local/bin/velmora"
# velmora finds the bundle in ../lib/velmora, as in the package: here, the one in ~/.lv2.
ln -s "$lv2/velmora.lv2/Velmora.component" "$local/lib/velmora/Velmora.component"
cp "$stage/share/man/man1/velmora.1.gz" "$local/share/man/man1/"

echo "installed $lv2/velmora.lv2, $vst3/Velmora.vst3 and $local/bin/velmora"
case ":$PATH:" in
  *":$local/bin:"*) ;;
  *) echo "add $local/bin to PATH to run velmora by name" ;;
esac
