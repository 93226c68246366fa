#!/usr/bin/env python3
"""The CPU an idle lesson page costs, with the idle-aware loop and with
--continuous, measured side by side: each app on its own Xvfb, both taken
to the first lesson's first page by clicks, left alone a few seconds to
settle, then user + system time from /proc/PID/stat over the same 10 s.

  measure_idle.py --zamrosa BIN --scenes DIR [--seconds 10]

A measurement, not a test: it prints figures and asserts nothing.
"""

import argparse
import os
import re
import sys
import time

sys.dont_write_bytecode = True  # nothing written next to the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_test import (FIRST_SLOT, MENU_LESSONS, MENU_START, WELCOME_CLOSE,  # noqa: E402
                         settle)
from xsession import App, Display  # noqa: E402


def to_lesson_page(app):
    app.wait_line(r"scene Start 0")
    app.find_window()
    menu = app.wait_line(r"scene Menu 1")
    app.wait_line(r"log Interstitial ad loaded\.", menu)
    app.click(*WELCOME_CLOSE)
    mark = app.line_count() - 1
    app.click(*MENU_START)
    app.wait_line(r"active Second panel on", mark)
    settle(app, mark)
    app.click(*MENU_LESSONS)
    lessons = app.wait_line(r"scene level1 2")
    app.wait_line(r"log Banner logged impression\.", lessons)
    app.click(*FIRST_SLOT)
    app.wait_line(r"active First lesson on", lessons)


def splash_frames(app):
    # The splash hands over to the menu after 3 s of app time, so the menu's
    # first frame number is how many frames those 3 s took.
    for line in app.lines():
        if re.fullmatch(r"\d+ scene Menu 1", line):
            return int(line.split()[0])
    return -1


def cpu_of(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--zamrosa", required=True)
    parser.add_argument("--scenes", required=True)
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()

    runs = {}
    try:
        for name, extra in (("idle-aware", ()), ("--continuous", ("--continuous",))):
            display = Display()
            runs[name] = (display, App(args.zamrosa, args.scenes, display, extra))
        for display, app in runs.values():
            to_lesson_page(app)
        time.sleep(3)  # the veil lifts, the ads settle

        before = {name: (cpu_of(app.proc.pid), cpu_of(display.proc.pid), app.line_count())
                  for name, (display, app) in runs.items()}
        start = time.monotonic()
        time.sleep(args.seconds)
        wall = time.monotonic() - start
        print(f"{'loop':<14}{'app CPU':>10}{'Xvfb CPU':>10}{'trace lines':>13}"
              f"{'splash frames':>15}")
        for name, (display, app) in runs.items():
            app_cpu = cpu_of(app.proc.pid) - before[name][0]
            x_cpu = cpu_of(display.proc.pid) - before[name][1]
            lines = app.line_count() - before[name][2]
            print(f"{name:<14}{100 * app_cpu / wall:>9.1f}%{100 * x_cpu / wall:>9.1f}%"
                  f"{lines:>13}{splash_frames(app):>15}")
        print(f"(over {wall:.1f} s on a lesson page left alone; % of one core)")
    finally:
        for display, app in runs.values():
            app.close()
            display.close()


if __name__ == "__main__":
    main()
