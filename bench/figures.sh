#!/usr/bin/env bash
# Every figure of docs/performance.md in one run: the benchmarks (frames,
# the ad burst, preparing level1, the scene change, allocations), each beside
# its baseline, the whole-process start and peak memory, the instruction
# counts under callgrind, and the drawn frame against its SDL floor (under
# Xvfb; WINDOW=0 skips it).
#
#   cmake --preset bench && cmake --build --preset bench
#   CPU=14 bench/figures.sh [BUILD_DIR]      (default build/bench; CPU pins it)
#
# REPS sets the benchmark repetitions (default 10); medians are reported.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
reps=${REPS:-10}
pin=()
if [[ -n "${CPU:-}" ]]; then pin=(taskset -c "$CPU"); fi

echo "== machine"
echo "cpus: $(nproc); $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')"
echo "compiler: $(c++ --version | head -1)"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== benchmarks (median of $reps)"
"${pin[@]}" "$build/bench/zamrosa_bench" --benchmark_repetitions="$reps" \
  --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true 2>&1 |
  grep -E '^(BM_|Benchmark|-)' | grep -vE '_(mean|stddev|cv) '

CPU=${CPU:-} "$root/bench/process.sh" "$build/zamrosa"

"$root/bench/instructions.sh" "$build"

if [[ "${WINDOW:-1}" != 0 ]]; then
  # Not pinned: the app, its X server and the clicks would share one CPU.
  python3 "$root/bench/window.py" --build "$build"
fi
