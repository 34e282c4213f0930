#!/usr/bin/env bash
# The manual page names every command and every option of the command line, so that none is
# added without its description.
set -euo pipefail
velmora=$1 page=$2
fail=0

help_of() { "$velmora" "$@" --help; }
commands_of() { help_of "$@" | sed -n '/^Subcommands:/,$p' | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'; }
options_of() { help_of "$@" | sed -n '/^Options:/,/^Subcommands:/p' | grep -o -- '--[a-z][a-z-]*' | sort -u; }

visit() {  # command words
  local option sub subs
  for option in $(options_of "$@"); do
    grep -qF -- "${option//-/\\-}" "$page" || { echo "FAIL: velmora $* $option is not in $page"; fail=1; }
  done
  subs=$(commands_of "$@")
  if [ -z "$subs" ] && [ $# -gt 0 ]; then
    grep -qE "^\.SS \"?$*( |\"|$)" "$page" || { echo "FAIL: velmora $* has no section in $page"; fail=1; }
  fi
  for sub in $subs; do visit "$@" "$sub"; done
}

visit
[ "$fail" = 0 ] || exit 1
echo "ok: $page describes every command and option"
