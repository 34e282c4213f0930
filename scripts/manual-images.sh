#!/usr/bin/env bash
# Draws the manual's panel pictures into docs/images/ with the built velmora, at 0.75 × on a
# 1× screen so that the files stay small. Run after a build; commit the pictures it changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
images=$root/docs/images
mkdir -p "$images"
# A home of its own: the snapshots neither read nor change the user's saved panel settings.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
shot() {
  HOME=$home XDG_CONFIG_HOME=$home "$build/host/velmora" snapshot "$images/$1" --scale 0.75 --backing 1 "${@:2}" >/dev/null
}
shot panel.png --drawer closed --meter 1.5
shot panel-drawer.png --drawer open --meter -2
shot panel-mid.png --preset "Mid Glow" --drawer open --meter 3
shot panel-stressor.png --preset "Crisp Presence" --drawer open --meter 2
# Lossless: the same pixels in fewer bytes, where optipng is installed.
if command -v optipng >/dev/null; then optipng -quiet -o2 "$images"/panel*.png; fi
ls -l "$images"
