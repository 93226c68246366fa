#!/usr/bin/env python3
"""Replays a script recorded in the window and compares the headless trace
with the window's own, line for line.

  replay_check.py ZAMROSA FOLDER SCRIPT TRACE

The replay runs in FOLDER with `--scenes scenes`, as the recording was made
(the trace names pictures by the path the scenes folder was given as).
"""

import subprocess
import sys


def main():
    zamrosa, folder, script, trace = sys.argv[1:5]
    result = subprocess.run([zamrosa, "--headless", "--scenes", "scenes", "--script", script],
                            cwd=folder, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        print(f"FAILED: the replay ended with {result.returncode}: {result.stderr}", file=sys.stderr)
        return 1
    with open(trace, encoding="utf-8") as f:
        window = f.read().splitlines()
    replayed = result.stdout.splitlines()
    for i, (a, b) in enumerate(zip(window, replayed)):
        if a != b:
            print(f"FAILED: line {i + 1}: the window wrote {a!r}, the replay {b!r}", file=sys.stderr)
            return 1
    if len(window) != len(replayed):
        print(f"FAILED: the window wrote {len(window)} lines, the replay {len(replayed)}",
              file=sys.stderr)
        return 1
    print(f"{script}: {len(replayed)} trace lines, as the window wrote them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
