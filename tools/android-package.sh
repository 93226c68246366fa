#!/usr/bin/env bash
# Packages the Android app without its code: the manifest and resources
# linked against the framework's resources (aapt2), the content in the
# package's assets/ as scenes/ and assets/, aligned (zipalign) and signed
# with a debug key made for this run and thrown away (apksigner), then
# verified. What it proves: everything but the code is packable. The code
# (libzamrosa.so, the classes) needs the Android SDK and NDK (docs/android.md).
#
#   bash tools/android-package.sh OUT.apk
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: bash tools/android-package.sh OUT.apk" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "$1")"
framework="${ZAMROSA_FRAMEWORK_RES:-/usr/share/android-framework-res/framework-res.apk}"
for tool in aapt2 zipalign apksigner keytool; do
  command -v "$tool" >/dev/null || {
    echo "android-package: $tool is missing (bash tools/install-deps.sh installs it)" >&2
    exit 1
  }
done
[ -f "$framework" ] || {
  echo "android-package: no framework resources at $framework (package android-framework-res)" >&2
  exit 1
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
app="$root/android/app/src/main"

# Resources compiled, then linked with the manifest and the content.
aapt2 compile --dir "$app/res" -o "$work/res.zip"
mkdir -p "$work/assets"
cp -R "$root/scenes" "$work/assets/scenes"
cp -R "$root/assets" "$work/assets/assets"
aapt2 link -I "$framework" --manifest "$app/AndroidManifest.xml" -A "$work/assets" \
  -o "$work/unaligned.apk" "$work/res.zip"
zipalign -f -p 4 "$work/unaligned.apk" "$work/aligned.apk"

# A throwaway debug key, never kept: made here, used once, removed with $work.
password="$(head -c 24 /dev/urandom | base64 | tr -d '/+=')"
keytool -genkeypair -keystore "$work/debug.p12" -storetype PKCS12 -alias debug \
  -keyalg RSA -keysize 2048 -validity 2 -dname "CN=Zamrosa debug" \
  -storepass "$password" -keypass "$password" >/dev/null 2>&1
apksigner sign --ks "$work/debug.p12" --ks-key-alias debug --ks-pass "pass:$password" \
  --out "$out" "$work/aligned.apk"
apksigner verify "$out"
zipalign -c -p 4 "$out"
echo "android-package: $out (manifest, resources, content; no code), aligned, signed, verified"
