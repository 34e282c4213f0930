#!/usr/bin/env bash
# Installs Velmora for the current user, without root: the LV2 bundle into ~/.lv2, the VST3
# bundle into ~/.vst3 and the CLAP plug-in (Velmora.clap with the unit's bundle beside it) into
# ~/.clap, where hosts look by default, and the velmora command into ~/.local/bin, with its
# manual page.
# Builds what it installs first (build/ or $VELMORA_BUILD_DIR). With --remove, takes all of it away again.
#
# A re-install puts every new piece beside the old one first and only then swaps them in by
# renaming, so an install that fails part way leaves the previous one as it was.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}

# An empty HOME would aim at /.lv2, a relative one at wherever the script runs from.
case "${HOME:-}" in
  /*) ;;
  *) echo "install-user.sh: HOME must be an absolute path (it is '${HOME:-}')" >&2; exit 2 ;;
esac
lv2=$HOME/.lv2
vst3=$HOME/.vst3
clap=$HOME/.clap
local=$HOME/.local

# Each installed piece: where it goes, and the staged name it is built under beside it.
targets=("$lv2/velmora.lv2" "$vst3/Velmora.vst3" "$clap/Velmora.clap" "$clap/Velmora.component" "$local/bin/velmora" "$local/lib/velmora" "$local/share/man/man1/velmora.1.gz")
tag=".velmora-install-$$"

remove() {
  rm -rf "$lv2/velmora.lv2" "$vst3/Velmora.vst3" "$clap/Velmora.clap" "$clap/Velmora.component" "$local/lib/velmora"
  rm -f "$local/bin/velmora" "$local/share/man/man1/velmora.1.gz"
}

if [ "${1:-}" = --remove ]; then
  remove
  echo "removed Velmora from $lv2, $vst3, $clap and $local"
  exit 0
fi
[ $# -eq 0 ] || { echo "usage: $0 [--remove]" >&2; exit 2; }

"$root/scripts/build.sh" --shipped

staged() { echo "$(dirname "$1")/$tag.new.$(basename "$1")"; }
parked() { echo "$(dirname "$1")/$tag.old.$(basename "$1")"; }
swapped=()
stage=""
cleanup() {
  local status=$?
  [ -z "$stage" ] || rm -rf "$stage"
  if [ $status -ne 0 ]; then
    # Put back whatever was already swapped, newest first, then drop the staged pieces.
    for ((i = ${#swapped[@]} - 1; i >= 0; i--)); do
      t=${swapped[i]}
      rm -rf "$t"
      [ ! -e "$(parked "$t")" ] && [ ! -L "$(parked "$t")" ] || mv "$(parked "$t")" "$t"
    done
    for t in "${targets[@]}"; do rm -rf "$(staged "$t")"; done
    echo "install-user.sh: failed; the previous install is left as it was" >&2
  fi
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir -p "$lv2" "$vst3" "$clap" "$local/bin" "$local/lib" "$local/share/man/man1"
# What an install killed outright left behind (a staged bundle in ~/.lv2 is one more plug-in to
# a host's scan) goes first.
for t in "${targets[@]}"; do rm -rf "$(dirname "$t")"/.velmora-install-*; done
rm -rf "$local"/.velmora-install-*
stage=$(mktemp -d "$local/$tag.stage.XXXXXX")
cmake --install "$build" --prefix "$stage" >/dev/null

cp -R "$stage/lib/lv2/velmora.lv2" "$(staged "$lv2/velmora.lv2")"
# Complete on its own: the link to the unit inside the LV2 bundle becomes a copy.
cp -RL "$stage/lib/vst3/Velmora.vst3" "$(staged "$vst3/Velmora.vst3")"
cp "$stage/lib/clap/Velmora.clap" "$(staged "$clap/Velmora.clap")"
cp -RL "$stage/lib/clap/Velmora.component" "$(staged "$clap/Velmora.component")"
cp "$stage/bin/velmora" "$(staged "$local/bin/velmora")"
# velmora finds the bundle in ../lib/velmora, as in the package: here, the one in ~/.lv2.
mkdir "$(staged "$local/lib/velmora")"
ln -s "$lv2/velmora.lv2/Velmora.component" "$(staged "$local/lib/velmora")/Velmora.component"
cp "$stage/share/man/man1/velmora.1.gz" "$(staged "$local/share/man/man1/velmora.1.gz")"

# Every piece is in place beside its destination: swap them in, parking the old ones.
for t in "${targets[@]}"; do
  rm -rf "$(parked "$t")"
  if [ -e "$t" ] || [ -L "$t" ]; then mv -T "$t" "$(parked "$t")"; fi
  swapped+=("$t")
  mv -T "$(staged "$t")" "$t"
done
for t in "${targets[@]}"; do rm -rf "$(parked "$t")"; done
swapped=()

echo "installed $lv2/velmora.lv2, $vst3/Velmora.vst3, $clap/Velmora.clap and $local/bin/velmora"
case ":$PATH:" in
  *":$local/bin:"*) ;;
  *) echo "add $local/bin to PATH to run velmora by name" ;;
esac
