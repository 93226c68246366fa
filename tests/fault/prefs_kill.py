#!/usr/bin/env python3
"""The preferences store under SIGKILL.

Each round starts the headless app on a script that finishes lessons of the
shipped level1 over and over, in a shuffled order, and kills it at a random
moment, from microseconds after the start to about a second. The trace prints
`FRAME pref KEY 5` only once the write is on disk, and flushes that line, so
after the kill:

  - the file reads back as a JSON object (read directly, and by a fresh run
    of the app with `expect pref KEY 5` lines and no log line about it);
  - every key whose pref line was printed before the kill is in it;
  - every key it held before the round is still in it.

The file is kept across rounds so that it grows; every few rounds it starts
over, so that new keys keep being written under the kill.
"""

import argparse
import math
import random
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # no cache files left in the source tree
import common  # noqa: E402


def lesson_script(rng, table, repeats):
    lines = list(common.OPEN_LESSONS)
    for _ in range(repeats):
        order = table[:]
        rng.shuffle(order)
        for lesson in order:
            lines += common.finish(lesson)
    return lines


def printed_prefs(trace_file):
    """Keys of the complete pref lines the killed run printed."""
    data = trace_file.read_bytes().decode("utf-8", "replace")
    # A line cut by the kill has no line feed yet: it promises nothing.
    complete = data[: data.rfind("\n") + 1] if "\n" in data else ""
    keys = set()
    for line in complete.splitlines():
        words = line.split(" ")
        if len(words) == 4 and words[1] == "pref" and words[3] == "5":
            keys.add(words[2])
    return keys


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--rounds", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--restart-every", type=int, default=10,
                    help="start the file over every N rounds")
    ap.add_argument("--readback-every", type=int, default=1,
                    help="read the file back with the app every N rounds")
    ap.add_argument("--max-delay", type=float, default=1.2, help="latest kill, in seconds")
    args = ap.parse_args()

    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    binary = common.binary_path()
    table = common.lessons()
    work = Path(tempfile.mkdtemp(prefix="zamrosa-fault-kill-"))
    prefs = work / "data" / "prefs.json"
    trace_file = work / "trace.txt"
    script_file = work / "script.txt"
    def temps():
        """The temporary files of saves (FILE.tmp.XXXXXX) in the folder now."""
        return set(prefs.parent.glob(prefs.name + ".tmp.??????")) if prefs.parent.exists() else set()

    failures = []
    delays = []
    kills = finished = mid_write = readbacks = printed_total = checked_total = 0
    max_keys = 0
    started = time.monotonic()

    def fail(round_no, what):
        failures.append(f"round {round_no}: {what}")
        print(f"FAIL round {round_no} (seed {seed}): {what}", file=sys.stderr)

    for round_no in range(1, args.rounds + 1):
        if (round_no - 1) % args.restart_every == 0:
            for p in (prefs, *temps()):
                p.unlink(missing_ok=True)
        before = common.read_prefs(prefs) if prefs.exists() else {}
        if not isinstance(before, dict):
            fail(round_no, f"the file does not read before the round: {before}")
            break
        # Enough lessons that the run outlasts the latest kill.
        script_file.write_text("\n".join(lesson_script(rng, table, 30)) + "\n")
        # A third log-uniform from 1 us to the latest kill (while starting,
        # while reading the file, amid the writes alike); the rest evenly
        # over the stretch where writes follow each other closely.
        if round_no % 3 == 0:
            delay = math.exp(rng.uniform(math.log(1e-6), math.log(args.max_delay)))
        else:
            delay = rng.uniform(0.02, 0.25)
        delays.append(delay)
        temps_before = temps()
        with open(script_file, "rb") as script_in, open(trace_file, "wb") as trace_out:
            proc = subprocess.Popen(
                [str(binary), "--headless", "--prefs", str(prefs), "--script", "-"],
                stdin=script_in, stdout=trace_out, stderr=subprocess.DEVNULL)
            time.sleep(delay)
            proc.send_signal(signal.SIGKILL)
            status = proc.wait()
        if status == -signal.SIGKILL:
            kills += 1
        elif status == 0:
            finished += 1
        else:
            fail(round_no, f"the app ended with status {status} before the kill")
        if temps() - temps_before:
            mid_write += 1  # killed between creating the new file and renaming it

        promised = printed_prefs(trace_file)
        printed_total += len(promised)
        expected = set(before) | promised
        now = common.read_prefs(prefs) if prefs.exists() else ({} if not expected else None)
        if now is None:
            fail(round_no, f"the file is gone; it should hold {sorted(expected)}")
            continue
        if not isinstance(now, dict):
            fail(round_no, f"the file does not read back: {now}")
            continue
        missing = sorted(k for k in expected if now.get(k) != 5)
        if missing:
            lost = [k for k in missing if k in before]
            fail(round_no, f"keys missing after a kill at {delay * 1e3:.3f} ms: {missing}"
                           f" (held before the round: {lost})")
        checked_total += len(expected)
        max_keys = max(max_keys, len(now))
        damaged = list(prefs.parent.glob(prefs.name + ".damaged*")) if prefs.parent.exists() else []
        if damaged:
            fail(round_no, f"the store found its own file damaged: {damaged}")
            for d in damaged:
                d.unlink()

        if prefs.exists() and round_no % args.readback_every == 0:
            readbacks += 1
            script = [f"expect pref {k} 5" for k in sorted(expected)] + ["expect errors 0"]
            code, trace, err = common.app_run(binary, prefs, script)
            if code != 0 or common.pref_logs(trace):
                fail(round_no, f"the app does not read the file back (status {code}): "
                               f"{err.strip()} {common.pref_logs(trace)}")

    took = time.monotonic() - started
    rounds = len(delays)
    print("prefs under SIGKILL:")
    print(f"  rounds {rounds} (seed {seed}) in {took:.1f} s: {kills} killed, "
          f"{finished} finished before the kill")
    if delays:
        print(f"  kill moment: {min(delays) * 1e6:.1f} us to {max(delays) * 1e3:.0f} ms, "
              f"median {statistics.median(delays) * 1e3:.2f} ms")
    print(f"  killed inside a write (its temporary file left behind): {mid_write}")
    print(f"  pref lines printed before kills: {printed_total}; key checks after kills: "
          f"{checked_total}; largest file: {max_keys} keys")
    print(f"  read back by the app: {readbacks} times")
    print(f"  failures: {len(failures)}")
    if failures:
        for f in failures[:20]:
            print("   ", f)
        print(f"  work folder kept for a look: {work}")
        return 1
    subprocess.run(["rm", "-rf", str(work)], check=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
