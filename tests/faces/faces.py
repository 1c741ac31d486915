#!/usr/bin/env python3
"""The faces the game's windows draw with, on Linux and on a Windows that has only the faces
every Windows has, held against each other. The probe (tests/faces/faceprobe.cpp) shows the
game window and the About window and writes down, for each control, the faces its font asks
for and the face it resolves to, and for each label the lines its texts take and whether any
is cut off (with every card of the sample deck, and each card's long texts as one).

    faces.py linux PROBE DECK REFERENCE [--write]
        Runs the Linux build's probe offscreen and compares what it measured with REFERENCE
        (tests/faces/faces-linux.tsv), or writes it there. Skipped (77) where the faces are
        not the ones the play command installs (Liberation Sans and Liberation Sans Narrow).

    faces.py windows PROBE_EXE DECK REFERENCE ARTIFACTS
        Runs the Windows build's probe under Wine with the real windows platform, at 96 and at
        144 dpi (100 % and 150 %), in a fresh prefix that shows what a stock Windows shows:
        Wine sees none of the host's fonts (a fontconfig file of our own lists one folder of
        our own), Wine's own fonts stand for Windows' own, Liberation Sans stands for Arial
        and for Microsoft Sans Serif under their names (Wine's font replacements), and there
        is no Arial Narrow. Fails when a control's font resolves to a Linux face or to a face
        it did not ask for, when a text takes another number of lines than on Linux (a long
        text: one line fewer is allowed for the two that on Linux miss a line by a hair), or
        when a text is cut off where on Linux it is not. Keeps the reports and a picture of
        the game window at each scale in ARTIFACTS. Needs WINEPATH (the Qt DLLs and the
        compiler's runtime) and starts its own X server when DISPLAY is not set.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
import xdesk  # noqa: E402
from xdesk import Failure  # noqa: E402

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver64"
LIBERATION = "/usr/share/fonts/truetype/liberation"
WINE_FONTS = "/usr/share/wine/fonts"
# The faces a Linux desktop stands in with; none of them is on a stock Windows.
LINUX_FACES = {"Liberation Sans", "Liberation Sans Narrow", "Nimbus Sans", "Nimbus Sans Narrow",
               "DejaVu Sans", "DejaVu Sans Condensed", "Sans Serif", "sans-serif"}
# The faces the layout names, as a Windows program asks for them.
WINDOWS_FACES = {"Microsoft Sans Serif", "Arial", "Arial Narrow"}
# Display scales: Windows' LogPixels, and the name of the picture kept.
SCALES = [(96, "game-window-100.png"), (144, "game-window-150.png")]


def read_report(path):
    """{control: (asked faces, stretch, resolved face)}, {control: [(lines, cut), ...]}."""
    faces, fits = {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\r\n").split("\t")
            if parts[0] == "face" and len(parts) == 5:
                faces[parts[1]] = (parts[2].split("|") if parts[2] else [], int(parts[3]),
                                   parts[4])
            elif parts[0] == "fit" and len(parts) == 3:
                fits[parts[1]] = [(int(t.rstrip("*")), t.endswith("*"))
                                  for t in parts[2].split()]
    return faces, fits


def fit_lines(path):
    with open(path, encoding="utf-8") as f:
        return [line for line in f if line.startswith("fit\t")]


# Long texts (a "long" row: each card's three long texts as one) that may take one line fewer
# than on Linux, of each label's 100. GDI's advances are whole pixels, FreeType's on Linux are
# not: measured, 2 of the sample deck's long texts take one line fewer under Wine, the two that
# on Linux miss their last line by a hair (by 1 and 4 of the 262 pixels).
LONG_FEWER_ALLOWED = 2


def compare(reference, fits, log):
    """Problems of the fits measured against Linux's: a text cut off where on Linux it is not, a
    text on another number of lines (a long text: on more lines, or on one line fewer more often
    than LONG_FEWER_ALLOWED)."""
    problems = []
    for name, linux in reference.items():
        got = fits.get(name)
        if got is None or len(got) != len(linux):
            problems.append(f"{name}: measured {len(got or [])} texts, Linux {len(linux)}")
            continue
        pairs = list(enumerate(zip(got, linux), 1))
        cut = [k for k, (a, b) in pairs if a[1] and not b[1]]
        if cut:
            problems.append(f"{name}: cut off where Linux is not (texts {cut})")
        if not name.endswith(" long"):
            other = [k for k, (a, b) in pairs if a[0] != b[0]]
            if other:
                problems.append(f"{name}: other line counts than Linux (texts {other})")
            continue
        fewer = [k for k, (a, b) in pairs if a[0] == b[0] - 1]
        other = [k for k, (a, b) in pairs if a[0] != b[0] and k not in fewer]
        if fewer:
            log(f"  {name}: one line fewer than on Linux: texts {fewer}")
        if other or len(fewer) > LONG_FEWER_ALLOWED:
            problems.append(f"{name}: other line counts than Linux (texts {other + fewer})")
    return problems


def check_faces(faces, log):
    problems = []
    for name, (asked, stretch, resolved) in faces.items():
        note = f"  {name}: asks for {' | '.join(asked) or '(the default)'}" + \
            (f" at stretch {stretch}" if stretch else "") + f", resolves to {resolved}"
        log(note)
        if resolved in LINUX_FACES or set(asked) & LINUX_FACES:
            problems.append(f"{name}: a Linux face ({note.strip()})")
        elif asked and asked[0] in WINDOWS_FACES and resolved != asked[0]:
            problems.append(f"{name}: the default face in place of {asked[0]} ({resolved})")
    return problems


# ---- Linux --------------------------------------------------------------------------------
def linux(probe, deck, reference, write):
    work = tempfile.mkdtemp(prefix="qor-faces-")
    try:
        report = os.path.join(work, "report.tsv")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        r = subprocess.run([probe, deck, report], env=env, capture_output=True, text=True,
                           timeout=120)
        if r.returncode != 0:
            print(f"the probe failed ({r.returncode}): {r.stderr}")
            return 1
        faces, _ = read_report(report)
        stand_ins = {resolved for _, _, resolved in faces.values()}
        if not stand_ins >= {"Liberation Sans", "Liberation Sans Narrow"}:
            print(f"SKIP: the faces here are {sorted(stand_ins)}, not Liberation Sans (Narrow): "
                  "the reference is measured with those")
            return 77
        measured = fit_lines(report)
        if write:
            with open(reference, "w", encoding="utf-8") as f:
                f.writelines(measured)
            print(f"wrote {reference}")
            return 0
        if measured != fit_lines(reference):
            _, want = read_report(reference)
            _, got = read_report(report)
            for name in sorted(set(want) | set(got)):
                if want.get(name) != got.get(name):
                    print(f"{name}: reference {want.get(name)}\n{' ' * len(name)}  measured "
                          f"{got.get(name)}")
            print(f"FAIL: the Linux build no longer draws its texts as {reference} says; if the "
                  f"layout changed on purpose: faces.py linux PROBE DECK REFERENCE --write")
            return 1
        print(f"PASS: the Linux build draws its texts as {os.path.basename(reference)} says")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ---- Windows under Wine -------------------------------------------------------------------
def winpath(path):
    return "Z:" + path.replace("/", "\\")


class StockWindows(xdesk.Processes):
    """A Wine prefix with only the faces a stock Windows has, on the caller's display or one of
    its own."""

    def __init__(self, work, artifacts, log):
        env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
        super().__init__(env, artifacts, log_suffix=".log")
        self.work, self.log = work, log
        self.prefix = os.path.join(work, "prefix")
        fonts = os.path.join(work, "fonts")
        os.mkdir(fonts)
        # Liberation Sans only: neither its Narrow face nor anything else of the host's.
        for style in ("Regular", "Bold", "Italic", "BoldItalic"):
            shutil.copy(os.path.join(LIBERATION, f"LiberationSans-{style}.ttf"), fonts)
        conf = os.path.join(work, "fonts.conf")
        with open(conf, "w") as f:
            f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                    f"<fontconfig><dir>{fonts}</dir>"
                    f"<cachedir>{os.path.join(work, 'fontcache')}</cachedir></fontconfig>\n")
        home = os.path.join(work, "home")
        os.mkdir(home)
        self.env.update(FONTCONFIG_FILE=conf, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d", HOME=home,
                        LC_ALL="C.UTF-8", DBUS_SESSION_BUS_ADDRESS="disabled:")
        self.env.pop("FONTCONFIG_PATH", None)

    def wine(self, *argv, timeout=120):
        return self.run(WINE, *argv, check=False, timeout=timeout)

    def restart(self):
        """Ends the prefix's wineserver, so that the next program reads the registry afresh."""
        self.run(WINESERVER, "-k", check=False)
        self.run(WINESERVER, "-w", check=False, timeout=60)

    def make(self):
        if "DISPLAY" not in self.env:
            xdesk.start_display(self, wm=False)
        started = time.monotonic()
        self.wine("wineboot", "-i", timeout=300)
        windows_fonts = os.path.join(self.prefix, "drive_c", "windows", "Fonts")
        if not os.path.isdir(windows_fonts):
            raise Failure("wineboot -i made no prefix")
        # Wine's own faces stand for Windows' own (Tahoma, the bitmap MS Sans Serif, ...).
        for name in os.listdir(WINE_FONTS):
            shutil.copy(os.path.join(WINE_FONTS, name), windows_fonts)
        for face in ("Arial", "Microsoft Sans Serif"):
            self.wine("reg", "add", r"HKCU\Software\Wine\Fonts\Replacements", "/v", face,
                      "/t", "REG_SZ", "/d", "Liberation Sans", "/f")
        self.restart()
        self.log(f"stock Windows prefix in {time.monotonic() - started:.1f} s")

    def scale(self, dpi):
        self.wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                  "REG_DWORD", "/d", str(dpi), "/f")
        self.restart()

    def stop_all(self):
        try:
            self.restart()
        finally:
            super().stop_all()


def windows(probe, deck, reference, artifacts):
    os.makedirs(artifacts, exist_ok=True)
    log_file = open(os.path.join(artifacts, "faces.log"), "w")

    def log(msg):
        print(msg, flush=True)
        log_file.write(msg + "\n")

    missing = [p for p in (WINE, WINESERVER, LIBERATION, WINE_FONTS) if not os.path.exists(p)]
    if missing or "WINEPATH" not in os.environ:
        log(f"FAIL: missing {', '.join(missing) or 'WINEPATH'} (bash tools/deps.sh windows; "
            "tools/windows-test.sh sets WINEPATH)")
        return 1
    _, linux_fits = read_report(reference)
    work = tempfile.mkdtemp(prefix="qor-faces-wine-")
    desk = StockWindows(work, artifacts, log)
    problems = []
    try:
        desk.make()
        for dpi, picture in SCALES:
            desk.scale(dpi)
            report = os.path.join(artifacts, f"faces-{dpi}dpi.tsv")
            shot = os.path.join(artifacts, picture)
            for old in (report, shot):
                if os.path.exists(old):
                    os.remove(old)
            r = desk.wine(winpath(probe), winpath(deck), winpath(report), winpath(shot))
            if r.returncode != 0 or not os.path.exists(report):
                raise Failure(f"the probe at {dpi} dpi failed ({r.returncode}): "
                              f"{r.stderr[-2000:]}")
            log(f"== {dpi} dpi ({dpi * 100 // 96} %): {picture}")
            faces, fits = read_report(report)
            found = check_faces(faces, log) + compare(linux_fits, fits, log)
            problems += [f"{dpi} dpi: {p}" for p in found]
    except Failure as e:
        problems.append(str(e))
    finally:
        desk.stop_all()
        shutil.rmtree(work, ignore_errors=True)
    for p in problems:
        log(f"FAIL: {p}")
    if not problems:
        log("PASS: every control in a face a stock Windows has; the texts on as many lines as on "
            "Linux, nothing cut that Linux shows whole")
    log_file.close()
    return 1 if problems else 0


def main(argv):
    if len(argv) >= 4 and argv[0] == "linux":
        return linux(argv[1], argv[2], argv[3], "--write" in argv[4:])
    if len(argv) == 5 and argv[0] == "windows":
        return windows(*(os.path.abspath(a) for a in argv[1:]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
