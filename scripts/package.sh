#!/usr/bin/env bash
# Builds the Debian package velmora_<version>_amd64.deb with CPack into build/package/ (or
# $VELMORA_BUILD_DIR/package) and prints its path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" build package
"$root/scripts/build.sh" --shipped
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
# A release is described in the package's changelog before it is packaged.
logged=$(dpkg-parsechangelog -l "$root/packaging/changelog" -S Version)
if [ "$logged" != "$version" ]; then
  echo "package.sh: packaging/changelog describes $logged, not $version: add an entry first" >&2
  exit 1
fi
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
echo "$build/package/velmora_${version}_$(dpkg --print-architecture).deb"
