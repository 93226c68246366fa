#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing, and
# only once: apt-get update runs when something has to be installed.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config python3            # build
  nlohmann-json3-dev libcli11-dev                     # scene and preferences files; the command line
  libsimdjson-dev                                     # reading scene files fast
  libzip-dev                                          # content read from a package (a zip)
  libgtest-dev libgmock-dev libbenchmark-dev          # tests and benchmarks
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core  # the window host
  librsvg2-dev                                        # a drawing's bounds, for zamrosa check
  xvfb xdotool imagemagick                            # window tests under a virtual display
  clang libclang-rt-14-dev valgrind                   # fuzzing and memory checks
  default-jdk-headless                                # the JNI layer's Java classes and its JVM tests
  aapt zipalign apksigner android-framework-res       # the Android package test (tools/android-package.sh)
  emscripten chromium nodejs                          # the web build (tools/web.sh) and its tests in a browser
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web tests drive Chromium with puppeteer-core from the npm registry
# (it downloads no browser), into tests/web/node_modules.
web_tests="$(dirname "$0")/../tests/web"
if [ ! -f "$web_tests/node_modules/puppeteer-core/package.json" ]; then
  echo "Installing puppeteer-core into tests/web"
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
