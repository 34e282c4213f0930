#!/bin/bash
# Velmora.clap in programs that load CLAP plug-ins as hosts do: clap-info (MIT, built from the
# shared tools folder into the build tree) and Qtractor's plug-in scanner.
#
#   host_check.sh build TOOLS_OUT SHARED_TOOLS    build clap-info once (a ctest fixture)
#   host_check.sh info TOOLS_OUT FILE             clap-info loads it and lists it, with no error
#   host_check.sh alone TOOLS_OUT FILE            the same, copied alone with its unit into a fresh folder
#   host_check.sh scan SCANNER FILE               Qtractor's scanner loads it
set -euo pipefail
mode=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
# clap-info's JSON for the file: the descriptor, ports, parameters and the extensions found.
inspect() {
  local info=$1 file=$2 out err status=0
  out=$(mktemp) err=$(mktemp)
  "$info" "$file" > "$out" 2> "$err" || status=$?
  cat "$out"
  [[ $status -eq 0 ]] || fail "clap-info exited with $status: $(cat "$err")"
  [[ ! -s $err ]] || fail "clap-info wrote to stderr: $(cat "$err")"
  python3 - "$out" <<'PY' || fail "clap-info's report"
import json, sys
report = json.load(open(sys.argv[1]))
text = json.dumps(report)
assert "error" not in text.lower(), "an error in the report"
plugins = report["plugins"] if "plugins" in report else report
assert "com.zambro.velmora" in text, "the plug-in is not listed"
for ext in ("clap.audio-ports", "clap.params", "clap.state", "clap.latency", "clap.tail", "clap.gui"):
    assert ext in text, ext + " is not found"
PY
  rm -f "$out" "$err"
}
case $mode in
build)
  tools=$2 src=$3
  [[ -x $tools/bin/clap-info ]] && { echo "already built: $tools/bin/clap-info"; exit 0; }
  [[ -f $src/build.sh ]] || fail "no clap-info sources at $src"
  bash "$src/build.sh" "$tools"
  ;;
info)
  unset VELMORA_BUNDLE
  inspect "$2/bin/clap-info" "$3"
  ;;
alone)
  unset VELMORA_BUNDLE
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
  # What an install puts in the folder: the file and the unit's bundle beside it, links followed.
  cp "$3" "$dir/"
  cp -RL "$(dirname "$3")/Velmora.component" "$dir/"
  inspect "$2/bin/clap-info" "$dir/$(basename "$3")" > /dev/null
  echo "loaded alone from $dir"
  ;;
scan)
  scanner=$2 file=$3
  [[ -x $scanner ]] || fail "no Qtractor scanner at $scanner (apt-get install qtractor)"
  unset VELMORA_BUNDLE
  line=$(echo "CLAP:$file" | QT_QPA_PLATFORM=offscreen "$scanner" 2>/dev/null)
  echo "$line"
  [[ $line == "CLAP|Velmora|2:2|"*"|$file|"* ]] || fail "Qtractor's scanner did not load $file"
  ;;
*) fail "unknown mode $mode" ;;
esac
