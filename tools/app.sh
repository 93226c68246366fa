#!/usr/bin/env bash
# Installs what the app needs that is missing, builds the app alone (not the
# tests), and runs it: in its window, or headless on the demo script where
# there is no window to open. Arguments go to the command.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "==> Packages the app needs (tools/install-deps.sh app)"
bash tools/install-deps.sh app

echo "==> Configuring build/default"
cmake --preset default --log-level=WARNING >/dev/null
echo "==> Building the app (target app)"
cmake --build --preset default --target app

zamrosa=./build/default/zamrosa
if ! grep -q 'ZAMROSA_WINDOW:BOOL=ON' build/default/CMakeCache.txt; then
  echo "==> This build has no window host: the demo script, headless"
  exec "$zamrosa" --headless --script tools/demo.script "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<EOF
No display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
  The app without a window, on the demo script:
    $zamrosa --headless --script tools/demo.script
  The window, on a desktop: run this script there, or log in with ssh -X.
  The window on a virtual display (packages xvfb and xauth):
    xvfb-run -a $zamrosa
EOF
  exit 1
fi
echo "==> Starting $zamrosa"
exec "$zamrosa" "$@"
