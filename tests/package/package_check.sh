#!/usr/bin/env bash
# The Debian package on this machine: scripts/package.sh builds it, lintian finds no error, it
# holds nothing outside its places, apt-get installs it, LV2 hosts find both plug-ins with
# LV2_PATH unset, Steinberg's validator passes /usr/lib/vst3/Velmora.vst3 (when built), clap-info
# (when built) and Qtractor's scanner load /usr/lib/clap/Velmora.clap, velmora works from
# /usr/bin (velmora live as well, on jackd's dummy driver), and removing it leaves nothing of it.
# Needs root for apt-get; run by scripts/test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt() { DEBIAN_FRONTEND=noninteractive $sudo apt-get -y -qq "$@" >/dev/null; }
fail() { echo "FAIL: $*"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"; dpkg-query -W velmora >/dev/null 2>&1 && apt purge velmora' EXIT
# A velmora installed before would make the removal check meaningless.
if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q "ok installed"; then apt purge velmora; fi

build=${VELMORA_BUILD_DIR:-$root/build}
deb=$("$root/scripts/package.sh" | tail -n 1)
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "velmora_${version}_amd64.deb" ] || fail "package file $deb"

# JACK's library as dpkg-shlibdeps names it: jackd2's, or any other that provides its ABI
# (PipeWire's JACK library does).
depends=$(dpkg-deb -f "$deb" Depends)
grep -Eq '(^|, )libjack-jackd2-0 \(>= [^)]+\) \| libjack-0\.125(,|$)' <<<"$depends" ||
  fail "Depends does not name JACK's library: $depends"

lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"

# Only the bundles, the CLAP plug-in, the link to the unit, the command, its manual page, its doc
# folder and its lintian overrides.
places='^\./usr/(bin/velmora|lib/lv2/velmora\.lv2(/.*)?|lib/vst3/Velmora\.vst3(/.*)?|lib/clap/Velmora\.(clap|component)|lib/velmora(/.*)?|share/man/man1/velmora\.1\.gz|share/doc/velmora(/.*)?|share/lintian/overrides/velmora)$'
parents='^\./usr/((bin|lib|lib/lv2|lib/vst3|lib/clap|share|share/man|share/man/man1|share/doc|share/lintian|share/lintian/overrides)/)?$'
stray=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -Ev "$places" | grep -Ev "$parents" || true)
[ -z "$stray" ] || fail "files outside the package's places: $stray"
dpkg-deb -x "$deb" "$work/unpacked"
"$root/tests/lv2/runpath_check.sh" "$work/unpacked/usr"

apt install "$deb"
files=$(dpkg -L velmora)
export HOME="$work/home"
mkdir -p "$HOME"
cd "$HOME"
unset LV2_PATH VELMORA_BUNDLE XDG_CONFIG_HOME

listed=$(timeout 30 lv2ls)
for uri in https://zambro.example/lv2/velmora/mono https://zambro.example/lv2/velmora/stereo; do
  grep -qx "$uri" <<<"$listed" || fail "lv2ls does not list $uri"
done
if [ -x "$build/vst3validator/bin/validator" ]; then
  "$root/tests/vst3/validator_check.sh" validate "$build/vst3validator" /usr/lib/vst3/Velmora.vst3 ||
    fail "the validator on /usr/lib/vst3/Velmora.vst3"
fi
if [ -x "$build/clap-info/bin/clap-info" ]; then
  "$root/tests/clap/host_check.sh" info "$build/clap-info" /usr/lib/clap/Velmora.clap >/dev/null ||
    fail "clap-info on /usr/lib/clap/Velmora.clap"
fi
scanner=/usr/lib/$(gcc -print-multiarch)/qtractor/qtractor_plugin_scan
if [ -x "$scanner" ]; then
  "$root/tests/clap/host_check.sh" scan "$scanner" /usr/lib/clap/Velmora.clap >/dev/null ||
    fail "Qtractor's scanner on /usr/lib/clap/Velmora.clap"
fi
[ "$(command -v velmora)" = /usr/bin/velmora ] || fail "velmora is not /usr/bin/velmora"
[ "$(velmora --version)" = "velmora $version" ] || fail "velmora --version says '$(velmora --version)'"
timeout 60 velmora process --demo demo.wav --quiet
[ -s demo.wav ] || fail "velmora process --demo wrote nothing"
timeout 120 velmora validate >validate.txt || { cat validate.txt; fail "velmora validate"; }
timeout 60 velmora snapshot panel.png >/dev/null
[ "$(head -c 4 panel.png | od -An -tx1 | tr -d ' \n')" = 89504e47 ] || fail "velmora snapshot wrote no PNG"
[ -f /usr/share/man/man1/velmora.1.gz ] || fail "no manual page"
# velmora live on jackd's dummy driver, headless: its ports appear and Ctrl+C ends it.
export JACK_DEFAULT_SERVER="velmora-package-check"
timeout 60 jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
timeout 15 jack_wait -w -t 10 >/dev/null 2>&1 || { cat "$work/jackd.log"; fail "jackd did not start"; }
env -u DISPLAY timeout 30 velmora live --no-editor --fresh >"$work/live.log" 2>&1 &
live_pid=$!
for _ in $(seq 100); do jack_lsp 2>/dev/null | grep -qx velmora:out_R && break; sleep 0.1; done
jack_lsp 2>/dev/null | grep -qx velmora:in_L || { cat "$work/live.log"; fail "velmora live has no ports"; }
kill -INT "$live_pid"
wait "$live_pid" || { cat "$work/live.log"; fail "velmora live did not end cleanly on Ctrl+C"; }
kill -TERM "$jackd_pid"
wait "$jackd_pid" || true
rm -rf "$HOME/.config/zambro"

apt purge velmora
dpkg-query -W velmora >/dev/null 2>&1 && fail "velmora is still known to dpkg"
while IFS= read -r path; do
  case $path in
    /usr/bin/velmora | /usr/lib/lv2/velmora.lv2* | /usr/lib/vst3/Velmora.vst3* | /usr/lib/clap/Velmora.* | /usr/lib/velmora* | /usr/share/man/man1/velmora.1.gz | /usr/share/doc/velmora* | /usr/share/lintian/overrides/velmora)
      if [ -e "$path" ] || [ -L "$path" ]; then fail "$path is left after removal"; fi ;;
  esac
done <<<"$files"
if timeout 30 lv2ls | grep -q zambro.example; then fail "lv2ls still lists Velmora"; fi
echo "ok: velmora $version packaged, installed, used and removed"
