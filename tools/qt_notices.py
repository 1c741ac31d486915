#!/usr/bin/env python3
"""The notices of the third-party code built into our Qt for Windows, from a configured Qt
build tree and its source.

    qt_notices.py --source SRC --build BUILD --tarball TARBALL --out DIR

Qt's own qtattributionsscanner lists every third-party package of the source tree (its
qt_attribution.json files). A package is kept for each DLL that the build makes with its code
in: a file of its folder compiled for the DLL, included by such a file (the compiler's own
dependency list: a .c file pulled in by #include counts, one behind a switched-off feature does
not) or compiled in as a resource; for a package that names its files, any of those, headers
too (the locale tables are one). A folder's headers alone only declare what lives elsewhere.

Writes DIR/qt-notices.json (the source tarball's name and SHA-256 and the packages, each with
the DLLs it is built into) and the licence texts those packages name, with Qt's own LGPL-3 and
GPL-3, under DIR/texts/. Needs the build tree configured only: nothing is built.

    qt_notices.py record DIR TARBALL TOOLCHAIN CONFIG_OPT|- :: CONFIGURE... :: BUILD... :: INSTALL...

Adds to the notices in DIR what a release needs to publish Qt's source beside the program:
the tarball itself (refused unless its SHA-256 is the one the notices recorded), the commands
that built it, as run, with the toolchain file they name (DIR/build.json, DIR/mingw.cmake), and
the notice of Qt's EntryPoint library, which a GUI program links statically, from the
tarball's own source (its copyright lines and Qt's BSD-3-Clause text). CONFIG_OPT, the
config.opt in which Qt's configure wrote the arguments it was given, must hold CONFIGURE's
arguments when the build folder is still there.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tarfile

SCANNER = "/usr/lib/qt6/libexec/qtattributionsscanner"
# A C or C++ compile: the command starts with the compiler and holds -c.
HEADERS = (".h", ".hh", ".hpp", ".hxx")
COMPILER = re.compile(r"^\S*(gcc|g\+\+)(-posix)?\s.*\s-c\s")


def ninja(build, *args):
    return subprocess.run(["ninja", "-C", build, *args], check=True, capture_output=True,
                          text=True).stdout


def dll_targets(build):
    """The DLLs the build makes, as ninja names them (bin/Qt6Core.dll, plugins/x/y.dll)."""
    names = set()
    for line in ninja(build, "-t", "targets", "all").splitlines():
        name = line.split(":", 1)[0]
        if name.endswith(".dll") and "/" in name:
            names.add(name)
    return sorted(names)


def absolute(build, path):
    return os.path.realpath(os.path.join(build, path))


def dependencies(entry):
    """Every file a compile command reads, from the compiler's own dependency list."""
    args = shlex.split(entry["command"])
    kept, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MT", "-MF", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD"):
            continue
        kept.append(a)
    # -MG: a header the build would generate first (moc output) is only named, not needed.
    run = subprocess.run(kept + ["-M", "-MG"], cwd=entry["directory"], capture_output=True,
                         text=True)
    if run.returncode != 0:
        raise RuntimeError(f"dependencies of {entry['file']}: {run.stderr[-2000:]}")
    text = run.stdout.replace("\\\n", " ")
    words = text.split(":", 1)[1].split() if ":" in text else []
    return {os.path.realpath(os.path.join(entry["directory"], w)) for w in words}


def built_files(build, jobs):
    """{dll name: (code, headers)}: the absolute paths of the files that went into that DLL
    alone, split into headers and the rest (sources, files they include such as a
    library's .c file, resources)."""
    compdb = json.loads(ninja(build, "-t", "compdb"))
    # Compile commands only (the compile database holds every custom command too).
    by_output = {absolute(build, e["output"]): e for e in compdb
                 if "output" in e and COMPILER.match(e.get("command", ""))}
    targets = dll_targets(build)
    inputs = {t: {absolute(build, p) for p in ninja(build, "-t", "inputs", t).split()}
              for t in targets}
    target_paths = {absolute(build, t): t for t in targets}
    own = {}
    for t in targets:
        files = set(inputs[t])
        # What a DLL it links against brings is that DLL's, not this one's.
        for p in inputs[t] & target_paths.keys():
            files -= inputs[target_paths[p]]
            files.discard(p)
        own[t] = files
    objects = {p for files in own.values() for p in files if p in by_output}

    def deps(obj):
        entry = by_output[obj]
        source = os.path.join(entry["directory"], entry["file"])
        if not os.path.exists(source):
            # A source the build generates (rcc, moc): its inputs are the target's inputs too.
            if os.path.realpath(source).startswith(os.path.realpath(build) + os.sep):
                return obj, set()
            raise RuntimeError(f"missing source {source}")
        return obj, dependencies(entry)

    found = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for obj, files in pool.map(deps, sorted(objects)):
            found[obj] = files
    result = {}
    for t, files in own.items():
        every = set(files)
        for p in files:
            every |= found.get(p, set())
        headers = {f for f in every if f.endswith(HEADERS)}
        result[os.path.basename(t)] = (every - headers, headers)
    return result


def package_files(entry):
    """The files (or the folder) a qt_attribution.json entry covers, as absolute paths."""
    path = os.path.realpath(entry["Path"])
    names = [n for n in re.split(r"[,\s]+", entry.get("Files") or "") if n]
    if names:
        return [os.path.realpath(os.path.join(path, n)) for n in names], False
    return [path], os.path.isdir(path)


def built_into(entry, built):
    """The DLLs a package is built into. A package named by its folder counts where code of
    that folder is built in; one naming its files, where one of them is, header or not (a
    header may hold the data, such as the locale tables)."""
    paths, is_folder = package_files(entry)
    dlls = []
    for dll, (code, headers) in sorted(built.items()):
        if is_folder:
            hit = any(f.startswith(paths[0] + os.sep) for f in code)
        else:
            hit = any(p in code or p in headers for p in paths)
        if hit:
            dlls.append(dll)
    return dlls


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.file_digest(f, "sha256").hexdigest()


ENTRYPOINT = "src/entrypoint/qtentrypoint_win.cpp"
BSD = "LICENSES/BSD-3-Clause.txt"


def entrypoint_notice(tarball):
    """The EntryPoint library's notice: its source's copyright and SPDX lines, and the BSD
    text of the same tarball with its copyright template line filled from them."""
    found = {}
    with tarfile.open(tarball, "r:xz") as tar:
        for member in tar:
            path = member.name.split("/", 1)[-1]
            if path in (ENTRYPOINT, BSD):
                found[path] = tar.extractfile(member).read().decode("utf-8")
            if len(found) == 2:
                break
    if len(found) != 2:
        raise SystemExit(f"{tarball}: no {ENTRYPOINT} or {BSD}")
    head = [l[2:].strip() for l in found[ENTRYPOINT].splitlines() if l.startswith("//")]
    copyright = [l for l in head if l.startswith("Copyright")]
    spdx = [l for l in head if l.startswith("SPDX-License-Identifier:")]
    if not copyright or not spdx or "BSD-3-Clause" not in spdx[0]:
        raise SystemExit(f"{ENTRYPOINT}: no copyright line or no BSD-3-Clause in {head[:3]}")
    body = [l for l in found[BSD].splitlines() if not l.startswith("Copyright (c) <year>")]
    text = "\n".join(copyright) + "\n\n" + "\n".join(body).strip() + "\n"
    return text, spdx[0], copyright


def record(argv):
    """qt_notices.py record DIR TARBALL TOOLCHAIN CONFIG_OPT|- :: CONFIGURE... :: BUILD... ::
    INSTALL..."""
    if len(argv) < 4 or argv[4:].count("::") != 3 or argv[4] != "::":
        raise SystemExit(record.__doc__)
    out, tarball, toolchain, config_opt = argv[:4]
    rest = argv[5:]
    commands = []
    while "::" in rest:
        i = rest.index("::")
        commands.append(rest[:i])
        rest = rest[i + 1:]
    commands.append(rest)
    configure, build, install = commands
    if config_opt != "-":
        with open(config_opt, encoding="utf-8") as f:
            given = f.read().splitlines()
        if given != configure[1:]:
            raise SystemExit(f"{config_opt} says configure ran with {given}, not {configure[1:]}")
    notices_file = os.path.join(out, "qt-notices.json")
    with open(notices_file, encoding="utf-8") as f:
        notices = json.load(f)
    name = os.path.basename(tarball)
    if name != notices["tarball"] or sha256(tarball) != notices["sha256"]:
        raise SystemExit(f"{tarball} is not the {notices['tarball']} with SHA-256 "
                         f"{notices['sha256']} that this Qt was built from")
    copy = os.path.join(out, name)
    if not os.path.isfile(copy) or sha256(copy) != notices["sha256"]:
        shutil.copyfile(tarball, copy + ".tmp")
        os.replace(copy + ".tmp", copy)
    shutil.copyfile(toolchain, os.path.join(out, "mingw.cmake"))
    text, spdx, copyright = entrypoint_notice(tarball)
    os.makedirs(os.path.join(out, "texts"), exist_ok=True)
    with open(os.path.join(out, "texts", "Qt-EntryPoint.txt"), "w", encoding="utf-8") as f:
        f.write(text)
    compiler = build_compiler(toolchain)
    version = subprocess.run([compiler, "-dumpfullversion"], check=True, capture_output=True,
                             text=True).stdout.strip()
    package = subprocess.run(["dpkg-query", "-S", os.path.realpath(compiler)], check=True,
                             capture_output=True, text=True).stdout.split(":", 1)[0]
    package_version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True,
                                     capture_output=True, text=True).stdout
    gcc = (f"GCC {version} ({os.path.basename(compiler)}, from Debian's {package} "
           f"{package_version})")
    with open(os.path.join(out, "build.json"), "w", encoding="utf-8") as f:
        json.dump({"configure": configure, "build": build, "install": install,
                   "toolchain": "mingw.cmake", "compiler": gcc,
                   "entrypoint": {"source": ENTRYPOINT, "license": spdx,
                                  "copyright": copyright, "text": "Qt-EntryPoint.txt"}},
                  f, indent=1, ensure_ascii=False)
        f.write("\n")


def build_compiler(toolchain):
    with open(toolchain, encoding="utf-8") as f:
        m = re.search(r"CMAKE_CXX_COMPILER\s+(\S+)\)", f.read())
    if not m:
        raise SystemExit(f"{toolchain}: no CMAKE_CXX_COMPILER")
    return m.group(1)


def main():
    if sys.argv[1:2] == ["record"]:
        record(sys.argv[2:])
        return
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--build", required=True)
    ap.add_argument("--tarball", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = ap.parse_args()
    source = os.path.realpath(args.source)

    scanned = subprocess.run([SCANNER, "--output-format", "json", "--silent", source],
                             check=True, capture_output=True, text=True).stdout
    packages = json.loads(scanned)
    built = built_files(args.build, args.jobs)

    texts = os.path.join(args.out, "texts")
    os.makedirs(texts, exist_ok=True)
    kept = []
    for p in packages:
        if "libs" not in p.get("QtParts", []):
            continue
        dlls = built_into(p, built)
        if not dlls:
            continue
        files = p.get("LicenseFiles") or ([p["LicenseFile"]] if p.get("LicenseFile") else [])
        licence_texts = []
        for f in files:
            name = f"{p['Id']}-{os.path.basename(f)}"
            shutil.copyfile(f, os.path.join(texts, name))
            licence_texts.append(name)
        copyright = p.get("Copyright", "")
        if not copyright and p.get("CopyrightFile"):
            with open(p["CopyrightFile"], encoding="utf-8", errors="replace") as f:
                copyright = f.read().strip()
        kept.append({
            "id": p["Id"], "name": p["Name"], "version": p.get("Version", ""),
            "homepage": p.get("Homepage", ""), "usage": p.get("QtUsage", ""),
            "license": p.get("License", ""), "licenseId": p.get("LicenseId", ""),
            "copyright": copyright, "licenseTexts": licence_texts, "dlls": dlls,
        })
    for ours, name in (("LGPL-3.0-only.txt", "Qt-LGPL-3.0.txt"),
                       ("GPL-3.0-only.txt", "Qt-GPL-3.0.txt")):
        shutil.copyfile(os.path.join(source, "LICENSES", ours), os.path.join(texts, name))

    notices = {
        "tarball": os.path.basename(args.tarball),
        "sha256": sha256(args.tarball),
        "dlls": sorted(built),
        "lgpl": "Qt-LGPL-3.0.txt",
        "gpl": "Qt-GPL-3.0.txt",
        "packages": sorted(kept, key=lambda k: k["name"].lower()),
    }
    with open(os.path.join(args.out, "qt-notices.json"), "w", encoding="utf-8") as f:
        json.dump(notices, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print(f"{len(kept)} of {len(packages)} third-party packages built into "
          f"{', '.join(sorted(built))}", file=sys.stderr)


if __name__ == "__main__":
    main()
