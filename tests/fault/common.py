"""What the fault drivers share: the lesson table, lesson scripts and runs of
the headless app."""

import os
import re
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def lessons():
    """(class, entry handler, pages, progress key) of every lesson that stores
    a key, read from the family table and the key list, so that the drivers
    follow the app rather than a copy of it."""
    family = (ROOT / "src/lessons/family.hpp").read_text()
    keys_text = (ROOT / "src/lessons/keys.hpp").read_text()
    block = keys_text[keys_text.index("kProgressKeys"):]
    block = block[: block.index("};")]
    keys = re.findall(r'"(\w+)"', block)
    rows = re.findall(r'\{"(\w+)",\s+"(\w+)",\s+(\d+),\s+(-?\d+),', family)
    out = [(c, e, int(n), keys[int(k)]) for c, e, n, k in rows if int(k) >= 0]
    if len(out) < 10:
        raise SystemExit("fault: could not read the lesson table from src/lessons/")
    return out


# From the start scene to the lessons: the splash, the home menu, the lessons.
OPEN_LESSONS = ["seconds 3.1", "call @MainMenu startbutton", "frames 1"]


def finish(lesson):
    """Script lines that open a lesson and step through all of its pages."""
    cls, entry, pages, _ = lesson
    return [f"call @{cls} {entry}"] + [f"call @{cls} nextbutton"] * pages


def app_run(binary, prefs, script, extra=(), user=None, timeout=60):
    """Runs the headless app on a script given on standard input; returns
    (exit status, trace lines, standard error)."""
    cmd = [str(binary), "--headless", "--prefs", str(prefs), "--script", "-", *extra]
    if user is not None:
        cmd = user + cmd
    r = subprocess.run(cmd, input="\n".join(script) + "\n", capture_output=True, text=True,
                       timeout=timeout, errors="replace")
    return r.returncode, r.stdout.splitlines(), r.stderr


def pref_logs(trace):
    """The trace's log lines about the preferences store."""
    return [l for l in trace if re.match(r"^\d+ log preferences", l)]


def read_prefs(path):
    """The file as JSON, or an exception text when it does not read."""
    import json

    try:
        with open(path, "rb") as f:
            return json.loads(f.read().decode("utf-8"))
    except (OSError, ValueError) as e:
        return f"unreadable: {e}"


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def binary_path():
    return Path(os.environ.get("ZAMROSA_BINARY", ROOT / "build/default/zamrosa"))
