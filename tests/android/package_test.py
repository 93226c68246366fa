#!/usr/bin/env python3
"""The Android package without its code, as tools/android-package.sh makes it:
signed and verified, the manifest as the handset needs it, the content where
the handset host reads it (and read there by the command), and the keep rules
naming every facade native code reaches by name.

    package_test.py SOURCE_DIR ZAMROSA_BINARY
"""
import os
import re
import subprocess
import sys
import tempfile
import zipfile

ANDROID_NS = "http://schemas.android.com/apk/res/android"


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw)


def main():
    source, zamrosa = sys.argv[1], sys.argv[2]
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as work:
        apk = os.path.join(work, "zamrosa.apk")
        run("bash", os.path.join(source, "tools/android-package.sh"), apk)
        # Verified on its own here too, and aligned.
        run("apksigner", "verify", apk)
        run("zipalign", "-c", "-p", "4", apk)

        badging = run("aapt2", "dump", "badging", apk).stdout
        for permission in ("INTERNET", "ACCESS_NETWORK_STATE", "POST_NOTIFICATIONS"):
            expect(f"uses-permission: name='android.permission.{permission}'" in badging,
                   f"the package asks for no {permission}")
        expect("launchable-activity: name='com.zamrosa.app.ZamrosaActivity'" in badging,
               "ZamrosaActivity is not the launcher activity")

        tree = run("aapt2", "dump", "xmltree", "--file", "AndroidManifest.xml", apk).stdout
        activity = tree[tree.index("E: activity"):]
        expect(re.search(r"A: " + re.escape(ANDROID_NS) + r":exported\(0x[0-9a-f]+\)=true",
                         activity), "the activity is not exported")
        changes = re.search(r":configChanges\(0x[0-9a-f]+\)=(0x[0-9a-f]+)", activity)
        # The framework's bits: orientation 0x80, screenSize 0x400, keyboard 0x10,
        # keyboardHidden 0x20.
        bits = int(changes.group(1), 16) if changes else 0
        for name, bit in (("orientation", 0x80), ("screenSize", 0x400), ("keyboard", 0x10),
                          ("keyboardHidden", 0x20)):
            expect(bits & bit, f"configChanges lacks {name}: a rotation would recreate it")
        expect('android.app.lib_name' in activity and '"zamrosa"' in activity,
               "the activity does not name the native library zamrosa")

        with zipfile.ZipFile(apk) as z:
            names = set(z.namelist())
        for name in os.listdir(os.path.join(source, "scenes")):
            expect(f"assets/scenes/{name}" in names, f"assets/scenes/{name} is not packed")
        expect(not any(n.endswith(".dex") for n in names), "the package has code it cannot have")

        # The handset host's content source reads the package as a handset would.
        script = os.path.join(source, "tests/scripts/home_menu.script")
        from_folder = run(zamrosa, "--headless", "--script", script).stdout
        from_apk = run(zamrosa, "--headless", "--content", apk, "--script", script).stdout
        expect(from_folder == from_apk, "the package's content runs otherwise than the folder's")

    # Every facade, interface and entry class of java/app is kept by name.
    rules = open(os.path.join(source, "android/app/proguard-rules.pro")).read()
    bridge = os.path.join(source, "java/app/com/zamrosa/bridge")
    for java in sorted(os.listdir(bridge)):
        name = "com.zamrosa.bridge." + java[:-len(".java")]
        expect(re.search(r"-keep (class|interface) " + re.escape(name) + r" ", rules),
               f"the keep rules do not keep {name}")

    for f in failures:
        print("package_test:", f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
