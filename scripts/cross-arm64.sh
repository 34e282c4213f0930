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

# The arm64 builds of the libraries scripts/install-deps.sh installs for the host.
arm64_libraries=(
  libgtest-dev libbenchmark-dev
  libcairo2-dev libpango1.0-dev libfontconfig-dev libx11-dev libxi-dev
  libcurl4-openssl-dev libsndfile1-dev libpugixml-dev liblilv-dev lv2-dev
  # velmora live, a JACK client
  libjack-jackd2-dev
)

timed() {
  local name=$1 start=$SECONDS
  shift
  echo "== arm64: $name"
  "$@"
  echo "== arm64: $name took $((SECONDS - start)) s"
}

install() {
  # The host's own tools and libraries: the tests use its Xvfb, lv2_validate and fonts.
  "$root/scripts/install-deps.sh"
  local sudo="" missing=() p
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  dpkg --print-foreign-architectures | grep -qx arm64 || $sudo dpkg --add-architecture arm64
  for p in g++-aarch64-linux-gnu qemu-user file "${arm64_libraries[@]/%/:arm64}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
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
