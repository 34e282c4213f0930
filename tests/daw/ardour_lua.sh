# Sourced by the headless Ardour checks: runs one of this folder's Lua scripts in ardour7-lua.
# ardour7-lua reads commands from its input when the script ends early: give it none. Prints
# the checks, or Ardour's whole output when the last line is not there.
#   run_lua SECONDS SCRIPT LAST_LINE ARGUMENTS...    (needs $here and $work)
run_lua() {
  local seconds=$1 script=$2 last=$3 log="$work/${2%.lua}.log"
  shift 3
  timeout -k 5 "$seconds" ardour7-lua "$here/$script" "$@" </dev/null >"$log" 2>&1 || true
  if grep -qx "$last" "$log"; then
    grep -E '^(ok|FAIL): ' "$log" || true
  else
    echo "FAIL: ardour7-lua $script failed a check or did not finish"
    cat "$log"
    exit 1
  fi
}
