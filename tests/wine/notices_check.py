#!/usr/bin/env python3
"""Fails when a third-party file of a Windows package, or code of others linked into the
program, has no notice that names it.

    notices_check.py (--zip ZIP | --folder DIR) --ours NAME...
                     [--program EXE --link-map MAP --build-dir DIR]

Every file but our own (--ours, and the licenses folder itself) must have an entry in
licenses/README.txt (its path, then an indented "Notices:" line), and every notice that entry
names must be in the licenses folder and not empty. A Qt DLL's entry must name Qt's notice and
both licence texts, and a DLL with third-party code built in must be named in
Qt-third-party.txt too. With the linker's map of the program: the program has an entry whose
"Linked in:" lines name every archive and object of others that the map says the linker
loaded, with notices that the entry names; and every other DLL or program (but NSIS's
uninstaller) names the notices of the start-up code that MinGW's GCC links into every file it
makes. Used on the zip (run_zip_e2e.sh) and on the folder the setup program installed
(setup_e2e.py).
"""
import argparse
import os
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake",
                                "windows"))
import licenses  # noqa: E402  (the map's reader, shared with what writes the index)

FOLDER = "licenses"


def files_of(root):
    found = []
    for base, _, files in os.walk(root):
        for f in files:
            found.append(os.path.relpath(os.path.join(base, f), root).replace(os.sep, "\\"))
    return found


def split_names(text):
    return [n.strip() for n in text.split(",") if n.strip()]


def read_index(path):
    """({file: [notices]}, {file: {linked file: [notices]}}) from licenses/README.txt."""
    entries, linked, current, pending = {}, {}, None, None

    def close():
        if pending is not None:
            names, _, notices = pending.rpartition(": ")
            for name in split_names(names):
                linked.setdefault(current, {})[name] = split_names(notices)

    with open(path, encoding="utf-8", newline="") as f:
        for line in f.read().split("\r\n"):
            if pending is not None and line.startswith("        "):
                pending += " " + line.strip()
                continue
            close()
            pending = None
            if line and not line[0].isspace():
                current = line
            elif line.strip().startswith("Notices:") and current:
                entries[current] = split_names(line.split(":", 1)[1])
            elif line.strip().startswith("Linked in:") and current:
                pending = line.split(":", 1)[1].strip()
        close()
    return entries, linked


def link_problems(root, entries, linked, link):
    """What the program's entry leaves out of what the linker put into it (link: the program's
    name, its map and the build folder), and the DLLs without the start-up code's notices."""
    program, map_path, build_dir = link
    with open(map_path, encoding="utf-8", errors="replace") as f:
        inputs = licenses.linked_inputs(f.read())
    found = []
    named = linked.get(program, {})
    notices = entries.get(program, [])
    if not notices:
        return [f"{program}: no entry in {FOLDER}\\README.txt"]
    if not inputs:
        return [f"{map_path}: no input loaded: not a link map"]
    for path in sorted(inputs):
        if licenses.is_ours(path, build_dir):
            continue
        name = os.path.basename(path)
        if name not in named:
            found.append(f"{program}: the linker put in {name} ({path}), which no \"Linked in:\" "
                         f"line of {FOLDER}\\README.txt names")
            continue
        for n in named[name]:
            if n not in notices:
                found.append(f"{program}: {name}'s notice {n} is not among its Notices")
    startup = [n for s in licenses.STARTUP for n in named.get(s, [])]
    missing = [s for s in licenses.STARTUP if s not in named]
    if missing:
        found.append(f"{program}: the link map shows no {', '.join(missing)}: a MinGW program?")
    for f, n in sorted(entries.items()):
        if f == program or not licenses.is_pe(f) or f == licenses.UNINSTALLER:
            continue
        lacking = [s for s in startup if s not in n]
        if lacking:
            found.append(f"{f}: linked by MinGW's GCC, without the notices of its start-up "
                         f"code: {', '.join(lacking)}")
    return found


def built_into(path):
    """Every file a "Built into:" line of Qt-third-party.txt names."""
    named = set()
    if os.path.isfile(path):
        with open(path, encoding="utf-8", newline="") as f:
            for line in f.read().split("\r\n"):
                if line.startswith("Built into: "):
                    named.update(line[len("Built into: "):].split(", "))
    return named


def problems(root, ours, link=None):
    """Every fault found in the folder root. link: (program, its link map, the build folder),
    to hold the program's entry against what the linker put into it."""
    index = os.path.join(root, FOLDER, "README.txt")
    if not os.path.isfile(index):
        return [f"no {FOLDER}\\README.txt"]
    entries, linked = read_index(index)
    if link:
        ours = ours - {link[0]}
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
    for f in entries:
        if not os.path.isfile(os.path.join(root, *f.split("\\"))):
            found.append(f"{f}: listed in {FOLDER}\\README.txt, but not in the folder")
    if link:
        found += link_problems(root, entries, linked, link)
    return found


def main():
    ap = argparse.ArgumentParser()
    where = ap.add_mutually_exclusive_group(required=True)
    where.add_argument("--zip")
    where.add_argument("--folder")
    ap.add_argument("--ours", nargs="+", required=True)
    ap.add_argument("--program", help="the program whose link map is given")
    ap.add_argument("--link-map")
    ap.add_argument("--build-dir", help="where the map's relative paths, our own, lie")
    args = ap.parse_args()
    link = (args.program, args.link_map, args.build_dir) if args.link_map else None
    with tempfile.TemporaryDirectory() as tmp:
        root = args.folder
        if args.zip:
            with zipfile.ZipFile(args.zip) as z:
                z.extractall(tmp)
            tops = os.listdir(tmp)
            root = os.path.join(tmp, tops[0]) if len(tops) == 1 else tmp
        found = problems(root, set(args.ours), link)
        checked = len(files_of(root))
    for p in found:
        print("notices:", p)
    print(f"notices: {checked} files checked, {len(found)} problems")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
