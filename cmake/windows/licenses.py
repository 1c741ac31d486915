#!/usr/bin/env python3
"""Writes the licenses folder of the Windows folder (and so of the zip and the setup program)
at install time: what every file there is, under which licence, and the texts.

    licenses.py --tree DIR --ours NAME... --license LICENSE --qt QT_NOTICES --qt-version V
                --contact MAIL --homepage URL --runtime NAME=PATH... --gpl3 GPL-3 [--nsis]

The Qt part comes from the notices that tools/windows-qt.sh keeps beside our Qt for Windows
(tools/qt_notices.py: the source tarball, the configure line, the third-party code built into
each DLL); the compiler's runtime DLLs get the copyright file Debian installs with the package
that holds them (dpkg -S). Each third-party file in DIR gets an entry in licenses/README.txt
that names the notices covering it; a file this script knows nothing about gets none, and the
Windows leg's check (tests/wine/notices_check.py) fails on it. Texts are written with CRLF line
ends, for Notepad.
"""
import argparse
import json
import os
import subprocess
import sys

FOLDER = "licenses"
INDEX = "README.txt"


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def write(folder, name, text):
    lines = text.replace("\r\n", "\n").replace("\r", "\n").rstrip("\n").split("\n")
    with open(os.path.join(folder, name), "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(line.rstrip() for line in lines) + "\r\n")


def wrap(text, width=78, indent=""):
    out, line = [], indent
    for word in text.split():
        if len(line) + len(word) + 1 > width and line.strip():
            out.append(line.rstrip())
            line = indent
        line += word + " "
    if line.strip():
        out.append(line.rstrip())
    return "\n".join(out)


def name_of(path):
    """The file name of a path in the tree, written with Windows' separators."""
    return path.split("\\")[-1]


def tree_files(tree):
    found = []
    for root, dirs, files in os.walk(tree):
        dirs[:] = [d for d in dirs if os.path.relpath(os.path.join(root, d), tree) != FOLDER]
        for f in files:
            found.append(os.path.relpath(os.path.join(root, f), tree).replace(os.sep, "\\"))
    return sorted(found, key=str.lower)


def debian_package(path):
    out = subprocess.run(["dpkg-query", "-S", os.path.realpath(path)], capture_output=True,
                         text=True)
    if out.returncode != 0:
        out = subprocess.run(["dpkg-query", "-S", path], check=True, capture_output=True,
                             text=True)
    package = out.stdout.split(":", 1)[0]
    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True,
                             capture_output=True, text=True).stdout
    return package, version


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tree", required=True)
    ap.add_argument("--ours", nargs="+", required=True)
    ap.add_argument("--license", required=True)
    ap.add_argument("--qt", required=True, help="the folder tools/qt_notices.py wrote")
    ap.add_argument("--qt-version", required=True)
    ap.add_argument("--contact", required=True)
    ap.add_argument("--homepage", required=True)
    ap.add_argument("--runtime", nargs="+", default=[], help="NAME=PATH of a runtime DLL")
    ap.add_argument("--gpl3", required=True)
    ap.add_argument("--nsis", action="store_true", help="name NSIS's Uninstall.exe too")
    args = ap.parse_args()

    out = os.path.join(args.tree, FOLDER)
    os.makedirs(out, exist_ok=True)
    files = tree_files(args.tree)
    entries = []  # (file, what it is, [notice files])

    write(out, "QOR-Flipper.txt", read(args.license))
    ours = [f for f in files if f in args.ours]

    with open(os.path.join(args.qt, "qt-notices.json"), encoding="utf-8") as f:
        qt = json.load(f)
    qt_files = [f for f in files if name_of(f) in qt["dlls"]]
    if qt_files:
        shipped = {name_of(f): f for f in qt_files}
        packages = [p for p in qt["packages"] if any(d in shipped for d in p["dlls"])]
        write(out, "Qt-LGPL-3.0.txt", read(os.path.join(args.qt, "texts", qt["lgpl"])))
        write(out, "Qt-GPL-3.0.txt", read(os.path.join(args.qt, "texts", qt["gpl"])))
        write(out, "Qt.txt", qt_notice(qt, args, qt_files))
        write(out, "Qt-third-party.txt", third_party(qt, packages, shipped, args))
        for f in qt_files:
            inside = [p["name"] for p in packages if name_of(f) in p["dlls"]]
            what = f"Qt {args.qt_version}, under the GNU LGPL version 3"
            if inside:
                what += "; built in: " + ", ".join(inside)
            entries.append((f, what, ["Qt.txt", "Qt-LGPL-3.0.txt", "Qt-GPL-3.0.txt"] +
                            (["Qt-third-party.txt"] if inside else [])))

    by_package = {}
    for dll_and_path in args.runtime:
        name, path = dll_and_path.split("=", 1)
        by_package.setdefault(debian_package(path), []).append(name)
    for (package, version), names in sorted(by_package.items()):
        copyright = f"/usr/share/doc/{package}/copyright"
        notice = f"{package}.txt"
        write(out, notice, f"{', '.join(names)}: from the Debian package {package} "
              f"{version}, whose copyright file follows as Debian installs it "
              f"({copyright}).\n\n" + read(copyright))
        texts = [notice]
        # The GCC Runtime Library Exception is a permission added to the GPL-3, whose text
        # Debian's file only names.
        if "GCC RUNTIME LIBRARY EXCEPTION" in read(copyright):
            write(out, "GPL-3.0.txt", read(args.gpl3))
            texts.append("GPL-3.0.txt")
        for name in names:
            for f in files:
                if name_of(f) == name:
                    entries.append((f, f"from the Debian package {package} {version}", texts))

    if args.nsis:
        package, version = debian_package("/usr/share/nsis")
        write(out, "NSIS.txt", "The setup program and Uninstall.exe are made with NSIS, from "
              f"the Debian package {package} {version}, whose copyright file follows as Debian "
              f"installs it (/usr/share/doc/{package}/copyright).\n\n" +
              read(f"/usr/share/doc/{package}/copyright"))
        entries.append(("Uninstall.exe", "written by the setup program: NSIS's uninstaller",
                        ["NSIS.txt"]))

    named = {e[0] for e in entries}
    unknown = [f for f in files if f not in named and f not in ours]
    for f in unknown:
        print(f"licenses.py: no notice known for {f}", file=sys.stderr)
    write(out, INDEX, index(args, ours, entries))


def qt_notice(qt, args, qt_files):
    listed = "\n".join("  " + f for f in qt_files)
    return f"""Qt {args.qt_version}

QOR Flipper uses the Qt libraries, version {args.qt_version}, as DLLs beside the program:

{listed}

{wrap("Copyright (C) The Qt Company Ltd. and other contributors. Qt is free software: you "
      "can redistribute it and/or modify it under the terms of the GNU Lesser General "
      "Public License version 3 (Qt-LGPL-3.0.txt), which adds permissions to the GNU General "
      "Public License version 3 (Qt-GPL-3.0.txt). The third-party code built into these "
      "DLLs, with its notices, is listed in Qt-third-party.txt.")}

Replacing Qt
{wrap(f"You may replace these DLLs with your own build of Qt {args.qt_version}, changed or "
      "not: put your DLLs in their place, under the same names. The program uses Qt only "
      "through these DLLs. Build it for 64-bit Windows with MinGW-w64 GCC 12 (POSIX "
      "threads), from the source below, configured as below.")}

The source we built from
  Upstream tarball: {qt["tarball"]}
{wrap(f"(Qt's qtbase {args.qt_version} as Debian distributes it, in Debian's source "
      f"package qt6-base: https://deb.debian.org/debian/pool/main/q/qt6-base/"
      f"{qt['tarball']})", indent="    ")}
  SHA-256: {qt["sha256"]}
  Configure line:
{wrap(qt["configure"], indent="    ")}

Written offer
{wrap("For at least three years from the day you received this copy of QOR Flipper, we "
      "will give anyone who asks the complete corresponding source code of the Qt "
      "libraries above (the tarball named above, and the configure line), on a physical "
      "medium or by download, for no more than our cost of providing it. Write to "
      f"{args.contact}. QOR Flipper's own source code is at {args.homepage}.")}
"""


def third_party(qt, packages, shipped, args):
    parts = [wrap(f"Third-party code built into Qt {args.qt_version} for QOR Flipper: the "
                  "packages listed by Qt's qt_attribution.json files whose code the "
                  "configure line below builds into the DLLs we ship, each with its "
                  "copyright and licence.") + "\n\nConfigure line:\n" +
             wrap(qt["configure"], indent="  ")]
    for p in packages:
        dlls = ", ".join(shipped[d] for d in p["dlls"] if d in shipped)
        head = p["name"] + (f" {p['version']}" if p["version"] else "")
        lines = [head, "=" * len(head), f"Built into: {dlls}"]
        if p["homepage"]:
            lines.append(f"Home page: {p['homepage']}")
        lines.append("Licence: " + (p["license"] or "none given") +
                     (f" ({p['licenseId']})" if p["licenseId"] else ""))
        if p["copyright"]:
            lines.append("Copyright:")
            lines += ["  " + c for c in p["copyright"].splitlines()]
        for text in p["licenseTexts"]:
            lines += ["", f"--- {text} ---", "", read(os.path.join(args.qt, "texts", text))
                      .rstrip()]
        parts.append("\n".join(lines))
    return "\n\n\n".join(parts)


def index(args, ours, entries):
    lines = ["What is in this folder, and under which licence", "",
             wrap("QOR Flipper itself (" + ", ".join(ours) + ") is free software under the "
                  "MIT licence: QOR-Flipper.txt. The other files are others' work, each "
                  "listed below with the notices, in this folder, that cover it."), ""]
    for f, what, notices in sorted(entries, key=lambda e: e[0].lower()):
        lines += [f, wrap(what, indent="    "), "    Notices: " + ", ".join(notices), ""]
    return "\n".join(lines)


if __name__ == "__main__":
    main()
