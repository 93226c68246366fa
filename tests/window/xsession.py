"""The app in a window on a virtual X display, for the window tests and the
tools next to them: starts Xvfb on a free display, runs `zamrosa` there in
a folder of its own, follows its trace file, clicks with real X input events
(xdotool) and reads the screen back (ImageMagick's import).

Nothing here waits for a fixed time: every wait polls for what it expects,
with a generous limit, and fails with what it saw instead.
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time

WAIT = 30.0  # seconds; far above what any step takes


class Failed(Exception):
    pass


def hex_color(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


class Display:
    """An Xvfb server on the first free display number."""

    def __init__(self, width=720, height=1280):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{width}x{height}x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)  # Xvfb writes the number once it is ready
            if not chunk:
                raise Failed("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=WAIT)


class Screenshot:
    """The screen as RGB pixels, read from a PPM that import writes."""

    def __init__(self, data, origin):
        # P6 header: magic, width, height, maximum, each after white space.
        fields, at = [], 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            start = at
            while not data[at:at + 1].isspace():
                at += 1
            fields.append(data[start:at])
        if fields[0] != b"P6" or fields[3] != b"255":
            raise Failed("unexpected screenshot format")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[at + 1:]
        self.origin = origin

    def at(self, x, y):
        """The colour at (x, y) of the window."""
        x, y = x + self.origin[0], y + self.origin[1]
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])


class App:
    """One run of the window in its own data, runtime and home folders."""

    def __init__(self, zamrosa, scenes, display, args=(), keep=None, file_limit=None,
                 env=None):
        self.zamrosa = zamrosa
        self.display = display
        self.dir = keep or tempfile.mkdtemp(prefix="zamrosa-window-")
        self.trace = os.path.join(self.dir, "trace.txt")
        self.prefs = os.path.join(self.dir, "prefs.json")
        self.data = os.path.join(self.dir, "data")
        runtime = os.path.join(self.dir, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env = dict(os.environ, DISPLAY=display.name, HOME=self.dir,
                        XDG_DATA_HOME=self.data, XDG_RUNTIME_DIR=runtime, **(env or {}))
        # In a sanitizer build the desktop's GL driver, unloaded at exit,
        # leaves leaks that cannot be told apart; the app's own code is
        # leak-checked by the unit tests.
        if "detect_leaks" not in self.env.get("ASAN_OPTIONS", ""):
            self.env["ASAN_OPTIONS"] = self.env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        self.log = open(os.path.join(self.dir, "stderr.txt"), "wb")
        def limit():
            # A disk that is full once a file reaches `file_limit` bytes.
            import resource
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))

        # Under a file limit the log goes through a pipe, which it does not bound.
        out = self.log if file_limit is None else subprocess.PIPE
        self.proc = subprocess.Popen(
            [zamrosa, "--scenes", scenes, "--trace", self.trace, "--prefs", self.prefs, *args],
            env=self.env, stdout=out, stderr=subprocess.STDOUT if file_limit else self.log,
            preexec_fn=limit if file_limit is not None else None)
        if file_limit is not None:
            def copy(source, sink):
                for chunk in iter(lambda: source.read1(4096), b""):
                    sink.write(chunk)
                    sink.flush()
            self.copier = threading.Thread(target=copy, args=(self.proc.stdout, self.log),
                                           daemon=True)
            self.copier.start()
        self.window = None
        self.width = self.height = 0
        self.origin = (0, 0)

    # --- the trace -----------------------------------------------------------

    def lines(self):
        try:
            with open(self.trace, encoding="utf-8", errors="replace") as f:
                return [line.rstrip("\n") for line in f]
        except FileNotFoundError:
            return []

    def wait_line(self, pattern, after=-1, timeout=WAIT):
        """The index of the first trace line after line `after` whose detail
        ("KIND DETAIL", without the frame number) matches the regular
        expression `pattern` in full."""
        expression = re.compile(pattern)
        deadline = time.monotonic() + timeout
        while True:
            lines = self.lines()
            for i in range(after + 1, len(lines)):
                detail = lines[i].split(" ", 1)[1] if " " in lines[i] else ""
                if expression.fullmatch(detail):
                    return i
            if self.proc.poll() is not None:
                raise Failed(f"the app ended ({self.proc.returncode}) before {pattern!r}")
            if time.monotonic() > deadline:
                tail = "\n  ".join(lines[-15:])
                raise Failed(f"no trace line {pattern!r} after line {after}; the last ones:\n  {tail}")
            time.sleep(0.05)

    def line_count(self):
        return len(self.lines())

    # --- the window ----------------------------------------------------------

    def xdotool(self, *args, check=True):
        return subprocess.run(["xdotool", *args], env=self.env, check=check,
                              capture_output=True, text=True, timeout=WAIT).stdout

    def find_window(self):
        out = self.xdotool("search", "--sync", "--onlyvisible", "--name", "^Zamrosa$")
        self.window = out.split()[0]
        geometry = {}
        for line in self.xdotool("getwindowgeometry", "--shell", self.window).splitlines():
            key, _, value = line.partition("=")
            geometry[key] = int(value)
        self.origin = (geometry["X"], geometry["Y"])
        self.width, self.height = geometry["WIDTH"], geometry["HEIGHT"]

    def point(self, fx, fy):
        return int(fx * self.width), int(fy * self.height)

    def click(self, fx, fy):
        """A left click at a point given in fractions of the window."""
        x, y = self.point(fx, fy)
        self.click_px(x, y)

    def click_px(self, x, y):
        self.xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")

    def key(self, name):
        # The window may be gone before xdotool has let go of the key.
        self.xdotool("key", "--window", self.window, name, check=False)

    def screenshot(self, save=None):
        data = subprocess.run(["import", "-display", self.display.name, "-window", "root", "-depth", "8", "ppm:-"],
                              check=True, capture_output=True, timeout=WAIT).stdout
        shot = Screenshot(data, self.origin)
        if save:
            crop = f"{self.width}x{self.height}+{self.origin[0]}+{self.origin[1]}"
            subprocess.run(["convert", "ppm:-", "-crop", crop, "+repage", save], input=data,
                           check=True, timeout=WAIT)
        return shot

    def wait_screen(self, expected, timeout=WAIT, tolerance=8, save=None):
        """Screenshots until every point {(fx, fy): "#rrggbb"} shows its
        colour; the matching screenshot."""
        deadline = time.monotonic() + timeout
        while True:
            shot = self.screenshot()
            seen = {}
            for (fx, fy), color in expected.items():
                x, y = self.point(fx, fy)
                got = shot.at(x, y)
                if any(abs(a - b) > tolerance for a, b in zip(got, hex_color(color))):
                    seen[(fx, fy)] = "#%02x%02x%02x" % got
            if not seen:
                if save:
                    self.screenshot(save)
                return shot
            if self.proc.poll() is not None:
                raise Failed(f"the app ended ({self.proc.returncode}) while waiting for {expected}")
            if time.monotonic() > deadline:
                raise Failed(f"the screen did not show {expected}; at those points it showed {seen}")
            time.sleep(0.1)

    # --- the end -------------------------------------------------------------

    def wait_exit(self, timeout=WAIT):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failed("the app did not end")

    def cpu_seconds(self):
        """User plus system time the app has used so far."""
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def close(self, remove=True):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if getattr(self, "copier", None) is not None:
            self.copier.join(timeout=WAIT)
        self.log.close()
        if remove:
            shutil.rmtree(self.dir, ignore_errors=True)
