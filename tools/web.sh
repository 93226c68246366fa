#!/usr/bin/env bash
# Builds the web app into build/web/ and serves it (docs/web.md).
#   bash tools/web.sh [--build] [--port N] [--lan]
# --build builds only; --port serves on another port than 8765; --lan
# serves on every address of this machine, for a phone on the same network.
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
port=8765
host=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build_only=1 ;;
    --port)
      [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] || { echo "web.sh: --port takes a number" >&2; exit 2; }
      port="$2"; shift ;;
    --lan) host=0.0.0.0 ;;
    *) echo "web.sh: unknown option $1 (--build, --port N, --lan)" >&2; exit 2 ;;
  esac
  shift
done

for tool in emcmake em++ node; do
  command -v "$tool" >/dev/null || { echo "web.sh: $tool is missing: run bash tools/install-deps.sh" >&2; exit 1; }
done
# Emscripten's own tools need Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

deps=build/web-deps
out=build/web

# The fast JSON parser is compiled into the page from its Debian source,
# the same version as the native build's package.
fetch_simdjson() {
  local version apt=$deps/apt
  version=$(dpkg-query -W -f='${Version}' libsimdjson-dev)
  [ -f "$deps/simdjson.version" ] && [ "$(cat "$deps/simdjson.version")" = "$version" ] && return
  echo "Fetching the simdjson $version source from the Debian archive"
  rm -rf "$apt" && mkdir -p "$apt/lists/partial" "$apt/parts" "$apt/source"
  # The machine's own Debian entries, for sources: no other repository.
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /debian-archive-keyring/ { sub(/Types:[ \t]*deb[ \t]*\n/, "Types: deb-src\n"); print }' \
      "$list" >"$apt/parts/$(basename "$list")"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb [^#]*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt/parts/main.list" || true
  fi
  local opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$PWD/$apt/parts"
              -o "Dir::State::Lists=$PWD/$apt/lists" -o "Dir::Cache=$PWD/$apt/cache"
              -o "Debug::NoLocking=1")
  apt-get "${opts[@]}" -qq update
  (cd "$apt/source" && apt-get "${opts[@]}" -qq source --download-only "simdjson=$version" 2>&1 |
     grep -v "unsandboxed" || true)
  local tarball
  tarball=$(ls "$apt"/source/simdjson_*.orig.tar.* 2>/dev/null | head -n1)
  [ -n "$tarball" ] || { echo "web.sh: the simdjson source could not be fetched" >&2; exit 1; }
  rm -rf "$deps/simdjson" && mkdir -p "$deps/simdjson"
  tar -xf "$tarball" -C "$deps/simdjson" --strip-components=2 --wildcards '*/singleheader/simdjson.*'
  echo "$version" >"$deps/simdjson.version"
  rm -rf "$apt"
}

mkdir -p "$deps/include"
fetch_simdjson
ln -sfn /usr/include/nlohmann "$deps/include/nlohmann"

emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAMROSA_WERROR=ON \
  -DZAMROSA_TESTS=OFF -DZAMROSA_WINDOW=OFF -DZAMROSA_WEB_DEPS="$PWD/$deps" >/dev/null
cmake --build build/web-build

rm -rf "$out" && mkdir -p "$out"
cp build/web-build/zamrosa.js build/web-build/zamrosa.wasm build/web-build/zamrosa.data "$out/"
cp web/index.html web/page.js web/manifest.webmanifest "$out/"
cp app/zamrosa.svg "$out/icon.svg"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$out/"
# The cache's name changes with every file it keeps.
version=$(cd "$out" && cat index.html page.js zamrosa.js zamrosa.wasm zamrosa.data DejaVuSans.ttf \
  manifest.webmanifest icon.svg | sha256sum | cut -c1-16)
sed "s/@ZAMROSA_VERSION@/$version/" web/sw.js >"$out/sw.js"

total=0
for f in "$out"/*; do total=$((total + $(gzip -9c "$f" | wc -c))); done
echo "Built $out/: $(du -sk "$out" | cut -f1) KB, $((total / 1024)) KB compressed (gzip -9, as a server sends it)"

[ "$build_only" -eq 1 ] && exit 0
if [ "$host" = 0.0.0.0 ]; then
  for address in $(hostname -I 2>/dev/null); do
    [[ "$address" == *:* ]] || echo "From a phone on this network: http://$address:$port/"
  done
fi
exec node tools/web-serve.mjs "$out" --port "$port" --host "$host"
