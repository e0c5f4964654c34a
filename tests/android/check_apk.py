#!/usr/bin/env python3
"""Checks the Android package with the tools Android itself trusts, against the manifest it was
made from and the page it carries:

  check_apk.py APK PAGE_DIR MANIFEST      (exit 77, skipped, when there is no package or no page)

- apksigner verify: signed with the v1 (JAR) and the v2 scheme;
- aapt dump badging: the manifest's package, its launchable activity, its minimum SDK, landscape;
- the page: every file of PAGE_DIR is in the package under assets/web/ with the same bytes
  (size and CRC-32), and nothing else is there; the code (classes.dex) is there.
Each fault is one line naming what was expected and what was found.
"""
import os
import re
import subprocess
import sys
import zipfile
import zlib

SKIPPED = 77  # CTest's skip code for this test


def run(cmd):
    p = subprocess.run(cmd, capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    apk, page, manifest = sys.argv[1:]
    faults = []
    if not os.path.isfile(apk) or not os.path.isfile(os.path.join(page, "index.html")):
        # What a desktop-only build has; scripts/test makes both before the tests.
        print(f"no {apk} or no page in {page} (scripts/web, then scripts/apk): the check is skipped")
        sys.exit(SKIPPED)

    rc, out = run(["apksigner", "verify", "--verbose", apk])
    if rc != 0:
        faults.append(f"apksigner verify failed: {out.strip()}")
    for scheme in ("v1 scheme (JAR signing)", "v2 scheme (APK Signature Scheme v2)"):
        if f"Verified using {scheme}: true" not in out:
            faults.append(f"apksigner: not verified using the {scheme}")

    text = open(manifest, encoding="utf-8").read()

    def attribute(pattern, what):
        m = re.search(pattern, text, re.S)
        if not m:
            sys.exit(f"{manifest}: no {what}")
        return m.group(1)

    package = attribute(r'<manifest[^>]*\spackage="([^"]+)"', "package")
    min_sdk = attribute(r'android:minSdkVersion="(\d+)"', "android:minSdkVersion")
    activity = attribute(r'<activity[^>]*android:name="([^"]+)"', "activity")
    rc, badging = run(["aapt", "dump", "badging", apk])
    if rc != 0:
        faults.append(f"aapt dump badging failed: {badging.strip()}")
    wanted = {
        "package": f"package: name='{package}'",
        "launchable activity": f"launchable-activity: name='{activity}'",
        "minimum SDK": f"sdkVersion:'{min_sdk}'",
        "landscape": "uses-feature: name='android.hardware.screen.landscape'",
    }
    for what, line in wanted.items():
        if line not in badging:
            faults.append(f"aapt badging: {what}: no \"{line}\"")

    with zipfile.ZipFile(apk) as z:
        entries = {i.filename: i for i in z.infolist()}
    if "classes.dex" not in entries:
        faults.append("no classes.dex in the package")
    in_apk = {n[len("assets/web/"):]: i for n, i in entries.items() if n.startswith("assets/web/")}
    on_disk = {}
    for folder, _, files in os.walk(page):
        for f in files:
            path = os.path.join(folder, f)
            on_disk[os.path.relpath(path, page).replace(os.sep, "/")] = path
    if not on_disk:
        faults.append(f"{page}: no files")
    for name, path in sorted(on_disk.items()):
        data = open(path, "rb").read()
        info = in_apk.get(name)
        if info is None:
            faults.append(f"assets/web/{name}: missing (the page has {path})")
        elif info.file_size != len(data) or info.CRC != zlib.crc32(data) & 0xFFFFFFFF:
            faults.append(f"assets/web/{name}: {info.file_size} bytes, CRC {info.CRC:08x}; "
                          f"{path}: {len(data)} bytes, CRC {zlib.crc32(data) & 0xFFFFFFFF:08x}")
    for name in sorted(set(in_apk) - set(on_disk)):
        faults.append(f"assets/web/{name}: in the package but not in {page}")

    for f in faults:
        print(f"{apk}: {f}")
    if faults:
        print("(after a new web build, scripts/apk makes the package again)")
        sys.exit(1)
    print(f"{apk}: signed (v1, v2), package {package}, activity {activity}, minimum SDK {min_sdk}, "
          f"landscape; the page's {len(on_disk)} files inside")


if __name__ == "__main__":
    main()
