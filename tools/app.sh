#!/usr/bin/env bash
# Installs what is missing, builds, and runs the app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
if grep -q 'ZAMROSA_WINDOW:BOOL=ON' build/default/CMakeCache.txt; then
  exec ./build/default/zamrosa "$@"
fi
# Without the window host the app runs headless on the demo script.
exec ./build/default/zamrosa --headless --script tools/demo.script "$@"
