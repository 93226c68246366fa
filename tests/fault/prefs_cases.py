#!/usr/bin/env python3
"""The preferences store on bad files and bad folders.

Each case runs the headless app on a script that finishes one lesson, and
checks that the app keeps running (the script ends with exit status 0), that
the trace holds exactly one log line about the store (naming the file), and
that no good value is lost: the values that could be read are served, the
file as it was is kept as FILE.damaged, and a later write saves them all.

Cases: an empty file, the file cut at every byte, binary garbage, values of
the wrong type, a read-only data folder, a missing data folder, one that
cannot be made, a folder or a named pipe where the file should be, and a full
disk (a small tmpfs where mounting is allowed), and a link to /dev/full
planted at the lock's name. A case that cannot be set
up here is skipped with the reason.
"""

import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # no cache files left in the source tree
import common  # noqa: E402

BINARY = common.binary_path()
TABLE = {row[0]: row for row in common.lessons()}
# A lesson whose key none of the files below hold.
LESSON = TABLE["Fourty"]
NEW_KEY = LESSON[3]
SCRIPT = common.OPEN_LESSONS + common.finish(LESSON)

results = []  # (case, "ok" / "skipped" / "FAILED", detail)


def record(case, problems, detail=""):
    if problems:
        results.append((case, "FAILED", "; ".join(problems)))
    else:
        results.append((case, "ok", detail))


def expect_lines(values):
    lines = []
    for key, value in values.items():
        lines.append(f"expect pref {key} " + (common.quote(value) if isinstance(value, str) else
                                              str(value)))
    return lines


def run_case(prefs, kept, logs=1, user=None, lesson=True, saved=True, problems=None, timeout=20):
    """Runs the app on `prefs`; `kept` are the values it must serve. Returns
    the problems seen and the store's log lines."""
    problems = [] if problems is None else problems
    script = (SCRIPT if lesson else ["frames 1"]) + expect_lines(kept)
    if lesson:
        script.append(f"expect pref {NEW_KEY} 5")
    script.append("expect errors 0")
    code, trace, err = common.app_run(BINARY, prefs, script, user=user, timeout=timeout)
    if code != 0:
        problems.append(f"exit status {code}: {err.strip()}")
    found = common.pref_logs(trace)
    if len(found) != logs:
        problems.append(f"{len(found)} log lines about the store, not {logs}: {found}")
    for line in found:
        if str(prefs) not in line:
            problems.append(f"the log line does not name the file: {line}")
    if lesson and saved and f" pref {NEW_KEY} 5" not in "\n".join(trace):
        problems.append("the lesson's pref line is missing")
    return problems, found


def check_damaged(prefs, original, problems):
    aside = Path(str(prefs) + ".damaged")
    if not aside.exists():
        problems.append("no .damaged copy")
    elif aside.read_bytes() != original:
        problems.append("the .damaged copy differs from the file as it was")


def check_saved(prefs, values, problems):
    """The file now reads as JSON and holds `values`."""
    now = common.read_prefs(prefs)
    if not isinstance(now, dict):
        problems.append(f"the file does not read back: {now}")
        return
    for key, value in values.items():
        if now.get(key) != value:
            problems.append(f"{key} is {now.get(key)!r} in the file, not {value!r}")


def fresh(work, name):
    folder = work / name
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder / "prefs.json"


def damaged_case(work, name, content, kept, skipped=()):
    prefs = fresh(work, name)
    prefs.write_bytes(content)
    problems, found = run_case(prefs, kept)
    check_damaged(prefs, content, problems)
    check_saved(prefs, {**kept, NEW_KEY: 5}, problems)
    for key in skipped:
        if found and f'"{key}"' not in found[0]:
            problems.append(f"the log line does not name the skipped key {key}")
    if found and f"kept {len(kept)} value(s)" not in found[0]:
        problems.append(f"the log line does not say {len(kept)} values were kept: {found[0]}")
    return problems


def case_empty(work):
    for content in (b"", b"  \n\t\r\n"):
        prefs = fresh(work, "empty")
        prefs.write_bytes(content)
        problems, found = run_case(prefs, {})
        if found and "is empty" not in found[0]:
            problems.append(f"the log line does not say the file is empty: {found[0]}")
        check_saved(prefs, {NEW_KEY: 5}, problems)
        record(f"empty file ({len(content)} bytes)", problems)


def case_truncated(work):
    values = {k: 5 for k in ["Second", "Third", "four", "five", "six", "seven"]}
    values["URL_PREFIX"] = 'https://ads.example/"x"\n'
    whole = (json.dumps(values, indent=1, sort_keys=True) + "\n").encode()
    failed = []
    cuts = 0
    for cut in range(1, len(whole) - 2):
        part = whole[:cut]
        if not part.strip():
            continue
        # A value is readable when its last character is before the cut.
        kept = {}
        for key, value in values.items():
            token = json.dumps(key) + ": " + json.dumps(value)
            end = whole.index(token.encode()) + len(token.encode())
            if end <= cut:
                kept[key] = value
        problems = damaged_case(work, "truncated", part, kept)
        cuts += 1
        if problems:
            failed.append(f"cut at byte {cut}: " + "; ".join(problems))
    record(f"truncated file (cut at each of {cuts} bytes)", failed[:3])


def case_garbage(work):
    rng = random.Random(7)
    samples = {
        "random bytes": bytes(rng.randrange(256) for _ in range(512)),
        "a picture header": b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe",
        "zero bytes": b"\x00" * 64,
        "good values, then garbage": b'{"Second": 5, "Third": 5, \xff\xfe\x00garbage',
        "a bad byte in a key": b'{"Second": 5, "Th\xffird": 5}',
    }
    kept_of = {"good values, then garbage": {"Second": 5, "Third": 5},
               "a bad byte in a key": {"Second": 5}}
    for what, content in samples.items():
        record(f"binary garbage: {what}",
               damaged_case(work, "garbage", content, kept_of.get(what, {})))


def case_wrong_types(work):
    content = (b'{"Second": 5, "Third": "five", "four": 5.5, "five": true, "six": [5],'
               b' "seven": {"eight": 5}, "eight": null, "nine": 99999999999, "ten": -3}')
    record("wrongly typed values",
           damaged_case(work, "typed", content, {"Second": 5, "Third": "five", "ten": -3},
                        skipped=["four", "five", "six", "seven", "eight", "nine"]))
    for what, content in {"a list": b"[5, 5, 5]", "a number": b"5", "a text": b'"Second"',
                          "null": b"null"}.items():
        record(f"wrongly typed file: {what}", damaged_case(work, "typed", content, {}))


def as_nobody():
    """A command prefix that runs as an unprivileged user, or None."""
    if os.geteuid() != 0:
        return []
    for tool in (["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"],
                 ["runuser", "-u", "nobody", "--"]):
        if shutil.which(tool[0]) is None:
            continue
        probe = subprocess.run(tool + [str(BINARY), "--help"], capture_output=True)
        if probe.returncode == 0:
            return tool
    return None


def case_read_only(work):
    user = as_nobody()
    if user is None:
        results.append(("read-only data folder", "skipped",
                        "running as root, and the app cannot be run as nobody (no setpriv or"
                        " runuser, or the build is not reachable by nobody): root writes"
                        " anywhere"))
        return
    who = "as nobody" if user else "as this user"
    folder = work / "readonly"
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    prefs = folder / "prefs.json"
    good = b'{\n "Second": 5,\n "URL_PREFIX": "https://ads.example/"\n}\n'
    prefs.write_bytes(good)
    os.chmod(prefs, 0o644)
    os.chmod(folder, 0o555)
    try:
        problems, found = run_case(prefs, {"Second": 5, "URL_PREFIX": "https://ads.example/"},
                                   user=user or None, saved=False)
        if found and "cannot save" not in found[0]:
            problems.append(f"the log line does not say the file cannot be saved: {found[0]}")
        if prefs.read_bytes() != good:
            problems.append("the file changed")
        record(f"read-only data folder ({who})", problems)

        # A damaged file there cannot be moved aside: it must stay as it was.
        os.chmod(folder, 0o755)
        bad = b'{"Second": 5, "Third": 5, "fo'
        prefs.write_bytes(bad)
        os.chmod(folder, 0o555)
        problems, found = run_case(prefs, {"Second": 5, "Third": 5}, user=user or None,
                                   lesson=False)
        if found and "could not keep a copy of the file aside" not in found[0]:
            problems.append(f"the log line does not say the file stayed: {found[0]}")
        if prefs.read_bytes() != bad:
            problems.append("the damaged file changed")
        record(f"read-only data folder with a damaged file ({who})", problems)
    finally:
        os.chmod(folder, 0o755)


def case_missing_folder(work):
    base = work / "missing"
    shutil.rmtree(base, ignore_errors=True)
    prefs = base / "data" / "deeper" / "prefs.json"
    problems, _ = run_case(prefs, {}, logs=0)
    check_saved(prefs, {NEW_KEY: 5}, problems)
    record("missing data folder (made at start)", problems)

    base.mkdir(parents=True, exist_ok=True)
    (base / "taken").write_text("a file where the data folder should be")
    prefs = base / "taken" / "prefs.json"
    problems, found = run_case(prefs, {}, saved=False)
    if found and "cannot save" not in found[0]:
        problems.append(f"the log line does not say the file cannot be saved: {found[0]}")
    record("data folder that cannot be made", problems)


def case_not_a_file(work):
    """A folder or a named pipe where the file should be: not read (a pipe
    would never end), not replaced, and said so."""
    for what in ("a folder", "a named pipe"):
        base = work / "notafile"
        shutil.rmtree(base, ignore_errors=True)
        base.mkdir()
        prefs = base / "prefs.json"
        if what == "a folder":
            prefs.mkdir()
        else:
            os.mkfifo(prefs)
        try:
            problems, found = run_case(prefs, {}, logs=2, saved=False)
        except subprocess.TimeoutExpired:
            problems, found = ["the app hung"], []
        if found and "not a regular file" not in found[0]:
            problems.append(f"the first log line does not say what is wrong: {found[0]}")
        if len(found) > 1 and "cannot save" not in found[1]:
            problems.append(f"the second log line does not say the value is not saved: {found[1]}")
        if not (prefs.is_dir() if what == "a folder" else prefs.is_fifo()):
            problems.append(f"{what} was replaced")
        record(f"{what} where the file should be", problems,
               "one line at start, one for the write that cannot be saved")


def fill(folder):
    """Fills the file system of `folder` to the last byte."""
    fd = os.open(folder / "filler", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        for size in (65536, 4096, 1):
            try:
                while os.write(fd, b"\0" * size) > 0:
                    pass
            except OSError:
                pass
    finally:
        os.close(fd)


def full_disk_on(folder, what):
    prefs = folder / "prefs.json"
    good = b'{\n "Second": 5,\n "Third": 5\n}\n'
    prefs.write_bytes(good)
    fill(folder)
    problems, found = run_case(prefs, {"Second": 5, "Third": 5}, saved=False)
    if found and "No space left" not in found[0]:
        problems.append(f"the log line does not say the disk is full: {found[0]}")
    if prefs.read_bytes() != good:
        problems.append("the file changed")
    # Room again: the next write saves the kept values and the new one.
    (folder / "filler").unlink()
    Path(str(prefs) + ".tmp").unlink(missing_ok=True)
    again, _ = run_case(prefs, {"Second": 5, "Third": 5}, logs=0)
    problems += [f"with room again: {p}" for p in again]
    check_saved(prefs, {"Second": 5, "Third": 5, NEW_KEY: 5}, problems)
    record(f"full disk ({what})", problems)


def case_full_disk(work):
    mount_point = work / "small"
    mount_point.mkdir(exist_ok=True)
    mounted = False
    if os.geteuid() == 0:
        r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0755", "tmpfs",
                            str(mount_point)], capture_output=True, text=True)
        mounted = r.returncode == 0
        reason = r.stderr.strip()
    else:
        reason = "not root"
    if mounted:
        try:
            full_disk_on(mount_point, "a 64 KiB tmpfs filled up")
        finally:
            subprocess.run(["umount", str(mount_point)], check=False)
    else:
        results.append(("full disk (a small tmpfs)", "skipped", f"cannot mount: {reason}"))

    # A link planted at the lock's name (here to /dev/full, whose every
    # write fails) is never followed: the run is refused before it reads or
    # writes anything. A full disk without a mount is the unit test's
    # (SaveOrder, "a full disk"); links at the temporary names are the unit
    # test's too (Planted), since those names are random.
    if not os.path.exists("/dev/full"):
        results.append(("planted link at FILE.lock", "skipped", "no /dev/full"))
        return
    prefs = fresh(work, "devfull")
    good = b'{\n "Second": 5\n}\n'
    prefs.write_bytes(good)
    link = Path(str(prefs) + ".lock")
    os.symlink("/dev/full", link)
    code, trace, err = common.app_run(BINARY, prefs, SCRIPT)
    problems = []
    if code != 2:
        problems.append(f"exit status {code}, not 2: {err.strip()}")
    if f"{prefs}: cannot hold its lock {link}: it is a symbolic link" not in err:
        problems.append(f"the message does not name the lock and the link: {err.strip()}")
    if trace:
        problems.append(f"the app ran: {trace[:3]}")
    if prefs.read_bytes() != good:
        problems.append("the file changed")
    if not link.is_symlink():
        problems.append("the planted link was replaced")
    record("a link planted at FILE.lock (to /dev/full) is refused with exit 2", problems)


def main():
    if not BINARY.exists():
        print(f"fault: {BINARY} is missing: build the default preset first", file=sys.stderr)
        return 2
    work = Path(tempfile.mkdtemp(prefix="zamrosa-fault-cases-"))
    os.chmod(work, 0o755)  # an unprivileged user must reach the read-only case
    try:
        for case in (case_empty, case_truncated, case_garbage, case_wrong_types, case_read_only,
                     case_missing_folder, case_not_a_file, case_full_disk):
            case(work)
    finally:
        subprocess.run(["chmod", "-R", "u+w", str(work)], check=False)
        shutil.rmtree(work, ignore_errors=True)
    print("prefs on bad files and folders:")
    for case, outcome, detail in results:
        print(f"  {outcome:8} {case}" + (f": {detail}" if detail else ""))
    failed = [r for r in results if r[1] == "FAILED"]
    print(f"  {len(results) - len(failed)} of {len(results)} cases passed or were skipped"
          f" ({sum(r[1] == 'skipped' for r in results)} skipped)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
