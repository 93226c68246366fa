#!/usr/bin/env python3
"""The window under Xvfb, driven with real X input events.

  window_test.py session --zamrosa BIN --scenes DIR [--shots DIR]
      start scene, home menu, the share sheet, an interstitial, a locked
      lesson that stays shut, a lesson finished by clicks, the window
      closed, and the progress it wrote found in the preferences file
  window_test.py push --zamrosa BIN --scenes DIR
      `zamrosa push` against the running app: the token, a message, bad
      messages refused while the app runs on, and no app to talk to
  window_test.py signals --zamrosa BIN --scenes DIR
      SIGTERM with a picture on screen too costly to draw, and SIGINT:
      the window ends at once either way
  window_test.py record --zamrosa BIN --scenes DIR [--save DIR]
      a session recorded with --record (home menu, share sheet, an
      interstitial closed, a push message, the selector, a lesson to its
      end, a click on nothing, a resize) replays headless to the window's
      own trace, line for line; then a second session, started from the
      progress the first stored, killed with SIGKILL, replays up to its
      last line

Points are fractions of the window, taken from the shipped scene files.
"""

import argparse
import json
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written next to the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import WAIT, App, Display, Failed  # noqa: E402

SPLASH = "#2f6f66"
CANVAS = "#eef3f0"
CARD = "#fbfaf6"
GREY = "#7b8a86"
GREEN = "#3d7f73"
TAB = "#4f8a9b"
WHITE = "#ffffff"
AD_BACK = "#263238"  # the test interstitial
BANNER = "#fff4c2"  # the test banner, at the top edge once placed and loaded
BANNER_AT = (0.2, 0.01)

# Buttons, at their centres.
WELCOME_CLOSE = (0.5, 0.575)
MENU_START = (0.5, 0.46)
MENU_SHARE = (0.705, 0.6475)
MENU_LESSONS = (0.5, 0.345)
TAB_BALL = (0.15, 0.235)
TAB_STICK = (0.3835, 0.235)
FIRST_SLOT = (0.5, 0.47)  # Ball: "Open First"
STICK_LOCKED = (0.5, 0.68)  # Stick: "Open Second", under its lock, after the open lessons
LESSON_NEXT = (0.74, 0.7975)
SHEET_COPY = (0.27, 0.90)


def check(condition, message):
    if not condition:
        raise Failed(message)


def close_interstitial(app, after):
    # The close button's place, as the window lays it out.
    app.wait_screen({(0.5, 0.8): AD_BACK})
    small = min(app.width, app.height)
    side = max(32, 0.12 * small)
    margin = 0.03 * small
    app.click_px(int(app.width - margin - side / 2), int(margin + side / 2))
    app.wait_line(r"log Interstitial ad did close\.", after)


def settle(app, after, shots=None):
    """After a click that asks the ad hub for an ad (veil for 61 frames, an
    interstitial 9 frames in if one is loaded): the ad closed if it came,
    and the veil gone."""
    request = app.wait_line(r"send alladscallings \w+", after)
    show = app.wait_line(r"send fbinterstitial ShowInterstitial", request)
    answer = app.wait_line(r"ad interstitial (show|create .*)", show)
    if app.lines()[answer].endswith(" show"):
        close_interstitial(app, answer)
    elif shots and not os.path.exists(os.path.join(shots, "veil.png")):
        # No ad over the veil this time: a picture of it, if it is still up.
        app.screenshot(os.path.join(shots, "veil.tmp.png"))
        if all(line.split(" ", 1)[1:] != ["gui"] for line in app.lines()[request:]):
            os.replace(os.path.join(shots, "veil.tmp.png"), os.path.join(shots, "veil.png"))
    app.wait_line(r"gui", request)


def session(args):
    shots = args.shots
    shot = (lambda name: os.path.join(shots, name)) if shots else (lambda name: None)
    display = Display()
    app = App(args.zamrosa, args.scenes, display)
    try:
        # The start scene, then the home menu on its own after 3 s.
        app.wait_line(r"scene Start 0")
        app.find_window()
        check((app.width, app.height) == (405, 720), f"window is {app.width}x{app.height}")
        app.wait_screen({(0.05, 0.9): SPLASH, (0.9, 0.75): SPLASH, BANNER_AT: BANNER},
                        save=shot("start.png"))
        menu = app.wait_line(r"scene Menu 1")
        app.wait_screen({(0.05, 0.95): CANVAS, (0.1, 0.62): CARD, (0.88, 0.72): GREY,
                         BANNER_AT: BANNER}, save=shot("home-menu.png"))

        # The welcome card closes; the Start button under it shows.
        app.wait_line(r"log Interstitial ad loaded\.", menu)  # so that Start brings one
        app.click(*WELCOME_CLOSE)
        app.wait_screen({(0.2, 0.43): GREEN})

        # Share: the sheet takes the focus and the clicks; Copy closes it.
        mark = app.line_count() - 1
        app.click(*MENU_SHARE)
        app.wait_line(r"java call-void #\d+\.startActivity\(#\d+\)", mark)
        app.wait_screen({(0.03, 0.75): WHITE, (0.1, 0.9): GREEN}, save=shot("share-sheet.png"))
        app.click(*SHEET_COPY)
        app.wait_line(r"share choose", mark)
        app.wait_screen({(0.03, 0.75): CANVAS})

        # Start: the second panel, with the ad hub's veil and interstitial.
        mark = app.line_count() - 1
        app.click(*MENU_START)
        app.wait_line(r"active Second panel on", mark)
        settle(app, mark, shots)
        app.wait_screen({(0.5, 0.345): GREEN, (0.05, 0.95): CANVAS})

        # The lessons.
        app.click(*MENU_LESSONS)
        lessons = app.wait_line(r"scene level1 2")
        app.wait_screen({(0.02, 0.5): CANVAS, (0.05, 0.22): TAB, BANNER_AT: BANNER},
                        save=shot("lessons.png"))

        # A locked lesson stays shut: its lock takes the click.
        app.click(*TAB_STICK)
        stick = app.wait_line(r"active Panel 2 on", lessons)
        settle(app, stick - 1, shots)
        app.click(*STICK_LOCKED)
        app.click(*TAB_BALL)
        ball = app.wait_line(r"active (Panel 1|Second lesson) on", stick)
        check(app.lines()[ball].endswith("Panel 1 on"), "the locked lesson opened")
        settle(app, ball - 1, shots)

        # The first lesson, page by page to its end.
        app.click(*FIRST_SLOT)
        app.wait_line(r"active First lesson on", ball)
        app.wait_screen({(0.05, 0.15): WHITE, (0.53, 0.77): GREEN, BANNER_AT: BANNER},
                        save=shot("lesson-page.png"))
        for page in (2, 3):
            mark = app.line_count() - 1
            app.click(*LESSON_NEXT)
            app.wait_line(rf"active First page {page} on", mark)
        mark = app.line_count() - 1
        app.click(*LESSON_NEXT)
        app.wait_line(r"pref Second 5", mark)
        app.wait_line(r"active Lock 1 off", mark)
        settle(app, mark)

        # Closed from the keyboard; what the run stored is in the file.
        app.key("ctrl+q")
        code = app.wait_exit()
        check(code == 0, f"the app ended with {code}")
        with open(app.prefs, encoding="utf-8") as f:
            prefs = json.load(f)
        check(prefs.get("Second") == 5, f"the preferences file holds {prefs}")
        if shots and os.path.exists(shot("veil.tmp.png")):
            os.remove(shot("veil.tmp.png"))
    finally:
        app.close(remove=not args.keep)
        display.close()


def push(args):
    display = Display()
    app = App(args.zamrosa, args.scenes, display)

    def send(sender):
        return subprocess.run([args.zamrosa, "push", sender], env=app.env, capture_output=True,
                              timeout=60)

    try:
        # The token: made at first start, kept private, reported redacted.
        reported = app.wait_line(
            r'log Received Registration Token: \[redacted, 40 characters, ending "[0-9a-f]{4}"\]')
        token_file = os.path.join(app.data, "zamrosa", "zamrosa", "push-token")
        check(stat.S_IMODE(os.stat(token_file).st_mode) == 0o600, "the token file is not 0600")
        with open(token_file) as f:
            token = f.read().strip()
        check(re.fullmatch(r"[0-9a-f]{40}", token), f"the token is {token!r}")
        check(app.lines()[reported].endswith(f'ending "{token[-4:]}"]'), "another token was reported")
        socket_path = os.path.join(app.env["XDG_RUNTIME_DIR"], "zamrosa", "push.sock")
        check(stat.S_ISSOCK(os.stat(socket_path).st_mode), "no socket")
        check(stat.S_IMODE(os.stat(socket_path).st_mode) == 0o600, "the socket is not 0600")
        check(stat.S_IMODE(os.stat(os.path.dirname(socket_path)).st_mode) == 0o700,
              "the socket's folder is not 0700")

        result = send("Alice")
        check(result.returncode == 0, f"push Alice: {result.returncode} {result.stderr!r}")
        app.wait_line(r"log Received a new message from: Alice", reported)

        for bad, why in ((b"", b"empty"), (b"a\nb", b"control character"),
                         (b"\xff\xfe", b"not valid UTF-8"), (b"x" * 257, b"longer than 256 bytes")):
            result = send(bad)
            check(result.returncode == 1, f"push {bad[:20]!r} gave {result.returncode}")
            check(b"refused" in result.stderr and why in result.stderr,
                  f"push {bad[:20]!r} said {result.stderr!r}")
            check(app.proc.poll() is None, f"the app ended after push {bad[:20]!r}")

        result = send("Bob")
        check(result.returncode == 0, f"push Bob: {result.returncode} {result.stderr!r}")
        app.wait_line(r"log Received a new message from: Bob", reported)
        received = [line for line in app.lines() if "Received a new message from:" in line]
        check(len(received) == 2, f"messages received: {received}")

        app.find_window()
        app.key("ctrl+q")
        check(app.wait_exit() == 0, "the app did not end cleanly")
        result = send("Carol")
        check(result.returncode == 1 and b"no Zamrosa window is running" in result.stderr,
              f"push with no app: {result.returncode} {result.stderr!r}")
    finally:
        app.close(remove=not args.keep)
        display.close()


def write_costly_content(folder):
    """A start scene over a picture of a million points and under a caption
    of a million bytes: decoded or laid out, each would hold the window's
    main thread for minutes."""
    os.makedirs(os.path.join(folder, "scenes"))
    os.makedirs(os.path.join(folder, "assets"))
    with open(os.path.join(folder, "assets", "huge.svg"), "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="400" height="400"><path d="M0 0')
        for i in range(1000000):
            f.write(f" L{(i * 37) % 400} {(i * 91) % 400}")
        f.write(' Z" fill="#336699"/></svg>')
    with open(os.path.join(folder, "scenes", "scenes.json"), "w") as f:
        json.dump({"scenes": [{"name": "Start", "file": "start.json"}]}, f)
    with open(os.path.join(folder, "scenes", "start.json"), "w") as f:
        json.dump({"objects": [{"name": "Panel", "rect": [0, 0, 1, 1], "color": SPLASH, "children": [
            {"name": "Huge", "rect": [0.1, 0.1, 0.8, 0.5], "picture": "../assets/huge.svg"},
            {"name": "Wall", "rect": [0.1, 0.6, 0.8, 0.15], "text": "Lean to one side. " * 55556},
            {"name": "Quit", "rect": [0.2, 0.8, 0.6, 0.1], "text": "Quit", "button": []}]}]}, f)


def signals(args):
    """SIGTERM and SIGINT end the window at once, also with content that
    would hold it up: the costly picture and caption are drawn as absent,
    named once each in the log, and `zamrosa check` reports them."""
    display = Display()
    content = tempfile.mkdtemp(prefix="zamrosa-costly-")
    try:
        write_costly_content(content)
        scenes = os.path.join(content, "scenes")
        result = subprocess.run([args.zamrosa, "check", scenes], capture_output=True, text=True,
                                timeout=60)
        check(result.returncode == 1 and "huge.svg is" in result.stdout
              and "(it would take too long to draw)" in result.stdout
              and 'object "Wall"' in result.stdout
              and "the caption is 1000008 bytes long" in result.stdout,
              f"check said {result.returncode} {result.stdout[:2000]!r}")

        app = App(args.zamrosa, scenes, display)
        try:
            app.wait_line(r"scene Start 0")
            app.find_window()
            app.wait_screen({(0.05, 0.95): SPLASH})  # painted, not stuck in the picture
            deadline = time.monotonic() + WAIT
            for named in (b"huge.svg: it is", b'the caption of "Wall": it is 1000008 bytes long'):
                while named not in open(os.path.join(app.dir, "stderr.txt"), "rb").read():
                    check(time.monotonic() < deadline, f"no log line names {named!r}")
                    time.sleep(0.05)
            log = open(os.path.join(app.dir, "stderr.txt"), "rb").read()
            check(log.count(b"cannot draw") == 2,
                  f"the picture and the caption are not named once each: {log[:2000]!r}")
            app.proc.send_signal(signal.SIGTERM)
            check(app.wait_exit(timeout=5) == 0, "SIGTERM did not end the window cleanly")
        finally:
            app.close(remove=not args.keep)

        # The shipped app, interrupted: it ends, and what it stored stays.
        app = App(args.zamrosa, args.scenes, display)
        try:
            app.wait_line(r"scene Menu 1")
            app.proc.send_signal(signal.SIGINT)
            check(app.wait_exit(timeout=5) == 0, "SIGINT did not end the window cleanly")
        finally:
            app.close(remove=not args.keep)
    finally:
        shutil.rmtree(content, ignore_errors=True)
        display.close()


def replay(args, script):
    """The headless replay's trace of a recorded script."""
    result = subprocess.run([args.zamrosa, "--headless", "--scenes", args.scenes, "--script", script],
                            capture_output=True, text=True, timeout=120)
    check(result.returncode == 0, f"the replay ended with {result.returncode}: {result.stderr}")
    return result.stdout.splitlines()


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return f"line {i + 1}: window {x!r}, replay {y!r}"
    return f"the window has {len(a)} lines, the replay {len(b)}"


def recorded_frames(lines, pattern):
    """The frames a recorded script runs its lines matching `pattern` in:
    every input line runs one frame, `also` lines none, `frames N` N."""
    frame = 0
    found = []
    for line in lines:
        words = line.split()
        if not words or words[0] in ("#", "host") or line.startswith("#"):
            continue
        if words[0] == "also":
            # In the frame of the input line before it (a loaded machine
            # puts two inputs into one frame).
            if re.fullmatch(pattern, line.removeprefix("also ")):
                found.append(frame - 1)
            continue
        if words[0] == "frames":
            frame += int(words[1])
            continue
        if re.fullmatch(pattern, line):
            found.append(frame)
        frame += 1
    if not found:
        raise Failed(f"no recorded line {pattern!r}")
    return found


def recorded_frame(lines, pattern):
    return recorded_frames(lines, pattern)[0]


def check_rules(recorded, window):
    """The window's trace against the frame rules, so that a fault the
    window and its replay share cannot pass: frames are the recording's
    own (recorded_frames), the offsets the engine's rules."""
    start = recorded_frame(recorded, r"press Start")
    share = recorded_frame(recorded, r"press Share")
    alice = recorded_frame(recorded, r"push message Alice")
    lessons = recorded_frame(recorded, r"press Lessons")
    last_page = recorded_frames(recorded, r"press Next")[-1]
    expected = [
        (0, r"scene Start 0"),
        # The push client reports its token in frame 2.
        (2, r'log Received Registration Token: \[redacted, 40 characters, ending "[0-9a-f]{4}"\]'),
        # The start scene loads the menu at 3 s, frame 180; it is current from 181.
        (181, r"scene Menu 1"),
        # The share's calls run in the press's frame.
        (share, r"java call-void #\d+\.startActivity\(#\d+\)"),
        # A press acts in its frame; the hub's request shows an interstitial
        # 9 frames on and clears the veil (nothing drawn) 61 frames on.
        (start, r"active Second panel on"),
        (start, r"send alladscallings admobads"),
        (start + 9, r"send fbinterstitial ShowInterstitial"),
        (start + 61, r"gui"),
        # A push event reaches the app in the input stage of its frame.
        (alice, r"log Received a new message from: Alice"),
        # An at-once load: the selector is current from the frame after the press.
        (lessons + 1, r"scene level1 2"),
        # The last page's press stores the progress; the unlocking sees it
        # in its per-frame call of the next frame.
        (last_page, r"pref Second 5"),
        (last_page + 1, r"active Lock 1 off"),
    ]
    for frame, event in expected:
        check(any(re.fullmatch(rf"{frame} {event}", line) for line in window),
              f"no line {event!r} in frame {frame} of the window's trace")


def wait_recorded(path, pattern, timeout=30.0):
    """The recording's lines once one of them matches `pattern` in full."""
    expression = re.compile(pattern)
    deadline = time.monotonic() + timeout
    while True:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        if any(expression.fullmatch(line) for line in lines):
            return lines
        if time.monotonic() > deadline:
            raise Failed(f"no recorded line {pattern!r}; the last ones: {lines[-10:]}")
        time.sleep(0.05)


def record(args):
    display = Display()
    folder = tempfile.mkdtemp(prefix="zamrosa-record-")
    script = os.path.join(folder, "session.script")
    app = App(args.zamrosa, args.scenes, display, args=("--record", script))
    killed = None
    try:
        app.wait_line(r"scene Menu 1")
        app.find_window()
        app.wait_line(r"log Interstitial ad loaded\.")
        app.click(*WELCOME_CLOSE)
        app.wait_screen({(0.2, 0.43): GREEN})

        # The share sheet, closed by Copy.
        mark = app.line_count() - 1
        app.click(*MENU_SHARE)
        app.wait_line(r"java call-void #\d+\.startActivity\(#\d+\)", mark)
        app.wait_screen({(0.03, 0.75): WHITE})
        app.click(*SHEET_COPY)
        app.wait_line(r"share choose", mark)
        app.wait_screen({(0.03, 0.75): CANVAS})

        # A click on the bare canvas lands on nothing.
        app.click(0.05, 0.95)

        # Start: the second panel, with the ad hub's veil.
        mark = app.line_count() - 1
        app.click(*MENU_START)
        app.wait_line(r"active Second panel on", mark)
        settle(app, mark)

        # A push message.
        sent = subprocess.run([args.zamrosa, "push", "Alice"], env=app.env, capture_output=True,
                              timeout=60)
        check(sent.returncode == 0, f"push Alice: {sent.stderr!r}")
        app.wait_line(r"log Received a new message from: Alice")

        # The selector, a locked lesson that stays shut, the first lesson to its end.
        app.click(*MENU_LESSONS)
        lessons = app.wait_line(r"scene level1 2")
        app.wait_screen({(0.02, 0.5): CANVAS, (0.05, 0.22): TAB})
        # With an interstitial loaded, the tab's request shows it; it is closed by its button.
        app.wait_line(r"log Interstitial ad loaded\.", lessons)
        app.click(*TAB_STICK)
        stick = app.wait_line(r"active Panel 2 on", lessons)
        app.wait_line(r"ad interstitial show", stick)
        settle(app, stick - 1)
        app.click(*STICK_LOCKED)
        app.click(*TAB_BALL)
        ball = app.wait_line(r"active (Panel 1|Second lesson) on", stick)
        check(app.lines()[ball].endswith("Panel 1 on"), "the locked lesson opened")
        settle(app, ball - 1)
        app.click(*FIRST_SLOT)
        app.wait_line(r"active First lesson on", ball)
        for page in (2, 3):
            mark = app.line_count() - 1
            app.click(*LESSON_NEXT)
            app.wait_line(rf"active First page {page} on", mark)
        mark = app.line_count() - 1
        app.click(*LESSON_NEXT)
        app.wait_line(r"pref Second 5", mark)
        settle(app, mark)

        # A resize reaches the app as a screen change.
        app.xdotool("windowsize", app.window, "480", "640")
        wait_recorded(script, r"screen 480 640")

        app.key("ctrl+q")
        check(app.wait_exit() == 0, "the app did not end cleanly")

        recorded = open(script, encoding="utf-8").read().splitlines()
        inputs = [line for line in recorded if line and not line.startswith(("#", "host", "frames"))]
        for expected in (r"push token x{36}[0-9a-f]{4}", r"share choose", r"push message Alice",
                         r"(also )?ad interstitial #\d+ closed", r"screen 480 640",
                         r"ad banner #\d+ loaded", r"focus off", r"focus on"):
            # Any of them may share the frame of the input before it ("also LINE").
            check(any(re.fullmatch(r"(also )?" + expected, line) for line in inputs),
                  f"no recorded line {expected!r} in {inputs}")
        # Only the presses that reached a button: the canvas and the lock took theirs.
        # A press that came in the frame of the input before it is written
        # "also press ..." (on a loaded machine, with an ad event): the same press.
        presses = [line.removeprefix("also ") for line in inputs
                   if line.removeprefix("also ").startswith("press")]
        check(presses == ["press Close", "press Share", "press Start", "press Lessons",
                          'press "Tab 2"', 'press "Tab 1"', 'press "Open First"'] + ["press Next"] * 3,
              f"recorded presses: {presses}")

        window = app.lines()
        check_rules(recorded, window)
        replayed = replay(args, script)
        check(window == replayed, "the replay's trace differs from the window's: " +
              first_difference(window, replayed))
        if args.save:
            shutil.copy(script, os.path.join(args.save, "recorded_session.script"))
            shutil.copy(app.trace, os.path.join(args.save, "recorded_session.trace"))

        # A second session from the progress the first one stored, killed.
        second = tempfile.mkdtemp(prefix="zamrosa-window-")
        shutil.copy(app.prefs, os.path.join(second, "prefs.json"))
        cut = os.path.join(folder, "killed.script")
        killed = App(args.zamrosa, args.scenes, display, args=("--record", cut), keep=second)
        killed.wait_line(r"scene Menu 1")
        killed.find_window()
        killed.wait_line(r"log Interstitial ad loaded\.")
        killed.click(*WELCOME_CLOSE)
        wait_recorded(cut, r"press \S+")
        killed.proc.send_signal(signal.SIGKILL)
        killed.wait_exit()
        with open(cut, "rb") as f:
            text = f.read()
        check(text.endswith(b"\n"), "the recording ends inside a line")
        check(b"host pref Second 5\n" in text, "the stored progress is not in the recording")
        window = killed.lines()
        replayed = replay(args, cut)
        check(window[:len(replayed)] == replayed, "the killed session's replay differs: " +
              first_difference(window, replayed))
        # Every line of the window's trace up to the press's frame is replayed.
        press = recorded_frame(text.decode().splitlines(), r"press \S+")
        upto = [line for line in window if int(line.split()[0]) <= press]
        check(replayed[:len(upto)] == upto,
              f"the replay does not reach the press at frame {press}: " +
              first_difference(upto, replayed))

        # A third on a disk that fills up: said once for each file, each a
        # whole number of lines, and a non-zero exit.
        full = App(args.zamrosa, args.scenes, display, args=("--record", cut), file_limit=300)
        try:
            deadline = time.monotonic() + WAIT
            said = b""
            while said.count(b"cannot be written (File too large)") < 2:
                check(time.monotonic() < deadline, f"the full disk was not told: {said[-2000:]!r}")
                time.sleep(0.05)
                said = open(os.path.join(full.dir, "stderr.txt"), "rb").read()
            full.proc.send_signal(signal.SIGTERM)
            status = full.wait_exit(timeout=5)
            said = open(os.path.join(full.dir, "stderr.txt"), "rb").read()
            check(status == 1, f"a window whose trace and recording were cut exited {status}")
            check(said.count(b"the recording cannot be written") == 1
                  and said.count(b"the trace cannot be written") == 1,
                  f"the full disk was not told once for each file: {said[-2000:]!r}")
            for name in (cut, full.trace):
                with open(name, "rb") as f:
                    text = f.read()
                check(text.endswith(b"\n") and len(text) <= 300, f"{name} ends inside a line")
            replay(args, cut)  # it still replays, up to its last line
        finally:
            full.close(remove=not args.keep)
    finally:
        app.close(remove=not args.keep)
        if killed:
            killed.close(remove=not args.keep)
        display.close()
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


def paint_kinds(log):
    """The kind of each paint the window logged, in order."""
    with open(log, encoding="utf-8") as f:
        return [line.split()[3] for line in f if line.startswith("paint ")]


def paints(args):
    """Paints draw what changed: while the loading veil shows and nothing
    under it changes, a paint presents nothing new; the veil's end is drawn
    over a kept image of the scene; what the panel switch under the veil
    changed is on screen once the veil is gone."""
    display = Display()
    folder = tempfile.mkdtemp(prefix="zamrosa-paints-")
    log = os.path.join(folder, "paint.log")
    # No ad fills, so that no interstitial comes over the veil.
    app = App(args.zamrosa, args.scenes, display, args=("--ad-failures", "1"),
              env={"ZAMROSA_PAINT_LOG": log})
    try:
        menu = app.wait_line(r"scene Menu 1")
        app.find_window()
        app.wait_line(r"log Interstitial ad failed.*", menu)
        app.click(*WELCOME_CLOSE)
        app.wait_screen({(0.2, 0.43): GREEN})
        mark = app.line_count() - 1
        app.click(*MENU_START)
        app.wait_line(r"active Second panel on", mark)
        settle(app, mark)
        app.click(*MENU_LESSONS)
        lessons = app.wait_line(r"scene level1 2")
        app.wait_screen({(0.02, 0.5): CANVAS, (0.05, 0.22): TAB})
        before = len(paint_kinds(log))

        app.click(*TAB_STICK)
        app.wait_line(r"active Panel 2 on", lessons)
        request = app.wait_line(r"send alladscallings \w+", lessons)
        veil = app.wait_line(r"gui \S+ 0 0 \d+ \d+", request)
        end = app.wait_line(r"gui", veil)
        # The page under the veil, on screen again once it is gone.
        app.wait_screen({(0.02, 0.5): CANVAS, (0.05, 0.22): TAB})
        kinds = paint_kinds(log)[before:]
        check("drawn" in kinds, f"the switched panel was never drawn: {kinds}")
        # The veil falls 61 frames after the press that raised it, with
        # nothing under it changing meanwhile.
        frames = int(app.lines()[end].split()[0]) - int(app.lines()[veil].split()[0])
        check(frames == 61, f"the veil stood {frames} frames")
        check("skipped" in kinds, f"every paint under the veil drew again: {kinds}")
        # The veil's end, over the scene as it stood: drawn over a kept image
        # of it, not with the scene drawn again object by object.
        later = [kind for kind in kinds[kinds.index("skipped"):] if kind != "skipped"]
        check(later and set(later) <= {"composed", "overlaid"},
              f"the veil's end was not drawn over the kept scene: {kinds}")
    finally:
        app.close(remove=not args.keep)
        display.close()
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("test", choices=("session", "push", "signals", "record", "paints"))
    parser.add_argument("--zamrosa", required=True)
    parser.add_argument("--scenes", required=True)
    parser.add_argument("--shots", help="save screenshots of the session in this folder")
    parser.add_argument("--keep", action="store_true", help="keep the run's folder")
    parser.add_argument("--save", help="record: keep the recorded script and trace in this folder")
    args = parser.parse_args()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    try:
        {"session": session, "push": push, "signals": signals, "record": record,
         "paints": paints}[args.test](args)
    except Failed as e:
        print(f"FAILED: {e}", file=sys.stderr)
        return 1
    except FileNotFoundError as e:
        print(f"FAILED: {e.filename} is missing (the test needs xvfb, xdotool and imagemagick)",
              file=sys.stderr)
        return 1
    print(f"window {args.test}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
