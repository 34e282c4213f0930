#!/usr/bin/env bash
# Installs what building, running and testing Velmora needs on Debian 12.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libbenchmark-dev
  libcairo2-dev libpango1.0-dev libfontconfig-dev libx11-dev libxi-dev
  libcurl4-openssl-dev nlohmann-json3-dev libsndfile1-dev libpugixml-dev libcli11-dev
  fonts-lato fonts-league-spartan
  clang libclang-rt-14-dev llvm clang-format
  xvfb xdotool imagemagick
  lv2-dev liblilv-dev lilv-utils sordi jalv jackd2 ardour
  # suil's wrapper that puts an X11 UI into jalv.qt5's window
  libqt5x11extras5
  # velmora live, a JACK client (and jackd2 above runs its tests on the dummy driver)
  libjack-jackd2-dev
  # the Debian package: CPack's dependency list, its changelog check, lintian
  dpkg-dev file lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
