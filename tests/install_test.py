#!/usr/bin/env python3
"""`cmake --install` into a fresh prefix, and the installed command run from
there: it finds its scenes, assets and window module beside itself, also
once the whole prefix has been moved elsewhere; copied away from them, it
names what it misses.

  install_test.py CMAKE BUILD_DIR SCRIPT WINDOW(ON|OFF)
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=300,
                          stdin=subprocess.DEVNULL,
                          env={k: v for k, v in os.environ.items()
                               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")})


def check_prefix(prefix, script, window, failures):
    zamrosa = os.path.join(prefix, "bin", "zamrosa")
    elsewhere = tempfile.mkdtemp()  # no content in the current folder
    try:
        r = run([zamrosa, "--headless", "--script", script], elsewhere)
        if r.returncode != 0:
            failures.append(f"{zamrosa}: the script ended with {r.returncode}: {r.stderr[-400:]}")
        # `check` names the folder it checked: the installed one.
        r = run([zamrosa, "check"], elsewhere)
        scenes = os.path.join(prefix, "share", "zamrosa", "scenes")
        if r.returncode != 0 or r.stdout != f"{scenes}: no findings\n":
            failures.append(f"{zamrosa} check: {r.returncode}: {r.stdout[-400:]}{r.stderr[-400:]}")
        if window:
            if r.stderr:
                failures.append(f"{zamrosa} check: {r.stderr[-400:]}")
            # The module is found in the prefix: the window is refused only
            # for want of a display.
            r = run([zamrosa], elsewhere)
            if r.returncode != 1 or "no display to open a window on" not in r.stderr:
                failures.append(f"{zamrosa}: without a display: {r.returncode}: {r.stderr[-400:]}")
    finally:
        shutil.rmtree(elsewhere)


def check_alone(prefix, script, window, failures):
    """The command copied away from its content and module: each missing
    piece is named, and --scenes still serves."""
    alone = tempfile.mkdtemp()
    try:
        zamrosa = os.path.join(alone, "zamrosa")
        shutil.copy2(os.path.join(prefix, "bin", "zamrosa"), zamrosa)
        r = run([zamrosa, "--headless", "--script", script], alone)
        if r.returncode != 2 or "zamrosa: no scenes folder beside the command" not in r.stderr \
                or "give one with --scenes DIR" not in r.stderr:
            failures.append(f"alone, headless: {r.returncode}: {r.stderr[-400:]}")
        scenes = os.path.join(prefix, "share", "zamrosa", "scenes")
        r = run([zamrosa, "--headless", "--scenes", scenes, "--script", script], alone)
        if r.returncode != 0:
            failures.append(f"alone, with --scenes: {r.returncode}: {r.stderr[-400:]}")
        if window:
            r = run([zamrosa, "--scenes", scenes], alone)
            if r.returncode != 1 or \
                    "zamrosa: the window module libzamrosa-window.so is missing" not in r.stderr:
                failures.append(f"alone, a window: {r.returncode}: {r.stderr[-400:]}")
    finally:
        shutil.rmtree(alone)


def main():
    cmake, build, script, window = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3]), \
        sys.argv[4] == "ON"
    failures = []
    top = os.path.realpath(tempfile.mkdtemp())
    try:
        prefix = os.path.join(top, "first")
        r = subprocess.run([cmake, "--install", build, "--prefix", prefix],
                           capture_output=True, text=True, timeout=300)
        if r.returncode != 0:
            print(f"FAILED: cmake --install: {r.stdout}{r.stderr}", file=sys.stderr)
            return 1
        wanted = ["bin/zamrosa", "share/zamrosa/scenes/scenes.json",
                  "share/zamrosa/scenes/level1.json", "share/zamrosa/assets/logo.svg",
                  "share/zamrosa/assets/pictures"]
        if window:
            wanted += ["share/applications/zamrosa.desktop",
                       "share/icons/hicolor/scalable/apps/zamrosa.svg"]
        for path in wanted:
            if not os.path.exists(os.path.join(prefix, path)):
                failures.append(f"not installed: {path}")
        if window:
            if not glob.glob(os.path.join(prefix, "lib*", "**", "libzamrosa-window.so"),
                             recursive=True):
                failures.append("not installed: the window module")
            entry = os.path.join(prefix, "share/applications/zamrosa.desktop")
            if os.path.exists(entry):
                with open(entry, encoding="utf-8") as f:
                    lines = f.read().splitlines()
                for line in ("[Desktop Entry]", "Type=Application", "Exec=zamrosa", "Icon=zamrosa"):
                    if line not in lines:
                        failures.append(f"the desktop entry lacks {line!r}")
                validate = shutil.which("desktop-file-validate")
                if validate:
                    r = subprocess.run([validate, entry], capture_output=True, text=True)
                    if r.returncode != 0 or r.stdout.strip():
                        failures.append(f"desktop-file-validate: {r.stdout}{r.stderr}")
        check_prefix(prefix, script, window, failures)
        check_alone(prefix, script, window, failures)
        # Moved as a whole, it still finds its own.
        moved = os.path.join(top, "moved")
        os.rename(prefix, moved)
        check_prefix(moved, script, window, failures)
    finally:
        shutil.rmtree(top)
    for failure in failures:
        print("FAILED:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
