#!/usr/bin/env bash
# Installs what Velmora needs on Debian 12, by purpose (scripts/packages.sh):
#   scripts/install-deps.sh [build] [test] [package] [cross] [bench]
# Without arguments: build, test and package, everything the test command needs on this machine.
# Installs only what is missing; the arm64 libraries come through multiarch.
# VELMORA_APT_UNSAFE_IO=1 lets dpkg skip its syncs while unpacking, for a machine that is thrown
# away after the run (CI): installing the test packages took 206 s with them and 91 s without.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=packages.sh
. "$root/scripts/packages.sh"
purposes=("$@")
[ ${#purposes[@]} -gt 0 ] || purposes=(build test package)

wanted=()
for purpose in "${purposes[@]}"; do
  case $purpose in
    build) wanted+=("${packages_build[@]}") ;;
    test) wanted+=("${packages_test[@]}") ;;
    package) wanted+=("${packages_package[@]}") ;;
    cross) wanted+=("${packages_cross[@]}" "${packages_cross_arm64[@]/%/:arm64}") ;;
    bench) wanted+=("${packages_bench[@]}") ;;
    *) echo "install-deps.sh: no such purpose: $purpose (build, test, package, cross, bench)" >&2; exit 2 ;;
  esac
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
case " ${purposes[*]} " in
  *" cross "*) dpkg --print-foreign-architectures | grep -qx arm64 || $sudo dpkg --add-architecture arm64 ;;
esac

missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps.sh: installing ${#missing[@]} packages for: ${purposes[*]}"
$sudo apt-get update -qq
options=()
[ "${VELMORA_APT_UNSAFE_IO:-}" != 1 ] || options+=(-o Dpkg::Options::=--force-unsafe-io)
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${options[@]}" "${missing[@]}" >/dev/null
