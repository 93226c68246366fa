#!/usr/bin/env bash
# Cold start of `zamrosa --headless` to its first frame, and its peak memory,
# each beside two baselines run the same way in the same run:
#   zamrosa --help   the same binary loaded and its options parsed, no scene read
#   true             a process and nothing else
# The start includes HeadlessHost's check of every scene file (prepare_all).
#
#   bench/process.sh [ZAMROSA_BINARY]     (default: build/bench/zamrosa)
#   RUNS=500 CPU=3 bench/process.sh       (runs per command; pin to one CPU)
#
# Uses hyperfine when it is installed (NO_HYPERFINE=1 to skip it), else a
# loop timed with date +%s%N.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/bench/zamrosa}
runs=${RUNS:-300}
pin=()
if [[ -n "${CPU:-}" ]]; then pin=(taskset -c "$CPU"); fi

if [[ ! -x "$bin" ]]; then
  echo "process.sh: $bin is not built (cmake --preset bench && cmake --build --preset bench)" >&2
  exit 2
fi
truebin=$(type -P true)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script=$work/frames1.script
printf 'frames 1\n' >"$script"

# The app must start and run its frame, or the figures mean nothing.
"$bin" --headless --script "$script" >/dev/null

echo "== start to first frame ($runs runs each)"
if [[ -z "${NO_HYPERFINE:-}" ]] && command -v hyperfine >/dev/null; then
  # -N: no shell between hyperfine and the process, so none is counted.
  "${pin[@]}" hyperfine -N --warmup 10 --runs "$runs" --style basic \
    --export-json "$work/start.json" \
    -n headless "$bin --headless --script $script" \
    -n help "$bin --help" \
    -n true "$truebin" >/dev/null
  python3 - "$work/start.json" <<'EOF'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
app = results["headless"]
for name, r in results.items():
    print(f"{name:9s} mean {r['mean'] * 1e3:7.2f} ms  median {r['median'] * 1e3:7.2f} ms  "
          f"min {r['min'] * 1e3:7.2f} ms  sd {r['stddev'] * 1e3:5.2f} ms  "
          f"headless/this {app['median'] / r['median']:6.2f}")
EOF
else
  time_runs() {
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < runs; i++)); do "$@" >/dev/null; done
    end=$(date +%s%N)
    echo $(((end - start) / runs))
  }
  headless_ns=$(time_runs "${pin[@]}" "$bin" --headless --script "$script")
  help_ns=$(time_runs "${pin[@]}" "$bin" --help)
  true_ns=$(time_runs "${pin[@]}" "$truebin")
  for row in "headless $headless_ns" "help $help_ns" "true $true_ns"; do
    set -- $row
    awk -v n="$1" -v t="$2" -v a="$headless_ns" \
      'BEGIN { printf "%-9s mean %7.2f ms  headless/this %6.2f\n", n, t / 1e6, a / t }'
  done
  echo "(mean over the loop, including the shell's fork and exec; hyperfine is more exact)"
fi

echo "== peak memory (maximum resident set size)"
peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
headless_kb=$(peak "$bin" --headless --script "$script")
help_kb=$(peak "$bin" --help)
true_kb=$(peak "$truebin")
for row in "headless $headless_kb" "help $help_kb" "true $true_kb"; do
  set -- $row
  awk -v n="$1" -v k="$2" -v a="$headless_kb" \
    'BEGIN { printf "%-9s %7.2f MB  headless/this %5.2f\n", n, k / 1024, a / k }'
done
