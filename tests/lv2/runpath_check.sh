#!/usr/bin/env bash
# Every ELF file under the given folders finds its libraries only inside its own bundle: each
# run path starts at $ORIGIN and stays within the innermost *.lv2, *.vst3 or *.component folder
# that holds the file (outside any bundle, within the given folder), so none leaves it or points
# into a build tree.
set -euo pipefail
fail=0
checked=0
for root in "$@"; do
  root=$(realpath -s "$root")
  while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] || continue
    checked=$((checked + 1))
    dir=$(dirname "$file")
    bundle=$root
    p=$dir
    while [ "${#p}" -gt "${#root}" ]; do
      case $p in *.lv2 | *.component | *.vst3) bundle=$p; break ;; esac
      p=$(dirname "$p")
    done
    runpath=$(readelf -d "$file" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
    [ -n "$runpath" ] || continue
    IFS=: read -ra entries <<<"$runpath:"
    [ "${#entries[@]}" -gt 0 ] || { echo "FAIL: $file: empty run path"; fail=1; }
    for entry in "${entries[@]}"; do
      case $entry in
        '$ORIGIN'* | '${ORIGIN}'*) ;;
        *) echo "FAIL: $file: run path '$entry' does not start at \$ORIGIN"; fail=1; continue ;;
      esac
      rest=${entry#\$ORIGIN}
      rest=${rest#\$\{ORIGIN\}}
      resolved=$(realpath -m -s "$dir$rest")
      case $resolved/ in
        "$bundle"/*) ;;
        *) echo "FAIL: $file: run path '$entry' leaves $bundle"; fail=1 ;;
      esac
    done
  done < <(find "$root" -type f -print0)
done
[ "$checked" -gt 0 ] || { echo "FAIL: no ELF files under $*"; exit 1; }
[ "$fail" = 0 ] || exit 1
echo "ok: the run paths of $checked ELF files stay inside their bundles"
