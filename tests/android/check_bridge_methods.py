#!/usr/bin/env python3
"""The page's bridge and the Java object behind it inside the Android package name the same calls:

  check_bridge_methods.py FLAIL_BRIDGE_JS PAGE_BRIDGE_JAVA

Every method of the page's stand-in (which the page forwards to window.flailAndroid by name) must
be a @JavascriptInterface method of the Java object taking as many arguments (its largest overload),
the attributes form of TJCustomEvent arrives as TJCustomEventMap(eventId, json), and the Java
object has no method that the page never calls.
"""
import re
import sys


def js_methods(path):
    text = open(path, encoding="utf-8").read()
    m = re.search(r"const standIn = \{(.*?)\n  \};", text, re.S)
    if not m:
        sys.exit(f"{path}: no \"const standIn = {{ ... }};\"")
    out = {}
    for name, params in re.findall(r"^\s{4}(\w+)\(([^)]*)\)\s*\{", m.group(1), re.M):
        out[name] = len([p for p in params.split(",") if p.strip()])
    return out


def java_methods(path):
    text = open(path, encoding="utf-8").read()
    out = {}
    for name, params in re.findall(r"@JavascriptInterface\s+public\s+[\w.<>\[\]]+\s+(\w+)\(([^)]*)\)", text):
        n = len([p for p in params.split(",") if p.strip()])
        out[name] = max(out.get(name, 0), n)
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    js_path, java_path = sys.argv[1:]
    js, java = js_methods(js_path), java_methods(java_path)
    if not js or not java:
        sys.exit(f"no methods read: {len(js)} in {js_path}, {len(java)} in {java_path}")
    faults = []
    for name, n in sorted(js.items()):
        if name not in java:
            faults.append(f"{java_path}: no @JavascriptInterface method {name} (the page calls it)")
        elif java[name] != n:
            faults.append(f"{java_path}: {name} takes at most {java[name]} arguments, the page passes up to {n}")
    if "TJCustomEvent" in js and java.get("TJCustomEventMap") != 2:
        faults.append(f"{java_path}: no TJCustomEventMap(eventId, attributesJson)")
    for name in sorted(set(java) - set(js) - {"TJCustomEventMap"}):
        faults.append(f"{java_path}: {name} is never called by the page ({js_path} has no such method)")
    for f in faults:
        print(f)
    if faults:
        sys.exit(1)
    print(f"{len(js)} calls, the same on both sides")


if __name__ == "__main__":
    main()
