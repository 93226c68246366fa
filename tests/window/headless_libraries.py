#!/usr/bin/env python3
"""A headless run maps no window, sound, image or font library.

  headless_libraries.py --zamrosa BIN --script FILE

The dynamic loader names every library it maps, at start and by dlopen
later (LD_DEBUG=files), so the whole run is seen, not only its start. As a
control, the same binary asked for a window (with no display to open it
on) must map SDL through its window module: that shows the check can see
the libraries it looks for.
"""

import argparse
import os
import re
import subprocess
import sys

# SDL and what it brings: the display (X11, Wayland, GL), sound, and the
# pictures' and fonts' libraries.
FORBIDDEN = re.compile(
    r"SDL|zamrosa-window|^libX|xcb|wayland|xkbcommon|decor|^lib(E?GL|GLX|OpenGL|drm|gbm)\b"
    r"|pulse|asound|pipewire|jack|sndio|samplerate"
    r"|png|jpeg|tiff|webp|avif|jxl|freetype|harfbuzz", re.IGNORECASE)


def mapped(command, env):
    """The run's exit status and the base names of the libraries it mapped."""
    env = dict(env, LD_DEBUG="files")
    result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=120,
                            stdin=subprocess.DEVNULL)
    names = set()
    for line in result.stderr.splitlines():
        m = re.search(r"\bfile=(\S+)\s+\[\d+\];\s+(needed|dynamically loaded) by", line)
        if m:
            names.add(os.path.basename(m.group(1)))
    return result, names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zamrosa", required=True)
    parser.add_argument("--script", required=True)
    args = parser.parse_args()
    failures = []

    env = {k: v for k, v in os.environ.items() if not k.startswith("LD_")}
    result, names = mapped([args.zamrosa, "--headless", "--script", args.script], env)
    if result.returncode != 0:
        failures.append(f"the headless run ended with {result.returncode}")
    if not any(n.startswith("libstdc++") for n in names):
        failures.append(f"the loader's report names no libstdc++, so it cannot be read: {names}")
    bad = sorted(n for n in names if FORBIDDEN.search(n))
    if bad:
        failures.append("the headless run mapped " + ", ".join(bad))
    print(f"headless: {len(names)} libraries: {', '.join(sorted(names))}")

    # No display to open a window on: the module and SDL load, then the
    # window is refused.
    window_env = {k: v for k, v in env.items()
                  if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    result, names = mapped([args.zamrosa], window_env)
    if result.returncode != 1 or "no display" not in result.stderr:
        failures.append(f"the window run without a display ended with {result.returncode}: "
                        f"{result.stderr[-400:]}")
    for wanted in ("libzamrosa-window.so", "libSDL2-2.0.so.0"):
        if wanted not in names:
            failures.append(f"the window run did not map {wanted}: {sorted(names)}")

    for failure in failures:
        print("FAILED:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
