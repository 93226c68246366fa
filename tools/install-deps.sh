#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing:
#
#   tools/install-deps.sh app    what building and running the app needs
#   tools/install-deps.sh test   that, and what the tests, fuzzers, benchmarks
#                                and other builds need (the default)
#
# apt-get update runs only when something has to be installed.
set -euo pipefail

# Building the app and running it in its window.
app_packages=(
  cmake ninja-build g++ pkg-config                    # the build (CMake presets, Ninja)
  make                                                # a plain `cmake -S . -B DIR` build's default generator
  nlohmann-json3-dev libcli11-dev                     # scene and preferences files; the command line
  libsimdjson-dev                                     # reading scene files fast
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core  # the window host
  librsvg2-dev                                        # a drawing's bounds, for zamrosa check
  libzip-dev                                          # content read from a package (a zip)
)

# Everything else: one package or a few to a line, with why.
test_packages=(
  python3                                             # the content generator and the test drivers
  libgtest-dev libgmock-dev libbenchmark-dev          # tests and benchmarks
  xvfb xauth xdotool imagemagick                      # window tests under a virtual display (xvfb-run needs xauth)
  desktop-file-utils                                  # the installed desktop entry, validated
  clang libclang-rt-14-dev valgrind                   # fuzzing and memory checks
  default-jdk-headless                                # the JNI layer's Java classes, --java jvm and its tests
  aapt zipalign apksigner android-framework-res       # the Android package test (tools/android-package.sh)
)

groups=("${@:-test}")
packages=()
for group in "${groups[@]}"; do
  case "$group" in
    app) packages+=("${app_packages[@]}") ;;
    test) packages+=("${app_packages[@]}" "${test_packages[@]}") ;;
    *)
      echo "install-deps.sh: unknown group '$group' (app or test)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
# The same package named by two groups is installed once.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "install-deps.sh: installing packages needs root, and sudo is not installed;" \
      "as root run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Not running as root: installing through sudo, which may ask for your password."
  sudo=(sudo)
fi
echo "Missing for ${groups[*]}: ${#missing[@]} packages (${missing[*]}), with what they need."
echo "Updating the package lists (apt-get update)..."
"${sudo[@]}" apt-get update -qq
# apt-get's own lines show the progress: each download, unpack and set-up.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  "${missing[@]}"
