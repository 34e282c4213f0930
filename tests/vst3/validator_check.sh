#!/bin/bash
# Steinberg's VST3 validator and moduleinfotool on the built bundle. They are a separate test
# program (GPLv3), built from the shared tools folder into the build tree, never into the product.
#
#   validator_check.sh build TOOLS_OUT SHARED_TOOLS        build them once (a ctest fixture)
#   validator_check.sh validate TOOLS_OUT BUNDLE [-e]      every test passes, nothing on stderr
#   validator_check.sh moduleinfo TOOLS_OUT BUNDLE         moduleinfo.json accepted
set -euo pipefail
mode=$1 tools=$2
case $mode in
build)
  src=$3
  if [[ -x $tools/bin/validator && -x $tools/bin/moduleinfotool ]]; then
    echo "already built: $tools/bin"
    exit 0
  fi
  [[ -f $src/build.sh ]] || { echo "no validator sources at $src" >&2; exit 1; }
  bash "$src/build.sh" "$tools"
  ;;
validate)
  bundle=$3
  shift 3
  out=$(mktemp) err=$(mktemp)
  trap 'rm -f "$out" "$err"' EXIT
  status=0
  "$tools/bin/validator" "$@" "$bundle" > "$out" 2> "$err" || status=$?
  summary=$(grep -E '^Result: [0-9]+ tests passed, [0-9]+ tests failed' "$out" | tail -n1 || true)
  stderr_lines=$(wc -l < "$err")
  echo "validator $*: ${summary:-no summary}; exit status $status; $stderr_lines stderr lines"
  grep -E '^(ERROR|\[XXXXXXX Failed\])' "$out" || true
  [[ $status -eq 0 && $summary =~ ' 0 tests failed' && $stderr_lines -eq 0 ]] || {
    cat "$err" >&2
    exit 1
  }
  ;;
moduleinfo)
  "$tools/bin/moduleinfotool" -validate -path "$3"
  echo "moduleinfo.json accepted"
  ;;
*)
  echo "unknown mode $mode" >&2
  exit 2
  ;;
esac
