# shellcheck shell=bash
# Sourced by the checks that run real hosts: a scratch folder ($work) and the processes
# started for the check ($pids), both gone when the check ends, however it ends.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# A step that fails outside the check's own messages still says which it was.
trap 'echo "FAIL: ${0##*/} line $LINENO: $BASH_COMMAND (status $?)"' ERR

# $work/lv2 holding only a link to the LV2 bundle under test.
link_bundle() {  # velmora.lv2 folder
  mkdir -p "$work/lv2"
  ln -s "$1" "$work/lv2/velmora.lv2"
}

# HOME and the XDG folders inside $work, so nothing of the user's is read or written.
private_home() {
  mkdir -p "$work/home"
  export HOME="$work/home"
  export XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
  export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/home"
}
