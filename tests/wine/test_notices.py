#!/usr/bin/env python3
"""How the notices check (notices_check.py) holds the licenses folder against the linker's map
of the program, on a small folder and a small map written here in GNU ld's own form: it passes
the map the index was written for and fails on one with an archive or object more, on a DLL
without the start-up code's notices, and on an index that lists a file the folder lacks."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import notices_check  # noqa: E402
from notices_check import licenses  # noqa: E402

MINGW = "/usr/x86_64-w64-mingw32/lib"
GCC = "/usr/lib/gcc/x86_64-w64-mingw32/12-posix"
QT = "/cache/qt-6.4.2-mingw/lib"
BUILD = "/work/build-win"

# What the linker prints (trimmed): the archive members it took, one per reference (a long
# path puts the reference on the next line), then every input file on its command line.
MAP = f"""Archive member included to satisfy reference by file (symbol)

{QT}/libQt6EntryPoint.a(qtentrypoint_win.cpp.obj)
                              {MINGW}/libmingw32.a(lib64_libmingw32_a-crt0_c.o) (WinMain)
{MINGW}/libmingw32.a(lib64_libmingw32_a-gccmain.o)
                              {MINGW}/crt2.o (__main)
{MINGW}/libmingwex.a(lib64_libmingwex_a-mingw_vfprintf.o)
                              {MINGW}/libmingw32.a(lib64_libmingw32_a-gccmain.o) (x)
{GCC}/libgcc.a(_chkstk_ms.o)  CMakeFiles/qor-flipper.dir/main.cpp.obj (___chkstk_ms)
{QT}/libQt6Core.a(d000123.o)  CMakeFiles/qor-flipper.dir/main.cpp.obj (__imp_qVersion)
windows/libqor_windows.a(about.cpp.obj)
                              CMakeFiles/qor-flipper.dir/main.cpp.obj (frmAbout)
{BUILD}/resources/libqor_resources.a(qrc_art.cpp.obj)
                              CMakeFiles/qor-flipper.dir/main.cpp.obj (qInitResources_art)
{{extra_member}}
Discarded input sections

 .text          0x0000000000000000        0x0 {MINGW}/crt2.o

Memory Configuration

Linker script and memory map

LOAD {MINGW}/crt2.o
LOAD {GCC}/crtbegin.o
LOAD CMakeFiles/qor-flipper.dir/main.cpp.obj
LOAD windows/libqor_windows.a
LOAD {BUILD}/resources/libqor_resources.a
LOAD {QT}/libQt6EntryPoint.a
LOAD {QT}/libQt6Core.a
LOAD {MINGW}/libmingw32.a
LOAD {MINGW}/libmoldname.a
LOAD {MINGW}/libmingwex.a
LOAD {GCC}/libgcc.a
{{extra_load}}LOAD {GCC}/crtend.o
LOAD dll stuff
"""

PROGRAM = licenses.Entry(
    "qor-flipper.exe", "QOR Flipper itself, with code of others linked in",
    ["QOR-Flipper.txt", "Qt-EntryPoint.txt", "Qt.txt", "Qt-LGPL-3.0.txt", "Qt-GPL-3.0.txt",
     "mingw-w64.txt", "gcc-mingw-w64.txt", "GPL-3.0.txt"],
    [(["libQt6EntryPoint.a"], ["Qt-EntryPoint.txt"]),
     (["libQt6Core.a"], ["Qt.txt", "Qt-LGPL-3.0.txt", "Qt-GPL-3.0.txt"]),
     (["crt2.o", "libmingw32.a", "libmingwex.a"], ["mingw-w64.txt"]),
     (["crtbegin.o", "crtend.o", "libgcc.a"], ["gcc-mingw-w64.txt", "GPL-3.0.txt"])])
QT_DLL = licenses.Entry(
    "Qt6Core.dll", "Qt",
    ["Qt.txt", "Qt-LGPL-3.0.txt", "Qt-GPL-3.0.txt", "mingw-w64.txt", "gcc-mingw-w64.txt",
     "GPL-3.0.txt"])
UNINSTALLER = licenses.Entry("Uninstall.exe", "NSIS's", ["NSIS.txt"])
NOTICES = ["QOR-Flipper.txt", "Qt-EntryPoint.txt", "Qt.txt", "Qt-LGPL-3.0.txt", "Qt-GPL-3.0.txt",
           "mingw-w64.txt", "gcc-mingw-w64.txt", "GPL-3.0.txt", "NSIS.txt"]
OURS = {"qor-flipper.exe", "README.txt"}


def folder(root, entries, files):
    """A package's folder: the files, and licenses/ with the index of these entries."""
    os.makedirs(os.path.join(root, "licenses"))
    for f in files:
        with open(os.path.join(root, f), "wb") as out:
            out.write(b"MZ")
    for n in NOTICES:
        with open(os.path.join(root, "licenses", n), "w", newline="") as out:
            # Qt's notice names the files with Qt in them.
            out.write(f"{n}\r\nQt6Core.dll\r\nqor-flipper.exe\r\n")
    licenses.write(os.path.join(root, "licenses"), "README.txt",
                   licenses.index_text(["README.txt"], entries))


class NoticesCheckTest(unittest.TestCase):
    def run_check(self, entries, files, extra_member="", extra_load=""):
        with tempfile.TemporaryDirectory() as tmp:
            root = os.path.join(tmp, "package")
            folder(root, entries, files)
            map_path = os.path.join(tmp, "qor-flipper.map")
            with open(map_path, "w") as f:
                f.write(MAP.format(extra_member=extra_member, extra_load=extra_load))
            return notices_check.problems(root, OURS, ("qor-flipper.exe", map_path, BUILD))

    def test_folders_and_maps(self):
        files = ["qor-flipper.exe", "README.txt", "Qt6Core.dll"]
        rows = [
            # name, entries, files, extra member line, extra LOAD line, the fault expected
            ("the map the index was written for", [PROGRAM, QT_DLL], files, "", "", None),
            ("one more archive member in the map", [PROGRAM, QT_DLL], files,
             "/usr/lib/x86_64-w64-mingw32/libextra.a(extra.o)\n"
             "                              CMakeFiles/qor-flipper.dir/main.cpp.obj (extra)\n",
             "", "the linker put in libextra.a"),
            ("one more object loaded whole", [PROGRAM, QT_DLL], files, "",
             f"LOAD {GCC}/crtfastmath.o\n", "the linker put in crtfastmath.o"),
            ("an archive on the command line with nothing taken from it", [PROGRAM, QT_DLL],
             files, "", f"LOAD {MINGW}/libextra.a\n", None),
            ("a DLL without GCC's start-up notice",
             [PROGRAM, licenses.Entry("Qt6Core.dll", "Qt", ["Qt.txt", "Qt-LGPL-3.0.txt",
                                                            "Qt-GPL-3.0.txt", "mingw-w64.txt"])],
             files, "", "", "without the notices of its start-up code: gcc-mingw-w64.txt"),
            ("a linked archive whose notice the program's Notices leave out",
             [licenses.Entry(PROGRAM.path, PROGRAM.what,
                             [n for n in PROGRAM.notices if n != "Qt-EntryPoint.txt"],
                             PROGRAM.linked), QT_DLL],
             files, "", "", "libQt6EntryPoint.a's notice Qt-EntryPoint.txt is not among"),
            ("the program without an entry", [QT_DLL], files, "", "",
             "qor-flipper.exe: no entry"),
            ("the uninstaller in the folder, with NSIS's notice alone",
             [PROGRAM, QT_DLL, UNINSTALLER], files + ["Uninstall.exe"], "", "", None),
            ("the uninstaller in the index of a zip without it", [PROGRAM, QT_DLL, UNINSTALLER],
             files, "", "", "Uninstall.exe: listed in licenses\\README.txt, but not in the"),
        ]
        for name, entries, present, member, load, fault in rows:
            with self.subTest(name):
                found = self.run_check(entries, present, member, load)
                if fault is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(fault in p for p in found), found)

    def test_map_reading(self):
        inputs = licenses.linked_inputs(MAP.format(extra_member="", extra_load=""))
        self.assertEqual(inputs, {
            f"{MINGW}/crt2.o": set(), f"{GCC}/crtbegin.o": set(), f"{GCC}/crtend.o": set(),
            "CMakeFiles/qor-flipper.dir/main.cpp.obj": set(),
            f"{QT}/libQt6EntryPoint.a": {"qtentrypoint_win.cpp.obj"},
            f"{QT}/libQt6Core.a": {"d000123.o"},
            f"{MINGW}/libmingw32.a": {"lib64_libmingw32_a-gccmain.o"},
            f"{MINGW}/libmingwex.a": {"lib64_libmingwex_a-mingw_vfprintf.o"},
            f"{GCC}/libgcc.a": {"_chkstk_ms.o"},
            "windows/libqor_windows.a": {"about.cpp.obj"},
            f"{BUILD}/resources/libqor_resources.a": {"qrc_art.cpp.obj"}})
        ours = {p for p in inputs if licenses.is_ours(p, BUILD)}
        self.assertEqual(ours, {"CMakeFiles/qor-flipper.dir/main.cpp.obj",
                                "windows/libqor_windows.a",
                                f"{BUILD}/resources/libqor_resources.a"})

    def test_long_lines_read_back(self):
        """A "Linked in:" line wrapped over several lines reads back name by name."""
        names = [f"libwindows{i}.a" for i in range(30)]
        entry = licenses.Entry("qor-flipper.exe", "ours", ["QOR-Flipper.txt", "mingw-w64.txt"],
                               [(names, ["mingw-w64.txt"])])
        with tempfile.TemporaryDirectory() as tmp:
            licenses.write(tmp, "README.txt", licenses.index_text([], [entry]))
            _, linked = notices_check.read_index(os.path.join(tmp, "README.txt"))
        self.assertEqual(linked, {"qor-flipper.exe": {n: ["mingw-w64.txt"] for n in names}})


if __name__ == "__main__":
    unittest.main()
