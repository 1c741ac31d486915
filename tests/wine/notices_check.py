#!/usr/bin/env python3
"""Fails when a third-party file of a Windows package has no notice that names it.

    notices_check.py (--zip ZIP | --folder DIR) --ours NAME...

Every file but our own (--ours, and the licenses folder itself) must have an entry in
licenses/README.txt (its path, then an indented "Notices:" line), and every notice that entry
names must be in the licenses folder and not empty. A Qt DLL's entry must name Qt's notice and
both licence texts, and a DLL with third-party code built in must be named in
Qt-third-party.txt too. Used on the zip (run_zip_e2e.sh) and on the folder the setup program
installed (setup_e2e.py).
"""
import argparse
import os
import sys
import tempfile
import zipfile

FOLDER = "licenses"


def files_of(root):
    found = []
    for base, _, files in os.walk(root):
        for f in files:
            found.append(os.path.relpath(os.path.join(base, f), root).replace(os.sep, "\\"))
    return found


def read_index(path):
    """{file: [notices]} from licenses/README.txt."""
    entries, current = {}, None
    with open(path, encoding="utf-8", newline="") as f:
        for line in f.read().split("\r\n"):
            if line and not line[0].isspace():
                current = line
            elif line.strip().startswith("Notices:") and current:
                entries[current] = [n.strip() for n in line.split(":", 1)[1].split(",")]
    return entries


def built_into(path):
    """Every file a "Built into:" line of Qt-third-party.txt names."""
    named = set()
    if os.path.isfile(path):
        with open(path, encoding="utf-8", newline="") as f:
            for line in f.read().split("\r\n"):
                if line.startswith("Built into: "):
                    named.update(line[len("Built into: "):].split(", "))
    return named


def problems(root, ours):
    index = os.path.join(root, FOLDER, "README.txt")
    if not os.path.isfile(index):
        return [f"no {FOLDER}\\README.txt"]
    entries = read_index(index)
    found = []
    if not os.path.isfile(os.path.join(root, FOLDER, "QOR-Flipper.txt")):
        found.append(f"no {FOLDER}\\QOR-Flipper.txt, our own licence")

    def notice(name):
        return os.path.join(root, FOLDER, name)

    for f in sorted(files_of(root)):
        if f in ours or f.lower().startswith(FOLDER + "\\"):
            continue
        named = entries.get(f)
        if not named:
            found.append(f"{f}: no notice names it in {FOLDER}\\README.txt")
            continue
        for n in named:
            if not os.path.isfile(notice(n)) or os.path.getsize(notice(n)) == 0:
                found.append(f"{f}: its notice {n} is missing or empty")
        if "Qt.txt" in named:
            for n in ("Qt-LGPL-3.0.txt", "Qt-GPL-3.0.txt"):
                if n not in named:
                    found.append(f"{f}: a Qt DLL whose entry does not name {n}")
            with open(notice("Qt.txt"), encoding="utf-8", newline="") as q:
                if f not in q.read():
                    found.append(f"{f}: not named in Qt.txt")
        if "Qt-third-party.txt" in named and f not in built_into(notice("Qt-third-party.txt")):
            found.append(f"{f}: no package of Qt-third-party.txt is built into it")
    for n in os.listdir(os.path.join(root, FOLDER)):
        with open(notice(n), "rb") as t:
            data = t.read()
        if data.replace(b"\r\n", b"").count(b"\n"):
            found.append(f"{FOLDER}\\{n}: Unix line ends (Notepad shows them as one line)")
    return found


def main():
    ap = argparse.ArgumentParser()
    where = ap.add_mutually_exclusive_group(required=True)
    where.add_argument("--zip")
    where.add_argument("--folder")
    ap.add_argument("--ours", nargs="+", required=True)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        root = args.folder
        if args.zip:
            with zipfile.ZipFile(args.zip) as z:
                z.extractall(tmp)
            tops = os.listdir(tmp)
            root = os.path.join(tmp, tops[0]) if len(tops) == 1 else tmp
        found = problems(root, set(args.ours))
        checked = len(files_of(root))
    for p in found:
        print("notices:", p)
    print(f"notices: {checked} files checked, {len(found)} problems")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
