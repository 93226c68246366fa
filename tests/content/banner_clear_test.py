#!/usr/bin/env python3
"""The shipped screens keep the banner's place clear: at every window size
the app is drawn at, upright or on its side, no caption or button of any
scene lies where the banner is drawn (320x50 at the top, centred, narrowed
to a narrower screen, as the window's stand-in places it)."""

import json
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCREENS = [(405, 720), (720, 405), (540, 960), (960, 540), (1280, 720)]
BANNER = (320, 50)


def banner_rect(screen):
    w, h = BANNER
    if w > screen[0]:
        h *= screen[0] / w
        w = screen[0]
    return ((screen[0] - w) / 2, 0, w, h)


def objects(items, path=""):
    for k, o in enumerate(items):
        here = f"{path}{o['name']}"
        yield here, o
        yield from objects(o.get("children", []), here + " / ")


def covered(scene):
    """What the banner covers in one scene's objects, at every size."""
    out = []
    for name, o in objects(scene["objects"]):
        if "rect" not in o or not ("text" in o or "button" in o):
            continue
        x, y, w, h = o["rect"]
        for screen in SCREENS:
            bx, by, bw, bh = banner_rect(screen)
            ox, oy, ow, oh = x * screen[0], y * screen[1], w * screen[0], h * screen[1]
            if ox < bx + bw and bx < ox + ow and oy < by + bh and by < oy + oh:
                out.append(f"{name} at {screen[0]}x{screen[1]}")
                break
    return out


class BannerClear(unittest.TestCase):
    def test_no_caption_or_button_under_the_banner(self):
        listed = json.loads((ROOT / "scenes" / "scenes.json").read_text())["scenes"]
        problems = []
        for entry in listed:
            scene = json.loads((ROOT / "scenes" / entry["file"]).read_text())
            problems += [f"{entry['file']}: {p}" for p in covered(scene)]
        self.assertEqual(problems, [], "\n".join(problems))

    def test_a_title_in_the_banner_strip_is_found(self):
        # Clear of the banner upright (50 of 720 pixels), under it on its side.
        scene = {"objects": [{"name": "Title", "rect": [0.05, 0.09, 0.9, 0.06], "text": "Lessons"}]}
        self.assertEqual(covered(scene), ["Title at 720x405"])


if __name__ == "__main__":
    sys.exit(unittest.main())
