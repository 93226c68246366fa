#!/usr/bin/env python3
"""The lesson pictures checked as drawings: a table of rules, each asked of
every page the generator writes.

Each rule looks at a page's shapes (figures.scene), the same shapes the SVG
is drawn from, and its instruction; it returns what is wrong, or nothing.
Every rule is also shown a page broken on purpose, to be sure it can fail.
"""

import copy
import math
import re
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import figures  # noqa: E402
import gen_scenes  # noqa: E402
from routines import ROUTINES  # noqa: E402

# What an instruction asks, read from its words alone.
REPETITIONS = re.compile(
    r"\b(?:Do|Make|do) \d+|\b\d+ (?:times|turns|circles|lifts|swings|easy skips)\b"
    r"|\bfor \d+ turns\b|\b\d+ (?:on|each|to each|with)\b")
DURATION = re.compile(r"\b(\d+|one) (?:slow )?(seconds|breaths|minute)\b")
SIDE_TO_SIDE = re.compile(r"side to side|to one side, then the other|to each side|each way|"
                          r"one way and \d+ the other")

SLACK = 0.5  # a drawing unit: rounding, not a fault


def pages():
    """(name, scene, instruction) of every lesson page."""
    for lesson in gen_scenes.lesson_index():
        _, _, _, prop, background, accent, _ = lesson["cat"]
        for k, (moves, place, hold, words) in enumerate(ROUTINES[lesson["cls"]], 1):
            yield (f"{lesson['cls']} page {k}",
                   figures.scene(moves, prop, place, background, accent, hold), words)


def segments(shape):
    pts = shape["points"]
    return list(zip(pts, pts[1:])) + ([(pts[-1], pts[0])] if shape["closed"] else [])


def point_segment(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    n = dx * dx + dy * dy
    t = 0.0 if n == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / n))
    return math.dist(p, (a[0] + t * dx, a[1] + t * dy))


def distance(p, shape):
    """From a point to the paint of a shape (0 inside a filled one)."""
    k = shape["kind"]
    if k == "rect":
        dx = max(shape["x"] - p[0], 0, p[0] - shape["x"] - shape["w"])
        dy = max(shape["y"] - p[1], 0, p[1] - shape["y"] - shape["h"])
        return math.hypot(dx, dy)
    if k == "circle":
        c, rx, ry = shape["c"], shape["r"], shape["ry"]
        norm = math.hypot((p[0] - c[0]) / rx, (p[1] - c[1]) / ry)
        edge = abs(norm - 1) * min(rx, ry)
        if shape["fill"]:
            return 0.0 if norm <= 1 else edge
        return max(0.0, edge - shape["width"] / 2)
    if shape["fill"] and shape["closed"] and inside_polygon(p, shape["points"]):
        return 0.0
    return max(0.0, min(point_segment(p, a, b) for a, b in segments(shape)) - shape["width"] / 2)


def inside_polygon(p, pts):
    inside = False
    for a, b in zip(pts, pts[1:] + pts[:1]):
        if (a[1] > p[1]) != (b[1] > p[1]) and \
                p[0] < a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]):
            inside = not inside
    return inside


def outline_points(shape, step=2.0):
    """Points along the paint of a shape, to test against other shapes."""
    k = shape["kind"]
    if k == "circle":
        c = shape["c"]
        return [(c[0] + shape["r"] * math.cos(t / 24 * 2 * math.pi),
                 c[1] + shape["ry"] * math.sin(t / 24 * 2 * math.pi)) for t in range(24)]
    if k == "rect":
        x, y, w, h = shape["x"], shape["y"], shape["w"], shape["h"]
        return [(x, y), (x + w, y), (x, y + h), (x + w, y + h), (x + w / 2, y + h / 2)]
    out = []
    for a, b in segments(shape):
        n = max(1, int(math.dist(a, b) / step))
        out += [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(n + 1)]
    return out


def of_figure(scene, n, role):
    return [s for s in scene["shapes"] if s.get("figure") == n and s["role"] == role]


def half_stroke(scene):
    return figures.STROKE * scene["scale"] / 2


# ---------------------------------------------------------------------------
# The rules: each takes (scene, instruction) and returns problems.
# ---------------------------------------------------------------------------


def nothing_below_the_floor(scene, _):
    """No part of a figure or a prop below the ground, and no part of a
    figure inside what it stands on or leans on (a mat, a beam, a step, a
    wall)."""
    out = []
    for s in scene["shapes"]:
        y1 = figures.bounds(s)[3]
        if y1 > figures.GROUND + SLACK:
            out.append(f"a {s['role']} {s['kind']} reaches {y1 - figures.GROUND:.1f} below the "
                       f"ground")
    solids = [s for s in scene["shapes"] if s["role"] == "solid"]
    for n, _ in enumerate(scene["figures"]):
        points = [p for limb in of_figure(scene, n, "body") for p in outline_points(limb)]
        for solid in solids:
            # How deep the middle of a stroke lies inside; its paint goes in
            # once that is more than minus half the stroke.
            depth, at = max((min(p[0] - solid["x"], solid["x"] + solid["w"] - p[0],
                                 p[1] - solid["y"], solid["y"] + solid["h"] - p[1]), p)
                            for p in points)
            if depth > SLACK - half_stroke(scene):
                out.append(f"figure {n + 1} goes into the {solid['kind']} at "
                           f"({at[0]:.0f}, {at[1]:.0f})")
    return out


def nothing_through_the_head(scene, _):
    """A prop in the hands never crosses the head that holds it."""
    out = []
    for n, _ in enumerate(scene["figures"]):
        head = of_figure(scene, n, "head")[0]
        for s in of_figure(scene, n, "held"):
            for p in outline_points(s):
                d = math.dist(p, head["c"]) - head["r"]
                width = s.get("width", 0) / 2 if s["kind"] != "rect" else 0
                if d < width - SLACK:
                    out.append(f"figure {n + 1}: a held {s['kind']} crosses the head at "
                               f"({p[0]:.0f}, {p[1]:.0f})")
                    break
    return out


def held_props_touch_a_hand(scene, _):
    """Every part of a prop in the hands touches a hand of its figure."""
    out = []
    for n, (j, _) in enumerate(scene["figures"]):
        reach = half_stroke(scene) + 3 * scene["scale"]
        for s in of_figure(scene, n, "held"):
            gap = min(distance(h, s) for h in j["hands"])
            if gap > reach:
                out.append(f"figure {n + 1}: a held {s['kind']} is {gap:.1f} from the nearest "
                           f"hand")
    return out


def repetitions_show_start_and_end(scene, words):
    """A page that asks for repetitions shows where the movement starts and
    where it ends, and a mark along the way between them."""
    if not REPETITIONS.search(words):
        return []
    if len(scene["figures"]) != 2:
        return ["asks for repetitions but shows one position"]
    (a, _), (b, _) = scene["figures"]
    moved = max(math.dist(p, q) for p, q in zip(figures.all_points(a) + [a["head"]],
                                                figures.all_points(b) + [b["head"]]))
    if moved < 6:
        return [f"the start and the end differ by {moved:.1f} only"]
    marks = [s for s in scene["shapes"] if s["role"] == "mark" and "from" in s]
    if not marks:
        return ["no mark of the movement between start and end"]
    return []


def side_to_side_shows_both_sides(scene, words):
    """A movement from side to side shows both sides, with a mark that
    points both ways."""
    if not SIDE_TO_SIDE.search(words):
        return []
    marks = [s for s in scene["shapes"] if s["role"] == "mark" and s.get("both")]
    if len(scene["figures"]) != 2 or not marks:
        return ["goes from side to side but does not show both sides"]
    return []


def holds_show_their_time(scene, words):
    """A page that names a time shows a timer with that time, and a timer
    shows only a time the page names."""
    timers = [s for s in scene["shapes"] if "value" in s]
    said = DURATION.search(words)
    if not said:
        return [f"a timer of {t['value']} {t['unit']} on a page that names no time"
                for t in timers]
    value = 60 if said.group(1) == "one" else int(said.group(1))
    unit = "breaths" if said.group(2) == "breaths" else "seconds"
    if not timers:
        return [f"names {value} {unit} but shows no timer"]
    t = timers[0]
    if (t["value"], t["unit"]) != (value, unit):
        return [f"names {value} {unit} but its timer shows {t['value']} {t['unit']}"]
    return []


def inside_the_frame(scene, _):
    """Every shape lies within the picture's own frame."""
    out = []
    for s in scene["shapes"]:
        x0, y0, x1, y1 = figures.bounds(s)
        if x0 < -SLACK or y0 < -SLACK or x1 > figures.W + SLACK or y1 > figures.H + SLACK:
            out.append(f"a {s['role']} {s['kind']} leaves the frame: ({x0:.0f}, {y0:.0f}) to "
                       f"({x1:.0f}, {y1:.0f})")
    return out


def figures_large_enough(scene, _):
    """Whatever the pose, the figure is drawn at no less than the size of a
    standing one, and takes a good part of the picture: its longer side at
    least 0.45 of the picture's height."""
    if scene["scale"] < 0.85:
        return [f"the figure is drawn at {scene['scale']:.2f} of its size"]
    j, _ = scene["figures"][-1]
    pts = figures.all_points(j) + [j["head"]]
    w = max(p[0] for p in pts) - min(p[0] for p in pts)
    h = max(p[1] for p in pts) - min(p[1] for p in pts)
    if max(w, h) < 0.45 * figures.H:
        return [f"the figure is only {w:.0f}x{h:.0f} of {figures.W}x{figures.H}"]
    return []


RULES = [nothing_below_the_floor, nothing_through_the_head, held_props_touch_a_hand,
         repetitions_show_start_and_end, side_to_side_shows_both_sides, holds_show_their_time,
         inside_the_frame,
         figures_large_enough]


# Each rule shown a page broken so that it must complain: (rule, lesson page,
# what is done to its scene, instruction or None for the page's own).
def sink(scene):
    for s in scene["shapes"]:
        if s["role"] == "body":
            s["points"] = [(x, y + 12) for x, y in s["points"]]


def ball_on_head(scene):
    head = next(s for s in scene["shapes"] if s["role"] == "head" and s["figure"] == 1)
    ball = next(s for s in scene["shapes"] if s["role"] == "held" and s["figure"] == 1)
    ball["c"] = (head["c"][0], head["c"][1] - head["r"])


def drop_prop(scene):
    for s in scene["shapes"]:
        if s["role"] == "held" and s["figure"] == 1:
            s["c"] = (s["c"][0] + 40, s["c"][1])


def one_position(scene):
    scene["figures"] = scene["figures"][1:]


def no_timer(scene):
    scene["shapes"] = [s for s in scene["shapes"] if "value" not in s]


def off_frame(scene):
    scene["shapes"][0] = dict(scene["shapes"][0], x=-20) if scene["shapes"][0]["kind"] == "rect" \
        else scene["shapes"][0]


def shrink(scene):
    j, start = scene["figures"][-1]
    scene["figures"][-1] = (figures.move(j, 0, 0, 0.3), start)


BROKEN = [
    (nothing_below_the_floor, ("First", 2), sink, None),
    (nothing_through_the_head, ("First", 2), ball_on_head, None),
    (held_props_touch_a_hand, ("First", 2), drop_prop, None),
    (repetitions_show_start_and_end, ("First", 2), one_position, None),
    (side_to_side_shows_both_sides, ("Eighteen", 3), one_position, None),
    (holds_show_their_time, ("Twelve", 2), no_timer, None),
    (holds_show_their_time, ("First", 2), lambda s: None, "Hold for 20 seconds."),
    (inside_the_frame, ("Fifth", 1), off_frame, None),
    (figures_large_enough, ("Four", 1), shrink, None),
]


def page_scene(cls, k):
    lesson = next(m for m in gen_scenes.lesson_index() if m["cls"] == cls)
    _, _, _, prop, background, accent, _ = lesson["cat"]
    moves, place, hold, words = ROUTINES[cls][k - 1]
    return figures.scene(moves, prop, place, background, accent, hold), words


class PictureRules(unittest.TestCase):
    def test_every_page_keeps_every_rule(self):
        problems = []
        for name, scene, words in pages():
            for rule in RULES:
                problems += [f"{name}: {rule.__name__}: {p}" for p in rule(scene, words)]
        self.assertEqual(problems, [], "\n".join(problems))

    def test_each_rule_finds_its_fault(self):
        for rule, (cls, k), breaks, words in BROKEN:
            with self.subTest(rule=rule.__name__, page=f"{cls} {k}"):
                scene, own = page_scene(cls, k)
                if words is None:
                    self.assertEqual(rule(scene, own), [], "the page keeps it as shipped")
                broken = copy.deepcopy(scene)
                breaks(broken)
                self.assertNotEqual(rule(broken, words or own), [])

    def test_the_instructions_are_read_as_the_issue_counts_them(self):
        # Every page asking for repetitions or naming a time is one the rules
        # above look at: the patterns find such pages at all.
        reps = sum(1 for _, _, w in pages() if REPETITIONS.search(w))
        timed = sum(1 for _, _, w in pages() if DURATION.search(w))
        self.assertGreater(reps, 80)
        self.assertGreater(timed, 25)


if __name__ == "__main__":
    unittest.main()
