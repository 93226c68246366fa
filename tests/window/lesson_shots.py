#!/usr/bin/env python3
"""Screenshots of lesson pages, upright and on their side, for docs/screenshots.

  lesson_shots.py --zamrosa BIN --scenes DIR --shots DIR

Runs the window under its own Xvfb with every lesson unlocked, opens lessons
from several panels by clicks, steps to a page and saves the window; then
turns the window on its side and does the same.
"""

import argparse
import json
import os
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_test import MENU_LESSONS, MENU_START, WELCOME_CLOSE, settle  # noqa: E402
from xsession import App, Display, Failed  # noqa: E402

LESSON_NEXT = (0.74, 0.7975)
LESSON_MENU = (0.15, 0.885)
PORTRAIT = (405, 720)
LANDSCAPE = (960, 540)

# (file, tab, slot in the panel, lesson class, page), tabs and slots counted
# from 0 as the selector lays them out.
SHOTS = {
    PORTRAIT: [
        ("lesson-ball.png", 0, 0, "First", 2),
        ("lesson-chair.png", 7, 0, "Eight", 2),
        ("lesson-wall.png", 4, 2, "TwentyNine", 4),
        ("lesson-series.png", 10, 2, "seerioksath", 1),
    ],
    LANDSCAPE: [
        ("lesson-mat-landscape.png", 3, 3, "ThirtyThree", 3),
        ("lesson-rope-landscape.png", 9, 2, "TwentyOne", 5),
        ("lesson-weights-landscape.png", 10, 4, "warzishksath", 8),
    ],
}


def tab(p):
    width = (0.92 - 3 * 0.012) / 4
    return (0.04 + (p % 4) * (width + 0.012) + width / 2, 0.16 + (p // 4) * 0.062 + 0.025)


def slot(s):
    return (0.5, 0.415 + s * 0.077 + 0.0325)


def click_and_settle(app, point, pattern):
    """A click that shows `pattern` in the trace; any ad it asked for is
    waited out (and closed) before going on."""
    mark = app.line_count() - 1
    app.click(*point)
    seen = app.wait_line(pattern, mark)
    # The request, if any, comes later in the same frame: a moment for the
    # frame to end (this tool only takes pictures; the tests never sleep).
    time.sleep(0.3)
    if any(" send alladscallings " in line for line in app.lines()[mark + 1:]):
        settle(app, mark)
    return seen


def resize(app, size):
    # From the display's corner, so that the whole window stays on it.
    app.xdotool("windowmove", app.window, "0", "0")
    app.xdotool("windowsize", app.window, str(size[0]), str(size[1]))
    for _ in range(100):
        app.find_window()
        if (app.width, app.height) == size and app.origin == (0, 0):
            # Drawn anew at the new size: the backdrop reaches the corner.
            app.wait_screen({(0.99, 0.99): "#eef3f0"})
            return
    raise Failed(f"the window is {app.width}x{app.height}, not {size[0]}x{size[1]}")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--zamrosa", required=True)
    parser.add_argument("--scenes", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    display = Display(1280, 1280)
    folder = tempfile.mkdtemp(prefix="zamrosa-shots-")
    with open(os.path.join(folder, "prefs.json"), "w", encoding="utf-8") as f:
        json.dump({"eleven": 5}, f)  # every lesson unlocked
    app = App(args.zamrosa, args.scenes, display, keep=folder)
    try:
        app.wait_line(r"scene Menu 1")
        app.find_window()
        app.wait_line(r"log Interstitial ad loaded\.")
        app.click(*WELCOME_CLOSE)
        click_and_settle(app, MENU_START, r"active Second panel on")
        app.click(*MENU_LESSONS)
        app.wait_line(r"scene level1 2")
        for size, shots in SHOTS.items():
            resize(app, size)
            for name, panel, place, cls, page in shots:
                click_and_settle(app, tab(panel), rf"active Panel {panel + 1} on")
                click_and_settle(app, slot(place), rf"active {cls} lesson on")
                for k in range(2, page + 1):
                    click_and_settle(app, LESSON_NEXT, rf"active {cls} page {k} on")
                app.wait_screen({(0.05, 0.12): "#ffffff"}, save=os.path.join(args.shots, name))
                click_and_settle(app, LESSON_MENU, rf"active {cls} lesson off")
    except Failed as e:
        app.screenshot(os.path.join(args.shots, "failed.png"))
        print(f"FAILED: {e} (window {app.width}x{app.height})", file=sys.stderr)
        return 1
    finally:
        app.close(remove=True)
        display.close()
    print("lesson shots: saved in", args.shots)
    return 0


if __name__ == "__main__":
    sys.exit(main())
