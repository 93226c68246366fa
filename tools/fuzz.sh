#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset), replays every input kept in
# tests/fuzz/regressions/ (each must pass), then runs each fuzzer on a copy of
# its seed corpus, so that the repository is left as it was: the scene and
# script fuzzers for FUZZ_SECONDS each (30 by default), the preferences one,
# whose reader is small, for FUZZ_PREFS_SECONDS (a third of that, at least 5).
# Prints what each run covered; exits non-zero on any crash, leak, time-out
# or finding of a fuzzer's own checks. Inputs that failed, and the failing
# run's log, are kept in build/fuzz/findings/FUZZER/ for a look, and named.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-30}"
third=$((seconds / 3))
prefs_seconds="${FUZZ_PREFS_SECONDS:-$((third > 5 ? third : 5))}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work="$(mktemp -d "${TMPDIR:-/tmp}/zamrosa-fuzz.XXXXXX")"
# The preferences fuzzer fsyncs every write: in memory where it can be.
shm="$work"
[ -d /dev/shm ] && [ -w /dev/shm ] && shm="$(mktemp -d /dev/shm/zamrosa-fuzz.XXXXXX)"
trap 'rm -rf "$work" "$shm"' EXIT
export ZAMROSA_FUZZ_PREFS_DIR="$shm"
# The fuzzers write their fixture folders here.
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
findings="build/fuzz/findings"

common=(-rss_limit_mb=2048 -timeout=10)
status=0
for name in fuzz_scene fuzz_script fuzz_prefs; do
  bin="build/fuzz/tests/fuzz/$name"
  kind="${name#fuzz_}"
  time="$seconds"
  case "$kind" in
    scene) max_len=65536 ;;  # a few lessons' worth of scene file
    script) max_len=4096 ;;  # a hundred-odd script lines
    prefs)
      max_len=4096 # every key the app stores, many times over
      time="$prefs_seconds"
      ;;
  esac

  echo "== $name: regressions"
  shopt -s nullglob
  kept=(tests/fuzz/regressions/"$name"/*)
  shopt -u nullglob
  if [ "${#kept[@]}" -gt 0 ]; then
    if "$bin" "${common[@]}" "${kept[@]}" >"$work/$name-regressions.log" 2>&1; then
      echo "   ${#kept[@]} kept inputs pass"
    else
      echo "   FAILED: a kept input fails again"
      tail -n 40 "$work/$name-regressions.log" || true
      status=1
    fi
  fi

  echo "== $name: ${time} s"
  cp -r "tests/fuzz/corpus/$kind" "$work/corpus-$kind"
  mkdir -p "$work/artifacts-$name"
  if "$bin" "${common[@]}" -max_total_time="$time" -max_len="$max_len" \
    -dict="tests/fuzz/corpus/$kind.dict" -print_final_stats=1 \
    -artifact_prefix="$work/artifacts-$name/" "$work/corpus-$kind" >"$work/$name.log" 2>&1; then
    outcome="no findings"
  else
    outcome="FAILED"
    status=1
  fi
  # A failing input is copied out first: the work folder goes at exit, and a
  # fuzzer that fails on a seed leaves none of the status lines read below.
  if [ "$outcome" = FAILED ]; then
    mkdir -p "$findings/$name"
    cp "$work/$name.log" "$findings/$name/$name.log"
    shopt -s nullglob
    failing=("$work/artifacts-$name"/*)
    shopt -u nullglob
    [ "${#failing[@]}" -gt 0 ] && cp "${failing[@]}" "$findings/$name/"
  fi
  # libFuzzer's status lines from the seeds and at the end: edges (cov) and
  # features (ft) of the code reached, and the corpus grown. Each may be
  # missing (a failure on a seed, a run cut short): say so and go on.
  seeds_line=$(grep -E '^#[0-9]+.*INITED' "$work/$name.log" | head -n 1 || true)
  end_line=$(grep -E '^#[0-9]+' "$work/$name.log" | tail -n 1 || true)
  echo "   seeds: ${seeds_line:-(not all seeds ran)}"
  echo "   end:   ${end_line:-(none)}"
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' \
    "$work/$name.log" | sed -e 's/^stat::/   /' || true
  echo "   $outcome"
  if [ "$outcome" = FAILED ]; then
    grep -B 5 -A 40 -E 'ERROR:|runtime error|: finding:|terminate|deadly signal' \
      "$work/$name.log" | head -n 80 || true
    if [ "${#failing[@]}" -gt 0 ]; then
      for f in "${failing[@]}"; do echo "   failing input kept: $findings/$name/$(basename "$f")"; done
    else
      echo "   the fuzzer wrote no failing input; its log is kept: $findings/$name/$name.log"
    fi
  fi
done

[ "$status" -eq 0 ] && echo "fuzz: no findings" || echo "fuzz: FAILED"
exit "$status"
