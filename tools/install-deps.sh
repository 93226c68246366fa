#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing, and
# only once: apt-get update runs when something has to be installed.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config python3            # build
  nlohmann-json3-dev libcli11-dev                     # scene and preferences files; the command line
  libsimdjson-dev                                     # reading scene files fast
  libgtest-dev libgmock-dev libbenchmark-dev          # tests and benchmarks
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core  # the window host
  librsvg2-dev                                        # a drawing's bounds, for zamrosa check
  xvfb xdotool imagemagick                            # window tests under a virtual display
  clang libclang-rt-14-dev valgrind                   # fuzzing and memory checks
  default-jdk-headless                                # the JNI layer's Java classes and its JVM tests
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
