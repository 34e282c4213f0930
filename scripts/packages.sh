# What Velmora needs from Debian 12, one list per purpose. Sourced by the install scripts.

# Building and running the product: the bundle, the velmora command and the plug-ins.
packages_build=(
  cmake ninja-build g++ pkg-config
  libcairo2-dev libpango1.0-dev libfontconfig-dev libx11-dev libxi-dev
  libcurl4-openssl-dev nlohmann-json3-dev libsndfile1-dev libpugixml-dev libcli11-dev lv2-dev
  fonts-lato fonts-league-spartan
  # velmora live, a JACK client
  libjack-jackd2-dev
)

# Testing: the suites and benchmarks, the sanitizer and fuzz builds (clang), the display, the
# LV2 hosts and Ardour the tests drive, and the source format check.
packages_test=(
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm clang-format
  # the format check lists the sources with git ls-files (a tarball has no git)
  git
  xvfb xdotool imagemagick
  # xwininfo: the GUI host checks find the editor inside the host's window with it
  x11-utils
  # jackd2: jalv's server, and the dummy driver velmora live's tests run on (with jack_thru)
  liblilv-dev lilv-utils sordi jalv jackd2 ardour
  # lv2lint, built by the LV2 tests from the shared tools
  meson libelf-dev
  # suil's wrapper that puts an X11 UI into jalv.qt5's window
  libqt5x11extras5
  # clap-info, built by the CLAP tests from the shared tools
  libjsoncpp-dev
  # Qtractor's plug-in scanner, which the CLAP tests load Velmora.clap with
  qtractor
  # the per-call instruction counts and their test (scripts/percall-instructions.sh), and
  # scripts/engine-instructions.sh
  valgrind
)

# Benchmarks run by hand: third-party LV2 effects timed beside Velmora
# (scripts/lv2-side-by-side.sh).
packages_bench=(x42-plugins calf-plugins lsp-plugins-lv2)

# Packaging and linting: CPack's dependency list, the changelog check, lintian.
packages_package=(dpkg-dev file lintian)

# Cross building for arm64 and testing under emulation: the cross compiler, qemu's user-mode
# emulator, and the arm64 builds of the libraries the build and the tests link.
packages_cross=(g++-aarch64-linux-gnu qemu-user file)
packages_cross_arm64=(
  libgtest-dev libbenchmark-dev
  libcairo2-dev libpango1.0-dev libfontconfig-dev libx11-dev libxi-dev
  libcurl4-openssl-dev libsndfile1-dev libpugixml-dev liblilv-dev lv2-dev
  libjack-jackd2-dev
)
