#!/usr/bin/env bash
# Cross-builds Velmora for 64-bit ARM Linux (aarch64) into build-arm64/ (or
# $VELMORA_ARM64_BUILD_DIR) and runs its tests under qemu-aarch64, installing first what that
# needs on Debian 12: the cross compilers, qemu's user-mode emulator, and the arm64 libraries
# through multiarch.
#   scripts/cross-arm64.sh          every target (bundle, CLI, editor, LV2, tests, benchmarks)
#                                   and every test that can run under emulation
# VELMORA_ARM64_TARGETS names the targets to build instead (CI: the engine, plug-in, framework,
# host and LV2 suites); tests of suites not built are then left out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_ARM64_BUILD_DIR:-$root/build-arm64}
targets=${VELMORA_ARM64_TARGETS:-}
jobs=$(nproc)

timed() {
  local name=$1 start=$SECONDS
  shift
  echo "== arm64: $name"
  "$@"
  echo "== arm64: $name took $((SECONDS - start)) s"
}

install() {
  # The host's own tools and libraries too: the tests use its Xvfb, lv2_validate and fonts.
  "$root/scripts/install-deps.sh" build test cross
}

configure() {
  local options=()
  # A compiler cache, where there is one, makes a second run quick.
  if command -v ccache >/dev/null; then
    options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  # Benchmarks are built with everything, not with a chosen few targets.
  [ -z "$targets" ] || options+=(-DVELMORA_BENCH=OFF)
  (cd "$root" && cmake --preset arm64 -B "$build" "${options[@]}" >/dev/null)
}

compile() {
  # shellcheck disable=SC2086
  cmake --build "$build" --parallel "$jobs" ${targets:+--target $targets}
  file -b "$build/Velmora.component/Contents/MacOS/Velmora.so" | grep -q "ARM aarch64" ||
    { echo "the bundle is not an arm64 library" >&2; exit 1; }
}

# Tests that cannot run under emulation carry labels: native-host drives an x86-64 host program
# (lv2apply, jalv, Ardour, Steinberg's VST3 validator) that would have to load the arm64 plug-in, no-emulator starts an arm64
# program by itself without the test support's emulator.
run_tests() {
  # A suite that was not built leaves a <target>_NOT_BUILT placeholder.
  (cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 900 -LE 'native-host|no-emulator' \
    -E '_NOT_BUILT$')
}

timed "installing" install
timed "configuring" configure
timed "building" compile
timed "testing under qemu-aarch64" run_tests
