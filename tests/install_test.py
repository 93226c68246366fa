#!/usr/bin/env python3
"""`cmake --install` into a fresh prefix (with spaces, `%`, `$` and a
backquote in its name), and the installed command run from there: it finds
its scenes, assets, Java classes and window module beside itself, also once
the whole prefix has been moved elsewhere; copied away from them, or with
its Java classes hidden, it names what it misses. Its desktop entry starts
it with the prefix not on PATH.

  install_test.py CMAKE BUILD_DIR SCRIPT WINDOW(ON|OFF) JNI(ON|OFF) [--hide-build]

With --hide-build it runs the installed command where the build folder is
an empty folder (a mount namespace of its own), so that nothing of the
build can be what it runs on; a machine that allows no such namespace
skips it (status 77).
"""

import glob
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "window"))

SKIPPED = 77


def no_display_env():
    return {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}


def run(command, cwd, env=None):
    return subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=300,
                          stdin=subprocess.DEVNULL, env=env or no_display_env())


def check_prefix(prefix, script, window, jni, failures):
    zamrosa = os.path.join(prefix, "bin", "zamrosa")
    elsewhere = tempfile.mkdtemp()  # no content in the current folder
    try:
        r = run([zamrosa, "--headless", "--script", script], elsewhere)
        if r.returncode != 0:
            failures.append(f"{zamrosa}: the script ended with {r.returncode}: {r.stderr[-400:]}")
        if jni:
            r = run([zamrosa, "--headless", "--java", "jvm", "--script", script], elsewhere)
            if r.returncode != 0:
                failures.append(f"{zamrosa} --java jvm: {r.returncode}: {r.stderr[-400:]}")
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


def check_java_hidden(prefix, script, failures):
    """A copy of the prefix without its Java classes, and one without a
    class file: each a message and the usage status, not a crash."""
    top = tempfile.mkdtemp()
    try:
        copy = os.path.join(top, "copy")
        shutil.copytree(prefix, copy, symlinks=True)
        zamrosa = os.path.join(copy, "bin", "zamrosa")
        java = os.path.join(copy, "share", "zamrosa", "java")
        network = os.path.join(java, "standins", "com", "zamrosa", "standins",
                               "StandinAdNetwork.class")
        os.remove(network)
        r = run([zamrosa, "--headless", "--java", "jvm", "--script", script], top)
        if r.returncode != 2 or "zamrosa: --java jvm: the JVM lacks the app's Java classes" \
                not in r.stderr or "NoClassDefFoundError" not in r.stderr:
            failures.append(f"a class file missing: {r.returncode}: {r.stderr[-400:]}")
        shutil.rmtree(java)
        r = run([zamrosa, "--headless", "--java", "jvm", "--script", script], top)
        if r.returncode != 2 or \
                "zamrosa: --java jvm: the app's Java classes are not beside the command" \
                not in r.stderr or os.path.join(copy, "share", "zamrosa") not in r.stderr:
            failures.append(f"the class folder missing: {r.returncode}: {r.stderr[-400:]}")
    finally:
        shutil.rmtree(top)


def desktop_exec(value):
    """The argument list of a desktop entry's Exec value: the entry's string
    escapes undone, then its quoting (double quotes, in which a backslash
    escapes `"`, `` ` ``, `$` and itself) and `%%`."""
    text, i = "", 0
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value):
            text += {"s": " ", "n": "\n", "t": "\t", "r": "\r"}.get(value[i + 1], value[i + 1])
            i += 2
        else:
            text += value[i]
            i += 1
    words, word, started, quoted, i = [], "", False, False, 0
    while i < len(text):
        c = text[i]
        if quoted and c == "\\" and text[i + 1:i + 2] in ('"', "`", "$", "\\"):
            word += text[i + 1]
            i += 1
        elif c == '"':
            quoted, started = not quoted, True
        elif c == " " and not quoted:
            if started:
                words.append(word)
            word, started = "", False
        else:
            word, started = word + c, True
        i += 1
    if started:
        words.append(word)
    return [w.replace("%%", "%") for w in words]


def check_desktop_entry(prefix, failures):
    """The entry names the command and the icon in this prefix, and starts
    it with a PATH that lacks the prefix: without a display the command
    runs and refuses for want of one; on a virtual one its window opens."""
    entry = os.path.join(prefix, "share/applications/zamrosa.desktop")
    with open(entry, encoding="utf-8") as f:
        fields = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
    if fields.get("Type") != "Application":
        failures.append(f"the desktop entry's Type is {fields.get('Type')!r}")
    command = desktop_exec(fields.get("Exec", ""))
    zamrosa = os.path.join(prefix, "bin", "zamrosa")
    if command != [zamrosa]:
        failures.append(f"the desktop entry's Exec runs {command}, not {zamrosa}")
        return
    icon = fields.get("Icon", "")
    if not os.path.isabs(icon) or not os.path.isfile(icon) or not icon.startswith(prefix):
        failures.append(f"the desktop entry's Icon {icon!r} is not the prefix's icon file")
    validate = shutil.which("desktop-file-validate")
    if validate is None:
        failures.append("desktop-file-validate is missing (tools/install-deps.sh test)")
    else:
        r = subprocess.run([validate, entry], capture_output=True, text=True)
        if r.returncode != 0 or r.stdout.strip():
            failures.append(f"desktop-file-validate: {r.stdout}{r.stderr}")
    path = "/usr/bin:/bin"
    if shutil.which("zamrosa", path=path):
        failures.append(f"a zamrosa on {path} would hide what the entry starts")
        return
    elsewhere = tempfile.mkdtemp()
    try:
        r = run(command, elsewhere, env=dict(no_display_env(), PATH=path))
        if r.returncode != 1 or "no display to open a window on" not in r.stderr:
            failures.append(f"the entry's command without a display: {r.returncode}: "
                            f"{r.stderr[-400:]}")
        check_entry_window(command, path, elsewhere, failures)
    finally:
        shutil.rmtree(elsewhere)


def check_entry_window(command, path, home, failures):
    """The entry's command on a virtual display: a window named Zamrosa
    appears, and the app ends at SIGTERM."""
    if not (shutil.which("Xvfb") and shutil.which("xdotool")):
        failures.append("Xvfb or xdotool is missing (tools/install-deps.sh test)")
        return
    import xsession
    display = xsession.Display()
    try:
        env = dict(no_display_env(), PATH=path, DISPLAY=display.name, HOME=home,
                   XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_RUNTIME_DIR=os.path.join(home, "runtime"))
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        if "detect_leaks" not in env.get("ASAN_OPTIONS", ""):
            env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        app = subprocess.Popen(command, cwd=home, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
        try:
            found = False
            deadline = time.monotonic() + xsession.WAIT
            while not found and app.poll() is None and time.monotonic() < deadline:
                r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Zamrosa$"],
                                   env=env, capture_output=True, text=True, timeout=xsession.WAIT)
                found = r.returncode == 0 and r.stdout.strip() != ""
                if not found:
                    time.sleep(0.1)
            if not found:
                failures.append(f"the entry's command opened no window (it ended with "
                                f"{app.poll()})")
            app.terminate()
            _, err = app.communicate(timeout=xsession.WAIT)
            if app.returncode != 0:
                failures.append(f"the entry's window ended with {app.returncode} at SIGTERM: "
                                f"{err[-400:]}")
        finally:
            if app.poll() is None:
                app.kill()
                app.wait()
    finally:
        display.close()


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


def hidden_build_run(build, command):
    """`command` run where `build` is an empty folder: in a mount namespace
    of its own (a user namespace too when not root). None when the machine
    allows no such namespace."""
    unshare = shutil.which("unshare")
    if unshare is None:
        return None
    inner = f"mount -t tmpfs tmpfs {shlex.quote(build)} && exec {shlex.join(command)}"
    namespace = ["-m"] if os.geteuid() == 0 else ["-r", "-m"]
    probe = subprocess.run([unshare, *namespace, "--propagation", "private", "true"],
                           capture_output=True)
    if probe.returncode != 0:
        return None
    return subprocess.run([unshare, *namespace, "--propagation", "private", "sh", "-c", inner],
                          capture_output=True, text=True, timeout=300, stdin=subprocess.DEVNULL,
                          env=no_display_env(), cwd="/")


def check_without_build(prefix, build, script, jni, failures):
    zamrosa = os.path.join(prefix, "bin", "zamrosa")
    runs = [[zamrosa, "--headless", "--script", script]]
    if jni:
        runs.append([zamrosa, "--headless", "--java", "jvm", "--script", script])
    for command in runs:
        r = hidden_build_run(build, command)
        if r is None:
            return False
        if r.returncode != 0:
            failures.append(f"with the build folder hidden, {shlex.join(command[1:])}: "
                            f"{r.returncode}: {r.stderr[-400:]}")
    return True


def main():
    cmake, build, script, window, jni = sys.argv[1], os.path.realpath(sys.argv[2]), \
        os.path.abspath(sys.argv[3]), sys.argv[4] == "ON", sys.argv[5] == "ON"
    hide_build = "--hide-build" in sys.argv[6:]
    failures = []
    top = os.path.realpath(tempfile.mkdtemp())
    try:
        # What a desktop entry must quote and escape.
        prefix = os.path.join(top, "first prefix 100% $HOME `x`")
        r = subprocess.run([cmake, "--install", build, "--prefix", prefix],
                           capture_output=True, text=True, timeout=300)
        if r.returncode != 0:
            print(f"FAILED: cmake --install: {r.stdout}{r.stderr}", file=sys.stderr)
            return 1
        if hide_build:
            if not check_without_build(prefix, build, script, jni, failures):
                print("SKIPPED: this machine allows no mount namespace to hide the build "
                      "folder in (unshare -m)", file=sys.stderr)
                return SKIPPED
            for failure in failures:
                print("FAILED:", failure, file=sys.stderr)
            return 1 if failures else 0
        wanted = ["bin/zamrosa", "share/zamrosa/scenes/scenes.json",
                  "share/zamrosa/scenes/level1.json", "share/zamrosa/assets/logo.svg",
                  "share/zamrosa/assets/pictures"]
        if jni:
            wanted += ["share/zamrosa/java/app", "share/zamrosa/java/standins"]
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
            if os.path.exists(os.path.join(prefix, "share/applications/zamrosa.desktop")):
                check_desktop_entry(prefix, failures)
        check_prefix(prefix, script, window, jni, failures)
        check_alone(prefix, script, window, failures)
        if jni:
            check_java_hidden(prefix, script, failures)
        # Moved as a whole, it still finds its own.
        moved = os.path.join(top, "moved")
        os.rename(prefix, moved)
        check_prefix(moved, script, window, jni, failures)
    finally:
        shutil.rmtree(top)
    for failure in failures:
        print("FAILED:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
