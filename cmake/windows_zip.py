#!/usr/bin/env python3
"""Packs the Windows programs (ma85, ma85link, ma85dump, and ma85sim when built) with the
README, the documentation and the licence into one zip.

Usage: windows_zip.py BUILD SOURCE VERSION
Writes BUILD/ma85-VERSION-windows-x86_64.zip. Text files get CR LF line ends, so that every
Windows editor shows them as they are; the entries carry one fixed date, so the same build gives
the same zip.
"""
import os
import sys
import zipfile

# 2027-01-01 00:00: the date of every entry.
FIXED_DATE = (2027, 1, 1, 0, 0, 0)


def crlf(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def main():
    build, source, version = sys.argv[1:4]
    folder = f"ma85-{version}-windows-x86_64"
    target = os.path.join(build, folder + ".zip")
    entries = []
    programs = ["ma85.exe", "ma85link.exe", "ma85dump.exe"]
    programs += sorted(n for n in os.listdir(build)
                       if n.startswith("ma85") and n.endswith(".exe") and n not in programs)
    for program in programs:
        with open(os.path.join(build, program), "rb") as f:
            entries.append((program, f.read(), 0o755))
    texts = [("README.txt", "README.md"), ("LICENSE.txt", "LICENSE")]
    for name in sorted(os.listdir(os.path.join(source, "docs"))):
        if name.endswith(".md"):
            texts.append((f"docs/{name[:-3]}.txt", f"docs/{name}"))
    for root, dirs, names in os.walk(os.path.join(source, "examples")):
        dirs.sort()
        for n in sorted(names):
            path = os.path.relpath(os.path.join(root, n), source).replace(os.sep, "/")
            texts.append((path, path))
    for name, path in texts:
        with open(os.path.join(source, path), "rb") as f:
            entries.append((name, crlf(f.read()), 0o644))
    with zipfile.ZipFile(target + ".part", "w", zipfile.ZIP_DEFLATED) as z:
        for name, data, mode in entries:
            info = zipfile.ZipInfo(f"{folder}/{name}", FIXED_DATE)
            info.external_attr = (0o100000 | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    os.replace(target + ".part", target)
    print(target)


if __name__ == "__main__":
    main()
