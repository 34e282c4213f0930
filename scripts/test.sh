#!/usr/bin/env bash
# Installs, builds and runs every test, and ends with a table of the time each stage took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
times=()

stage() {
  local name=$1 start=$SECONDS
  shift
  echo "== test.sh: $name"
  "$@"
  times+=("$(printf '%-34s %5d s' "$name" $((SECONDS - start)))")
  echo "== test.sh: $name took $((SECONDS - start)) s"
}

# The suites run once, under ASan and UBSan (the asan stage below). The g++ build the product ships
# from builds only the native checks (tests/CMakeLists.txt says which); the suites it leaves unbuilt
# are listed as NAME_NOT_BUILT and left out here.
build_native_checks() {
  (cd "$root" && cmake --preset default -B "$build" >/dev/null)
  cmake --build "$build" --parallel "$(nproc)" --target native_checks
}
run_ctest() { (cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600 -E '_NOT_BUILT$'); }
# Installing as users do: into ~/.lv2 and ~/.local without root, then the Debian package with
# apt-get (root), each checked and removed again.
install_checks() {
  "$root/tests/install/user_install_check.sh"
  "$root/tests/package/package_check.sh"
}

# On a fresh machine the packages for testing, packaging and cross building take minutes to
# install: they arrive while the product builds, which needs only the build list.
stage "install (build)" "$root/scripts/install-deps.sh" build
installLog=$(mktemp)
"$root/scripts/install-deps.sh" build test package cross >"$installLog" 2>&1 &
installing=$!
build_product() {
  (cd "$root" && cmake --preset product -B "$build" >/dev/null)
  cmake --build "$build" --parallel "$(nproc)"
}
await_install() {
  local status=0
  wait "$installing" || status=$?
  cat "$installLog"
  rm -f "$installLog"
  return "$status"
}
stage "build the product (installing beside it)" build_product
stage "install (test, package, cross): the rest" await_install
stage "build the native checks" build_native_checks
stage "ctest (native checks)" run_ctest
stage "user install and package checks" install_checks
# Fuzzers and every suite under ASan+UBSan (one clang build), then ThreadSanitizer.
for sanitizer in fuzz asan tsan; do
  stage "$sanitizer" env VELMORA_SANITIZERS=$sanitizer "$root/scripts/sanitizers.sh"
done
# The arm64 cross-build and its tests under qemu-aarch64 (scripts/cross-arm64.sh builds and
# tests everything; here the engine, plug-in, framework, host, LV2 and VST3 suites, to keep CI short).
stage "arm64 (install, build, qemu tests)" env \
  VELMORA_ARM64_TARGETS="${VELMORA_ARM64_TARGETS-engine_tests plugin_tests framework_tests host_tests lv2_tests vst3_tests}" \
  "$root/scripts/cross-arm64.sh"

echo "== test.sh: every stage passed in $SECONDS s"
printf '   %s\n' "${times[@]}"
