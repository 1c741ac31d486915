#!/usr/bin/env python3
"""Writes the licenses folder of the Windows folder (and so of the zip and the setup program)
at install time: for every file there, every notice that covers code inside it, and the texts.

    licenses.py --tree DIR --ours NAME... --program EXE --link-map MAP --build-dir DIR
                --license LICENSE --qt QT_NOTICES --qt-version V
                --source-tarball TARBALL|none --runtime NAME=PATH... --gpl3 GPL-3
    licenses.py --setup DIR      adds NSIS's uninstaller, which only the setup program writes,
                                 to the folder DIR that licenses.py wrote

The Qt part comes from the notices that tools/windows-qt.sh keeps beside our Qt for Windows
(tools/qt_notices.py: the source tarball and the commands that built it, the third-party code
built into each DLL, the EntryPoint library's notice). What is linked into the program comes
from the linker's own map of it: every object and archive member it loaded, each placed by
where it came from (our build, our Qt, or a Debian package, whose copyright file is its
notice). MinGW-w64's start-up code and GCC's support code go into every file that MinGW's GCC
links, so their notices go with every DLL too. A file or a linked archive this script cannot
place stops it; the Windows leg's check (tests/wine/notices_check.py) reads the same map and
fails on any archive the index does not name. Texts are written with CRLF line ends, for
Notepad.
"""
import argparse
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
from dataclasses import dataclass

FOLDER = "licenses"
INDEX = "README.txt"
UNINSTALLER = "Uninstall.exe"
# The start-up objects that MinGW's GCC links into every program (crt2.o, MinGW-w64's) and
# every file (crtbegin.o, GCC's): the notices covering them cover every MinGW-linked file.
STARTUP = ("crt2.o", "crtbegin.o")


@dataclass(frozen=True)
class Licence:
    """What we know of the licence of a Debian source package's files that we ship."""
    what: str
    # The licence is the GPL-3 with a permission added (GCC's Runtime Library Exception): the
    # GPL-3 text itself must go with it.
    needs_gpl3: bool


# By Debian source package. A package not here stops the script rather than ship unplaced.
KNOWN = {
    "mingw-w64": Licence("MinGW-w64: its C runtime start-up and support code, the Windows "
                         "import libraries and winpthreads", needs_gpl3=False),
    "gcc-mingw-w64": Licence("GCC: its support library and runtime libraries, under the GNU "
                             "GPL version 3 with the GCC Runtime Library Exception (GPL-3.0.txt "
                             "is the GPL's text)", needs_gpl3=True),
    "nsis": Licence("NSIS: the uninstaller that the setup program writes", needs_gpl3=False),
}


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def write(folder, name, text):
    lines = text.replace("\r\n", "\n").replace("\r", "\n").rstrip("\n").split("\n")
    with open(os.path.join(folder, name), "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(line.rstrip() for line in lines) + "\r\n")


def wrap(text, width=78, indent="", first=None):
    out, line = [], indent if first is None else first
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


def is_pe(path):
    return path.lower().endswith((".exe", ".dll"))


def tree_files(tree):
    found = []
    for root, dirs, files in os.walk(tree):
        dirs[:] = [d for d in dirs if os.path.relpath(os.path.join(root, d), tree) != FOLDER]
        for f in files:
            found.append(os.path.relpath(os.path.join(root, f), tree).replace(os.sep, "\\"))
    return sorted(found, key=str.lower)


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.file_digest(f, "sha256").hexdigest()


# --- The link map -----------------------------------------------------------------------------

MEMBER = re.compile(r"^(\S+\.a)\((\S+)\)")
SECTION_ENDS = ("Discarded input sections", "Allocating common symbols", "Memory Configuration",
                "Linker script and memory map")


def linked_inputs(text):
    """What GNU ld's map (-Wl,-Map) says the link loaded: {path: set of archive members}, an
    object file given whole with an empty set. An archive on the command line from which no
    member was taken put no code in the file and is not listed."""
    inputs = {}
    in_members = False
    for line in text.splitlines():
        if line.startswith("Archive member included"):
            in_members = True
            continue
        if line.startswith(SECTION_ENDS):
            in_members = False
        if in_members:
            m = MEMBER.match(line)
            if m:
                inputs.setdefault(m.group(1), set()).add(m.group(2))
        elif line.startswith("LOAD "):
            path = line[5:].strip()
            if "/" in path and not path.endswith(".a"):
                inputs.setdefault(path, set())
    return inputs


def is_ours(path, build_dir):
    """An input of our own build: given relative to the build folder, or inside it."""
    if not os.path.isabs(path):
        return True
    real, build = os.path.realpath(path), os.path.realpath(build_dir)
    return real == build or real.startswith(build + os.sep)


# --- Where a linked file comes from ------------------------------------------------------------

def debian_package(path):
    """(binary package, its version, its source package) of an installed file."""
    out = subprocess.run(["dpkg-query", "-S", os.path.realpath(path)], capture_output=True,
                         text=True)
    if out.returncode != 0:
        out = subprocess.run(["dpkg-query", "-S", path], capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit(f"licenses.py: {path} belongs to no Debian package: its licence is "
                         "not known")
    package = out.stdout.split(":", 1)[0].split(",")[0].strip()
    version, source = subprocess.run(
        ["dpkg-query", "-W", "-f=${Version}\t${source:Package}", package], check=True,
        capture_output=True, text=True).stdout.split("\t")
    if source not in KNOWN:
        raise SystemExit(f"licenses.py: {path} comes from {package} (source package {source}), "
                         "whose licence this script does not know: add it to KNOWN")
    return package, version, source


class Debian:
    """The notices of Debian packages, one file per source package: its copyright file as
    Debian installs it with each binary package that files came from."""

    def __init__(self, gpl3):
        self.gpl3 = gpl3
        self.sources = {}  # source package -> {binary package: (version, [what came from it])}

    def add(self, path, what):
        package, version, source = debian_package(path)
        entry = self.sources.setdefault(source, {}).setdefault(package, (version, []))
        if what not in entry[1]:
            entry[1].append(what)
        return self.notices(source)

    @staticmethod
    def notice(source):
        return f"{source}.txt"

    def notices(self, source):
        return [self.notice(source)] + (["GPL-3.0.txt"] if KNOWN[source].needs_gpl3 else [])

    def write(self, out):
        for source, packages in sorted(self.sources.items()):
            parts = [wrap(f"{KNOWN[source].what}. Shipped here as files, or linked into "
                          "qor-flipper.exe (and, as start-up and support code, into every DLL "
                          f"here), from Debian's source package {source}:")]
            for package, (version, what) in sorted(packages.items()):
                parts.append(wrap(", ".join(what), indent="    ",
                                  first=f"  {package} {version}: "))
            texts = {}
            for package in sorted(packages):
                copyright = f"/usr/share/doc/{package}/copyright"
                texts.setdefault(read(copyright), []).append(copyright)
            for text, paths in texts.items():
                parts.append("\n" + wrap("Debian's copyright file of these files follows as "
                                         "Debian installs it (" + ", ".join(paths) + ").") +
                             "\n\n" + text)
            write(out, self.notice(source), "\n".join(parts))
            if KNOWN[source].needs_gpl3:
                write(out, "GPL-3.0.txt", read(self.gpl3))


# --- Qt --------------------------------------------------------------------------------------

def qt_import_library(path, qt_dlls):
    """The Qt DLL whose import library this is (lib/libQt6Core.a: Qt6Core.dll), or None."""
    name = os.path.basename(path)
    if name.startswith("lib") and name.endswith(".a"):
        dll = name[3:-2] + ".dll"
        if dll in qt_dlls:
            return dll
    return None


def under(path, folder):
    real, top = os.path.realpath(path), os.path.realpath(folder)
    return real.startswith(top + os.sep)


def qt_notice(qt, build, args, qt_files, ours_tarball):
    listed = "\n".join("  " + f for f in qt_files)
    entry = build["entrypoint"]
    toolchain = read(os.path.join(args.qt, build["toolchain"])).rstrip()
    if ours_tarball:
        ours = (f"  {os.path.basename(ours_tarball)}\n    SHA-256: {sha256(ours_tarball)}\n" +
                wrap("QOR Flipper's own source at the commit these files were built from. "
                     "tools/windows-qt.sh in it is the script that built these DLLs.",
                     indent="    "))
    else:
        ours = wrap("None: this copy was packed from uncommitted changes, for testing. It is "
                    "not a release and must not be passed on.", indent="  ")
    about = wrap("Copyright (C) The Qt Company Ltd. and other contributors. Qt is free "
                 "software: you can redistribute it and/or modify it under the terms of the "
                 "GNU Lesser General Public License version 3 (Qt-LGPL-3.0.txt), which adds "
                 "permissions to the GNU General Public License version 3 (Qt-GPL-3.0.txt). "
                 "The third-party code built into these DLLs, with its notices, is listed in "
                 "Qt-third-party.txt.")
    entrypoint = wrap("One small part of Qt is linked into qor-flipper.exe itself: Qt's "
                      "EntryPoint library (libQt6EntryPoint.a, made from "
                      f"{entry['source']} of the same source: the WinMain that starts the "
                      "program), under the BSD 3-Clause licence (Qt-EntryPoint.txt). "
                      "Everything else of Qt the program uses through the DLLs above.")
    replacing = wrap(f"You may replace these DLLs with your own build of Qt {args.qt_version}, "
                     "changed or not: put your DLLs in their place, under the same names. "
                     "Build it for 64-bit Windows with the same compiler, from the source "
                     "below, as below.")
    published = wrap("These two files are published beside this program, in the same place "
                     "and at no charge: the complete source of the program and of these DLLs.")
    debian = wrap(f"Qt's qtbase {args.qt_version} as Debian distributes it: the original "
                  "tarball of Debian's source package qt6-base, which Debian repacked from "
                  'Qt\'s own release ("+dfsg": a few files that Debian\'s free software '
                  "guidelines exclude are removed), also at "
                  f"https://deb.debian.org/debian/pool/main/q/qt6-base/{qt['tarball']}. These "
                  "DLLs were built from it as it is, without Debian's patches.", indent="    ")
    how = wrap(f"On Debian 12, with MinGW-w64's {build['compiler']} and Debian's own Qt as "
               "the host Qt for its tools "
               "(QT_HOST_PATH). In an empty build folder, with the tarball unpacked beside "
               "it, the build ran these commands; the prefix and the toolchain file's path are "
               "folders of our build machine, for which you give your own:", indent="  ")
    commands = "\n".join([wrap(shlex.join(build["configure"]), indent="      ", first="    "),
                          "    " + shlex.join(build["build"]),
                          "    " + shlex.join(build["install"])])
    toolchain = "\n".join("    " + line for line in toolchain.splitlines())
    script = wrap("tools/windows-qt.sh, in QOR Flipper's source above, does all of this: on "
                  "Debian 12, bash tools/windows-qt.sh.", indent="  ")
    return f"""Qt {args.qt_version}

QOR Flipper uses the Qt libraries, version {args.qt_version}, as DLLs beside the program:

{listed}

{about}

{entrypoint}

Replacing Qt
{replacing}

The source, published beside this program
{published}

{ours}

  {qt["tarball"]}
    SHA-256: {qt["sha256"]}
{debian}

How these DLLs were built
{how}

{commands}

  The toolchain file (mingw.cmake):

{toolchain}

{script}
"""


def third_party(qt, packages, shipped, args):
    parts = [wrap(f"Third-party code built into Qt {args.qt_version} for QOR Flipper: the "
                  "packages listed by Qt's qt_attribution.json files whose code the "
                  "build described in Qt.txt puts into the DLLs we ship, each with its "
                  "copyright and licence.")]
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


def check_qt_tarball(args, qt):
    """Qt's source as built: the copy beside the notices, with the SHA-256 they recorded."""
    path = os.path.join(args.qt, qt["tarball"])
    if not os.path.isfile(path):
        raise SystemExit(f"licenses.py: no {qt['tarball']} in {args.qt}: tools/windows-qt.sh "
                         "keeps it there (run it once more)")
    if sha256(path) != qt["sha256"]:
        raise SystemExit(f"licenses.py: {path} is not the tarball this Qt was built from "
                         f"(SHA-256 {qt['sha256']})")
    return path


# --- The index -------------------------------------------------------------------------------

@dataclass
class Entry:
    path: str
    what: str
    notices: list
    linked: list = None  # [(names, notices)] of what the linker put into the program

    def text(self):
        lines = [self.path, wrap(self.what, indent="    ")]
        for names, notices in self.linked or []:
            lines.append(wrap(", ".join(names) + ": " + ", ".join(notices),
                              indent="        ", first="    Linked in: "))
        lines.append("    Notices: " + ", ".join(self.notices))
        return "\n".join(lines)


def index_text(ours, entries):
    lines = ["What is in this folder, and under which licence", "",
             wrap("QOR Flipper's own files (" + ", ".join(ours) + ", and what of "
                  "qor-flipper.exe the list below does not name) are free software under "
                  "the MIT licence: QOR-Flipper.txt. Every file with code of others inside "
                  "is listed below with the notices, in this folder, that cover it."), ""]
    for e in sorted(entries, key=lambda e: e.path.lower()):
        lines += [e.text(), ""]
    return "\n".join(lines)


def merge(*lists):
    out = []
    for names in lists:
        for n in names:
            if n not in out:
                out.append(n)
    return out


def program_entry(args, qt_dlls, debian):
    """The program's entry: ours, and every archive or object of others the linker put in."""
    inputs = linked_inputs(read(args.link_map))
    if not inputs:
        raise SystemExit(f"licenses.py: {args.link_map} lists nothing loaded: not a map")
    groups = {}  # notices -> names
    for path in sorted(inputs, key=lambda p: os.path.basename(p).lower()):
        if is_ours(path, args.build_dir):
            continue
        name = os.path.basename(path)
        if under(path, args.qt_prefix):
            if name == "libQt6EntryPoint.a":
                notices = ["Qt-EntryPoint.txt"]
            elif qt_import_library(path, qt_dlls):
                # Import stubs only: the calls into that DLL.
                notices = ["Qt.txt", "Qt-LGPL-3.0.txt", "Qt-GPL-3.0.txt"]
            else:
                raise SystemExit(f"licenses.py: the program links {path} from Qt, which is "
                                 "neither the EntryPoint library nor a DLL's import library")
        else:
            notices = debian.add(path, name)
        groups.setdefault(tuple(notices), []).append(name)
    startup = merge(*[n for n, names in groups.items() if set(names) & set(STARTUP)])
    linked_names = {n for names in groups.values() for n in names}
    if not set(STARTUP) <= linked_names:
        raise SystemExit(f"licenses.py: {args.link_map} has not both of {STARTUP}: a MinGW map?")
    linked = sorted(((names, list(n)) for n, names in groups.items()), key=lambda g: g[1])
    notices = merge(["QOR-Flipper.txt"], *[list(n) for n in sorted(groups)])
    return Entry(args.program, "QOR Flipper itself, under the MIT licence, with the code of "
                 "others that the linker put in, as this build's link map lists it:", notices,
                 linked), startup


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--setup", help="add the uninstaller to the licenses folder of this tree")
    ap.add_argument("--tree")
    ap.add_argument("--ours", nargs="+")
    ap.add_argument("--program")
    ap.add_argument("--link-map")
    ap.add_argument("--build-dir")
    ap.add_argument("--license")
    ap.add_argument("--qt", help="the folder tools/qt_notices.py wrote")
    ap.add_argument("--qt-version")
    ap.add_argument("--source-tarball", help="our source tarball, or none")
    ap.add_argument("--runtime", nargs="+", default=[], help="NAME=PATH of a runtime DLL")
    ap.add_argument("--gpl3")
    args = ap.parse_args()
    if args.setup:
        add_uninstaller(args.setup)
        return
    missing = [a for a in ("tree", "ours", "program", "link_map", "build_dir", "license", "qt",
                           "qt_version", "source_tarball", "gpl3")
               if getattr(args, a) is None]
    if missing:
        ap.error("missing: " + ", ".join("--" + m.replace("_", "-") for m in missing))
    args.qt_prefix = os.path.dirname(os.path.realpath(args.qt))

    out = os.path.join(args.tree, FOLDER)
    os.makedirs(out, exist_ok=True)
    files = tree_files(args.tree)
    debian = Debian(args.gpl3)
    entries = []

    write(out, "QOR-Flipper.txt", read(args.license))
    ours = [f for f in files if f in args.ours and f != args.program]

    with open(os.path.join(args.qt, "qt-notices.json"), encoding="utf-8") as f:
        qt = json.load(f)
    with open(os.path.join(args.qt, "build.json"), encoding="utf-8") as f:
        build = json.load(f)
    program, startup = program_entry(args, set(qt["dlls"]), debian)
    entries.append(program)

    qt_files = [f for f in files if name_of(f) in qt["dlls"]]
    check_qt_tarball(args, qt)
    tarball = None if args.source_tarball == "none" else args.source_tarball
    shipped = {name_of(f): f for f in qt_files}
    packages = [p for p in qt["packages"] if any(d in shipped for d in p["dlls"])]
    write(out, "Qt-LGPL-3.0.txt", read(os.path.join(args.qt, "texts", qt["lgpl"])))
    write(out, "Qt-GPL-3.0.txt", read(os.path.join(args.qt, "texts", qt["gpl"])))
    write(out, "Qt-EntryPoint.txt", wrap(
        f"Qt {args.qt_version}'s EntryPoint library (libQt6EntryPoint.a), linked into "
        f"{args.program}, is made from {build['entrypoint']['source']} of Qt's source, "
        "offered under " + build["entrypoint"]["license"].split(":", 1)[-1].strip() +
        "; we use it under the BSD 3-Clause licence:") +
        "\n\n" + read(os.path.join(args.qt, "texts", build["entrypoint"]["text"])))
    write(out, "Qt.txt", qt_notice(qt, build, args, qt_files, tarball))
    write(out, "Qt-third-party.txt", third_party(qt, packages, shipped, args))
    for f in qt_files:
        inside = [p["name"] for p in packages if name_of(f) in p["dlls"]]
        what = f"Qt {args.qt_version}, under the GNU LGPL version 3"
        if inside:
            what += "; built in: " + ", ".join(inside)
        what += "; linked by MinGW-w64's GCC, with its start-up and support code"
        entries.append(Entry(f, what, merge(["Qt.txt", "Qt-LGPL-3.0.txt", "Qt-GPL-3.0.txt"],
                                            ["Qt-third-party.txt"] if inside else [],
                                            startup)))

    for dll_and_path in args.runtime:
        name, path = dll_and_path.split("=", 1)
        notices = debian.add(path, name)
        for f in files:
            if name_of(f) == name:
                entries.append(Entry(f, "the compiler's runtime, linked by MinGW-w64's GCC, "
                                     "with its start-up and support code",
                                     merge(notices, startup)))
    debian.write(out)

    named = {e.path for e in entries}
    unknown = [f for f in files if f not in named and f not in ours]
    for f in unknown:
        print(f"licenses.py: no notice known for {f}", file=sys.stderr)
    unplaced = [e.path for e in entries if is_pe(e.path) and not set(startup) <= set(e.notices)]
    if unknown or unplaced:
        raise SystemExit(f"licenses.py: without their notices: {unknown + unplaced}")
    write(out, INDEX, index_text(ours, entries))


def read_blocks(path):
    """The index as its blocks of lines: the title, the opening paragraph, then the entries."""
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read().replace("\r\n", "\n").strip("\n")
    return [b.split("\n") for b in text.split("\n\n")]


def add_uninstaller(tree):
    """The setup program's own: NSIS's uninstaller, which it writes into the folder."""
    out = os.path.join(tree, FOLDER)
    package, version, source = debian_package("/usr/share/nsis")
    copyright = f"/usr/share/doc/{package}/copyright"
    write(out, "NSIS.txt", wrap(f"The setup program and {UNINSTALLER} are made with NSIS, "
                                f"from the Debian package {package} {version}, whose "
                                f"copyright file follows as Debian installs it ({copyright}).")
          + "\n\n" + read(copyright))
    blocks = read_blocks(os.path.join(out, INDEX))
    head, entries = blocks[:2], [b for b in blocks[2:] if b[0] != UNINSTALLER]
    entries.append(Entry(UNINSTALLER, f"{KNOWN[source].what}, from Debian's {package} "
                         f"{version}", ["NSIS.txt"]).text().split("\n"))
    entries.sort(key=lambda b: b[0].lower())
    write(out, INDEX, "\n\n".join("\n".join(b) for b in head + entries))


if __name__ == "__main__":
    main()
