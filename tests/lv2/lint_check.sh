#!/usr/bin/env bash
# lv2lint on the LV2 bundle as users receive it: copied alone into a fresh folder, seen beside
# the system's LV2 specifications only.
#   lint_check.sh build OUT_DIR SOURCE_DIR   builds lv2lint into OUT_DIR (once)
#   lint_check.sh lint OUT_DIR LV2_BUNDLE    lints both plug-ins and their UI
# Fails on any failure lv2lint reports, and on any warning but one: the plug-in binary links the
# platform library and pugixml, which the client library it drives the unit through needs.
set -euo pipefail
mode=$1 out=$2
case $mode in
  build)
    [ -x "$out/lv2lint" ] && exit 0
    rm -rf "$out"
    bash "$3/build.sh" "$out" >/dev/null
    ;;
  lint)
    bundle=$3
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cp -rL "$bundle" "$work/"
    uris=$(sed -n 's|^<\([^>]*\)>$|\1|p' "$work/$(basename "$bundle")/manifest.ttl" | grep -v '/presets/\|/ui$')
    # shellcheck disable=SC2086
    if ! LV2_PATH="$work:/usr/lib/lv2" "$out/lv2lint" -S warn -I "$work/$(basename "$bundle")/" $uris >"$work/report" 2>&1; then
      cat "$work/report"
      echo "lint_check.sh: lv2lint failed" >&2
      exit 1
    fi
    unexpected=$(grep -E '^\s+\[(FAIL|WARN)\]' "$work/report" | grep -v '\[WARN\]  Linking$' || true)
    if [ -n "$unexpected" ]; then
      cat "$work/report"
      echo "lint_check.sh: unexpected findings:" >&2
      echo "$unexpected" >&2
      exit 1
    fi
    echo "lv2lint: $(echo $uris | wc -w) plug-ins and their UI pass"
    ;;
  *) echo "lint_check.sh: build or lint" >&2; exit 2 ;;
esac
