#!/usr/bin/env bash
# Installs, builds and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
# Installing as users do: into ~/.lv2 and ~/.local without root, then the Debian package with
# apt-get (root), each checked and removed again.
"$root/tests/install/user_install_check.sh"
"$root/tests/package/package_check.sh"
# Fuzzers, ASan+UBSan and ThreadSanitizer runs, each in its own build directory.
"$root/scripts/sanitizers.sh"
# The arm64 cross-build and its tests under qemu-aarch64 (scripts/cross-arm64.sh builds and
# tests everything; here the engine, plug-in, framework, host, LV2 and VST3 suites, to keep CI short).
VELMORA_ARM64_TARGETS=${VELMORA_ARM64_TARGETS-engine_tests plugin_tests framework_tests host_tests lv2_tests vst3_tests} \
  "$root/scripts/cross-arm64.sh"
