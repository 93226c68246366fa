#!/usr/bin/env python3
"""The drawn frame, measured: the app's window against its floor, a small
SDL program that opens the same window and draws what the app drew with no
engine (bench/sdl_floor.cpp), each on an Xvfb display of its own.

  bench/window.py [--build build/bench] [--scenes scenes] [--seconds 5] [--starts 5]

Frames are counted, not assumed: the app writes a line for every paint to
the file named by ZAMROSA_PAINT_LOG (drawn, composed, overlaid or skipped), and the
floor one for every frame it presents. CPU is the process's run time from
/proc/PID/task/*/schedstat (nanoseconds), peak memory its VmHWM.

  1. cold start: from the process's launch to its first presented frame (the
     start scene), median of --starts launches each;
  2. a full redraw (ZAMROSA_PAINT_ALL=1, --continuous) of the first lesson
     page: CPU per frame over --seconds, and the peak memory after it; the
     floor draws that page's drawing the same way;
  3. frames while the loading veil shows: five panel switches on the lesson
     selector, each an ad request; CPU from the click to the veil's end per
     frame the window ran (its paint lines), against the floor's full redraw;
  4. a click to the new scene presented: the menu's lessons button to the
     first complete paint of level1 (its pictures made), against the floor
     making the same pictures from their files and presenting them.

A measurement, not a test: it prints figures and asserts nothing.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written next to the sources
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "window"))
from window_test import (FIRST_SLOT, MENU_LESSONS, MENU_START, TAB_BALL,  # noqa: E402
                         TAB_STICK, WELCOME_CLOSE, settle)
from xsession import WAIT, App, Display, Failed  # noqa: E402


def cpu_ns(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total


def peak_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def read_lines(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def wait_for(predicate, what, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while True:
        found = predicate()
        if found is not None:
            return found
        if time.monotonic() > deadline:
            raise Failed(f"waited in vain for {what}")
        time.sleep(0.005)


def paints(log):
    """(ns, scene, kind, behind) of each paint line."""
    out = []
    for line in read_lines(log):
        fields = line.split()
        if fields and fields[0] == "paint":
            out.append((int(fields[1]), fields[2], fields[3], len(fields) > 4))
    return out


def drawings(log):
    """Each logged drawing: (ns, scene, its lines)."""
    out, current = [], None
    for line in read_lines(log):
        if line.startswith("drawing "):
            current = [line]
        elif current is not None:
            current.append(line)
            if line == "end":
                fields = current[0].split()
                out.append((int(fields[1]), fields[2], current))
                current = None
    return out


class Run:
    """The app in a window with a paint log, on a display of its own."""

    def __init__(self, args, extra=(), env=None):
        self.display = Display()
        self.dir = tempfile.mkdtemp(prefix="zamrosa-bench-")
        self.log = os.path.join(self.dir, "paint.log")
        self.launched = time.monotonic_ns()
        self.app = App(args.zamrosa, args.scenes, self.display, extra, keep=self.dir,
                       env={"ZAMROSA_PAINT_LOG": self.log, **(env or {})})

    def close(self):
        self.app.close()
        self.display.close()


class Floor:
    def __init__(self, args, drawing_lines, extra=()):
        self.display = Display()
        self.dir = tempfile.mkdtemp(prefix="zamrosa-floor-")
        self.drawing = os.path.join(self.dir, "drawing.txt")
        with open(self.drawing, "w", encoding="utf-8") as f:
            f.write("\n".join(drawing_lines) + "\n")
        self.log = os.path.join(self.dir, "paint.log")
        env = dict(os.environ, DISPLAY=self.display.name)
        self.launched = time.monotonic_ns()
        self.proc = subprocess.Popen([args.floor, self.drawing, "--log", self.log, *extra],
                                     env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=WAIT)
        self.display.close()


def to_menu(app, ads=True):
    app.wait_line(r"scene Start 0")
    app.find_window()
    menu = app.wait_line(r"scene Menu 1")
    app.wait_line(r"log Interstitial ad loaded\." if ads else r"log Interstitial ad failed.*", menu)
    app.click(*WELCOME_CLOSE)
    mark = app.line_count() - 1
    app.click(*MENU_START)
    app.wait_line(r"active Second panel on", mark)
    settle(app, mark)


def to_lesson_page(app):
    to_menu(app)
    app.click(*MENU_LESSONS)
    lessons = app.wait_line(r"scene level1 2")
    app.wait_line(r"log Banner logged impression\.", lessons)
    app.click(*FIRST_SLOT)
    app.wait_line(r"active First lesson on", lessons)


def first_paint(log):
    found = paints(log)
    return found[0][0] if found else None


def cold_start(args):
    app_ms, floor_ms, start_drawing = [], [], None
    for _ in range(args.starts):
        run = Run(args)
        try:
            ns = wait_for(lambda: first_paint(run.log), "the app's first paint")
            app_ms.append((ns - run.launched) / 1e6)
            if start_drawing is None:
                start_drawing = wait_for(
                    lambda: next((d for d in drawings(run.log) if d[1] == "Start"), None),
                    "the start scene's drawing")[2]
        finally:
            run.close()
    for _ in range(args.starts):
        floor = Floor(args, start_drawing, ("--frames", "600"))
        try:
            ns = wait_for(lambda: first_paint(floor.log), "the floor's first frame")
            floor_ms.append((ns - floor.launched) / 1e6)
        finally:
            floor.close()
    return app_ms, floor_ms


def cpu_per_frame(pid, log, seconds, counted):
    """CPU ns per counted paint line over `seconds`."""
    before_cpu, before = cpu_ns(pid), len(paints(log))
    time.sleep(seconds)
    after_cpu, lines = cpu_ns(pid), paints(log)[before:]
    frames = sum(1 for p in lines if counted(p))
    return (after_cpu - before_cpu) / max(1, frames), frames


def full_redraw(args):
    run = Run(args, ("--continuous",), {"ZAMROSA_PAINT_ALL": "1"})
    try:
        to_lesson_page(run.app)
        time.sleep(3)  # the veil lifts, the ads settle
        per, frames = cpu_per_frame(run.app.proc.pid, run.log, args.seconds, lambda p: True)
        peak = peak_mb(run.app.proc.pid)
        page = drawings(run.log)[-1][2]
    finally:
        run.close()
    floor = Floor(args, page)
    try:
        wait_for(lambda: first_paint(floor.log), "the floor's first frame")
        time.sleep(3)
        floor_per, floor_frames = cpu_per_frame(floor.proc.pid, floor.log, args.seconds,
                                                lambda p: True)
        floor_peak = peak_mb(floor.proc.pid)
    finally:
        floor.close()
    return (per, frames, peak), (floor_per, floor_frames, floor_peak)


def veil(args, switches=5):
    run = Run(args, ("--ad-failures", "1"))
    app = run.app
    try:
        to_menu(app, ads=False)
        app.click(*MENU_LESSONS)
        app.wait_line(r"scene level1 2")
        time.sleep(2)
        cpu = frames = 0
        kinds = {}
        for k in range(switches):
            mark = app.line_count() - 1
            before_cpu, before = cpu_ns(app.proc.pid), len(paints(run.log))
            app.click(*(TAB_STICK if k % 2 == 0 else TAB_BALL))
            request = app.wait_line(r"send alladscallings \w+", mark)
            app.wait_line(r"gui", request)  # the veil's end
            cpu += cpu_ns(app.proc.pid) - before_cpu
            for p in paints(run.log)[before:]:
                frames += 1
                kinds[p[2]] = kinds.get(p[2], 0) + 1
            time.sleep(0.5)
    finally:
        run.close()
    return cpu / max(1, frames), frames, kinds


def click_to_scene(args):
    run = Run(args)
    app = run.app
    try:
        to_menu(app)
        time.sleep(1)
        before = len(paints(run.log))
        clicked = time.monotonic_ns()
        app.click(*MENU_LESSONS)
        sent = time.monotonic_ns()
        app.wait_line(r"scene level1 2")
        shown = wait_for(lambda: next((p[0] for p in paints(run.log)[before:]
                                       if p[1] == "level1" and p[2] != "skipped" and not p[3]),
                                      None), "level1 presented whole")
        level1 = next(d for d in drawings(run.log) if d[1] == "level1")[2]
    finally:
        run.close()
    floor = Floor(args, level1, ("--reload-after", "1500"))
    try:
        taken = wait_for(lambda: next((int(line.split()[1]) for line in read_lines(floor.log)
                                       if line.startswith("reload ")), None),
                         "the floor's reload")
    finally:
        floor.close()
    return (shown - clicked) / 1e6, (sent - clicked) / 1e6, taken / 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"))
    parser.add_argument("--scenes", default=os.path.join(ROOT, "scenes"))
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--starts", type=int, default=5)
    args = parser.parse_args()
    args.zamrosa = os.path.join(args.build, "zamrosa")
    args.floor = os.path.join(args.build, "bench", "zamrosa_sdl_floor")
    for binary in (args.zamrosa, args.floor):
        if not os.access(binary, os.X_OK):
            sys.exit(f"window.py: {binary} is not built (cmake --preset bench && "
                     "cmake --build --preset bench)")

    print("== the drawn frame (Xvfb; the app against bench/sdl_floor.cpp)")
    (per, frames, peak), (floor_per, floor_frames, floor_peak) = full_redraw(args)
    print(f"full redraw, lesson page  app {per / 1e6:6.2f} ms CPU a frame ({frames} frames)  "
          f"floor {floor_per / 1e6:6.2f} ms ({floor_frames} frames)  {per / floor_per:5.2f}x")
    print(f"peak memory (VmHWM)       app {peak:6.1f} MB  floor {floor_peak:6.1f} MB  "
          f"{peak / floor_peak:5.2f}x")
    veil_per, veil_frames, kinds = veil(args)
    print(f"veil frames               app {veil_per / 1e6:6.3f} ms CPU a frame ({veil_frames} "
          f"frames: {kinds})  floor full redraw {floor_per / 1e6:6.2f} ms  "
          f"{veil_per / floor_per:5.3f}x")
    app_ms, floor_ms = cold_start(args)
    a, f = statistics.median(app_ms), statistics.median(floor_ms)
    print(f"cold start to first frame app {a:6.1f} ms (runs {', '.join(f'{x:.0f}' for x in app_ms)})"
          f"  floor {f:6.1f} ms (runs {', '.join(f'{x:.0f}' for x in floor_ms)})  {a / f:5.2f}x")
    shown, sent, taken = click_to_scene(args)
    print(f"click to level1 presented app {shown:6.1f} ms (xdotool itself {sent:.1f} ms)  "
          f"floor making and presenting its pictures {taken:6.1f} ms  "
          f"difference {shown - taken:6.1f} ms = {(shown - taken) / (1000 / 60):4.1f} frames")


if __name__ == "__main__":
    main()
