#!/usr/bin/env bash
# Sanitizer runs, in build directories beside build/:
#   fuzz  the libFuzzer targets, each fuzzed for $VELMORA_FUZZ_SECONDS (default 60) from generated
#         seeds; any finding fails;
#   asan  every test suite under ASan + UBSan;
#         both in build-asan (clang), one build whose objects serve the fuzzers and the suites;
#   tsan  the stress tests (the unit, the VST3 and CLAP plug-ins) and a velmora batch on four
#         threads under ThreadSanitizer, in build-tsan.
# VELMORA_SANITIZERS picks stages (default "fuzz asan tsan").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${VELMORA_FUZZ_SECONDS:-60}
stages=${VELMORA_SANITIZERS:-fuzz asan tsan}
jobs=$(nproc)

# clang and its sanitizer runtimes come with the test packages.
"$root/scripts/install-deps.sh" build test

# Each stage configures its preset of CMakePresets.json.
configure() {
  (cd "$root" && cmake --preset "$1" >/dev/null)
}

timed() {
  local name=$1 start=$SECONDS
  shift
  echo "== sanitizers: $name"
  "$@"
  echo "== sanitizers: $name took $((SECONDS - start)) s"
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

fuzz() {
  local dir=$root/build-asan
  configure asan
  local names=(classinfo preset properties render lv2_state vst3_state clap_state cli_value settings_json) failed=0 name
  # Tools that run during the build (the artwork generator's font stack) are not under test.
  # shellcheck disable=SC2046
  ASAN_OPTIONS=detect_leaks=0 cmake --build "$dir" --parallel "$jobs" --target $(printf 'fuzz_%s ' "${names[@]}") \
    velmora_fuzz_seeds
  rm -rf "$dir/seeds"
  "$dir/tests/fuzz/velmora_fuzz_seeds" "$dir/seeds"
  mkdir -p "$dir/findings"

  # All at once; a finding stops its fuzzer with a non-zero exit and an input in findings/.
  local pids=()
  for name in "${names[@]}"; do
    mkdir -p "$dir/corpus/$name"
    "$dir/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
      -artifact_prefix="$dir/findings/$name-" "$dir/corpus/$name" "$dir/seeds/$name" \
      >"$dir/fuzz_$name.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!names[@]}"; do
    if wait "${pids[$i]}"; then
      echo "fuzz_${names[$i]}: $(grep -m1 '^Done' "$dir/fuzz_${names[$i]}.log" || true)"
    else
      failed=1
      echo "fuzz_${names[$i]}: FINDING (log: $dir/fuzz_${names[$i]}.log)"
      tail -n 60 "$dir/fuzz_${names[$i]}.log"
    fi
  done
  return "$failed"
}

asan() {
  local dir=$root/build-asan
  mkdir -p "$dir"
  # Process-lifetime caches of system libraries (font and drawing stacks) are not our leaks, nor is
  # what libjack's metadata store (Berkeley DB) keeps when another server has just removed its files.
  printf 'leak:%s\n' libfontconfig.so libfreetype.so libpango libcairo.so libglib libgobject libharfbuzz libX11.so \
    libdb-5.3.so \
    >"$dir/lsan.supp"
  export LSAN_OPTIONS="suppressions=$dir/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  configure asan
  # Every test program but the realtime ones, which replace malloc and so cannot run beside ASan;
  # the tests of programs not built are left out of the run.
  local targets
  targets=$(ninja -C "$dir" -t targets all | sed -n 's/^\(tests\/.*_tests\): .*EXECUTABLE.*/\1/p' | grep -v 'realtime_tests$')
  # shellcheck disable=SC2086
  cmake --build "$dir" --parallel "$jobs" --target $targets
  # Debian's LV2 hosts (lv2apply, jalv, Ardour), Steinberg's VST3 validator, clap-info and Qtractor's
  # scanner are not instrumented and cannot load an instrumented plug-in (label native-host); the
  # in-process lilv, VST3 and CLAP host tests cover them here.
  (cd "$dir" && ctest --output-on-failure --parallel "$jobs" --timeout 600 -LE native-host -E '_NOT_BUILT$')
}

tsan() {
  local dir=$root/build-tsan
  configure tsan
  # Tools that run during the build (the artwork generator's font stack) are not under test.
  TSAN_OPTIONS=report_bugs=0 cmake --build "$dir" --parallel "$jobs" --target stress_tests vst3_stress_tests clap_stress_tests \
    velmora
  "$dir/tests/stress/stress_tests"
  "$dir/tests/vst3/vst3_stress_tests"
  "$dir/tests/clap/clap_stress_tests"
  # A batch of the command line: units opened, rendering and closing on four threads at once.
  local work name
  work=$(mktemp -d)
  "$dir/host/velmora" process --demo "$work/a.wav" --quiet
  for name in b c d e; do cp "$work/a.wav" "$work/$name.wav"; done
  "$dir/host/velmora" process "$work"/{a,b,c,d,e}.wav --out-dir "$work/out" -j 4 --preset "Mid Glow" --quiet
  rm -rf "$work"
}

for stage in $stages; do
  timed "$stage" "$stage"
done
