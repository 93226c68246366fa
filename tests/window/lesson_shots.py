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

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import gen_scenes  # noqa: E402

# (file, lesson class, page): two pages of each panel upright, one on its
# side, and the pages whose pictures once misled ("pose-*").
PAGES = {
    PORTRAIT: [
        ("lesson-ball.png", "First", 2), ("lesson-ball-2.png", "TwentyThree", 1),
        ("lesson-stick.png", "Second", 3), ("lesson-stick-2.png", "ThirtySix", 4),
        ("lesson-ring.png", "Three", 2), ("lesson-ring-2.png", "TwentyTwo", 1),
        ("lesson-mat.png", "ThirtyThree", 3), ("lesson-mat-2.png", "Four", 1),
        ("lesson-wall.png", "TwentyNine", 4), ("lesson-wall-2.png", "Twelve", 3),
        ("lesson-moves.png", "Fourteen", 1), ("lesson-moves-2.png", "ThirtyFour", 5),
        ("lesson-clubs.png", "Seventh", 3), ("lesson-clubs-2.png", "TwentySix", 2),
        ("lesson-chair.png", "Eight", 2), ("lesson-chair-2.png", "TwentyFour", 2),
        ("lesson-table.png", "Ninth", 2), ("lesson-table-2.png", "ThirtyOne", 3),
        ("lesson-rope.png", "Tenth", 3), ("lesson-rope-2.png", "TwentyOne", 4),
        ("lesson-series.png", "seerioksath", 2), ("lesson-series-2.png", "tooliyeksath", 2),
        ("pose-lying.png", "Four", 2), ("pose-bridge-weights.png", "warzishksath", 11),
        ("lesson-last-page.png", "First", 3),
    ],
    LANDSCAPE: [
        ("lesson-ball-landscape.png", "Eighteen", 3),
        ("lesson-stick-landscape.png", "TwentyFive", 2),
        ("lesson-ring-landscape.png", "ThirtyNine", 2),
        ("lesson-mat-landscape.png", "ThirtyThree", 3),
        ("lesson-wall-landscape.png", "ThirtyTwo", 3),
        ("lesson-moves-landscape.png", "TwentySeven", 1),
        ("lesson-clubs-landscape.png", "ThirtyFive", 2),
        ("lesson-chair-landscape.png", "Seventeen", 2),
        ("lesson-table-landscape.png", "Thirty", 2),
        ("lesson-rope-landscape.png", "TwentyOne", 5),
        ("lesson-weights-landscape.png", "warzishksath", 8),
    ],
}


def place_of(cls):
    """The tab and the slot of a lesson, counted from 0, as the selector
    lays them out."""
    lesson = next(m for m in gen_scenes.lesson_index() if m["cls"] == cls)
    return lesson["panel"], lesson["slot"]


def tab(p):
    r = gen_scenes.TAB_GRID[p]
    return (r[0] + r[2] / 2, r[1] + r[3] / 2)


def slot(s):
    r = gen_scenes.OPEN_ROWS[s]
    return (r[0] + r[2] / 2, r[1] + r[3] / 2)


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
        for size, shots in PAGES.items():
            resize(app, size)
            for name, cls, page in shots:
                panel, place = place_of(cls)
                click_and_settle(app, tab(panel), rf"active Panel {panel + 1} on")
                click_and_settle(app, slot(place), rf"active {cls} lesson on")
                for k in range(2, page + 1):
                    click_and_settle(app, LESSON_NEXT, rf"active {cls} page {k} on")
                app.wait_screen({(0.05, 0.15): "#ffffff"}, save=os.path.join(args.shots, name))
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
