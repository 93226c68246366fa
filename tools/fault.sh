#!/usr/bin/env bash
# The preferences store under faults: the app killed with SIGKILL at random
# moments while it completes lessons (FAULT_ROUNDS rounds, 1000 by default;
# FAULT_SEED repeats a run), then bad files and bad data folders. Exits
# non-zero when a value the trace promised is missing, a file does not read
# back, or a bad file or folder is not handled as it should be.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default

seed=()
[ -n "${FAULT_SEED:-}" ] && seed=(--seed "$FAULT_SEED")
status=0
python3 tests/fault/prefs_kill.py --rounds "${FAULT_ROUNDS:-1000}" "${seed[@]}" || status=1
python3 tests/fault/prefs_cases.py || status=1
[ "$status" -eq 0 ] && echo "fault: all passed" || echo "fault: FAILED"
exit "$status"
