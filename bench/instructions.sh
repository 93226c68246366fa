#!/usr/bin/env bash
# Instructions per step, counted by valgrind's callgrind: the level1 frame
# with all keys and with none, an empty scene's frame and the floor, then
# preparing level1 against reading its file. Only zamrosa_measured() is
# collected (bench/instructions.cpp), so set-up is not counted. These figures
# do not move with the machine's load, unlike the timings.
#
#   cmake --preset bench && cmake --build --preset bench
#   bench/instructions.sh [BUILD_DIR]     (default build/bench)
#
# FRAMES sets the frames counted per frame scenario (default 2000).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
bin=$build/bench/zamrosa_instructions
frames=${FRAMES:-2000}
preparations=${PREPARATIONS:-5}
if [[ ! -x "$bin" ]]; then
  echo "instructions.sh: $bin is not built (cmake --preset bench && cmake --build --preset bench)" >&2
  exit 2
fi
command -v valgrind >/dev/null || { echo "instructions.sh: valgrind is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions collected inside zamrosa_measured over `count` steps.
count() {
  local scenario=$1 steps=$2
  valgrind --tool=callgrind --toggle-collect=zamrosa_measured \
    --callgrind-out-file="$work/$scenario.out" "$bin" "$scenario" "$steps" 2>"$work/$scenario.log" ||
    { cat "$work/$scenario.log" >&2; exit 1; }
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/$scenario.log"
}

echo "== instructions (valgrind --tool=callgrind, $(valgrind --version))"
floor=
for scenario in floor level1 level1-nokeys empty; do
  total=$(count "$scenario" "$frames")
  per=$(awk -v t="$total" -v n="$frames" 'BEGIN { printf "%.0f", t / n }')
  [[ $scenario == floor ]] && floor=$per
  awk -v s="$scenario" -v p="$per" -v f="$floor" \
    'BEGIN { printf "%-16s %9d instructions a frame  %6.1fx the floor\n", s, p, p / f }'
done
read_total=$(count read-level1 "$preparations")
prepare_total=$(count prepare-level1 "$preparations")
awk -v r="$read_total" -v p="$prepare_total" -v n="$preparations" 'BEGIN {
  printf "%-16s %9d instructions\n", "read-level1", r / n
  printf "%-16s %9d instructions  %6.1fx reading the file\n", "prepare-level1", p / n, p / r }'
