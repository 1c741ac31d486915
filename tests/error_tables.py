#!/usr/bin/env python3
"""The error numbers of the data-file reader, as the players' documents tell them, agree.

    error_tables.py SOURCE_ROOT

The numbers the reader reports (named in cards/readerrors.h) must each have one entry, with the
same meaning, in README.md's table, in the Windows README.txt (cmake/windows/README.txt) and in
the man page's DIAGNOSTICS (cmake/qor-flipper.6); each document says what the number means and
the Windows and man page entries what to do, for their own system.
"""
import os
import re
import sys


def normal(text):
    return " ".join(text.replace("\\-", "-").split()).rstrip(".")


def reader_numbers(root):
    """The numbers named in cards/readerrors.h: `inline constexpr int kName = N;`."""
    with open(os.path.join(root, "cards", "readerrors.h"), encoding="utf-8") as f:
        source = re.sub(r"//[^\n]*", "", f.read())
    numbers = re.findall(r"constexpr\s+int\s+k\w+\s*=\s*(\d+)\s*;", source)
    if not numbers:
        raise SystemExit("cards/readerrors.h: no error numbers found")
    return sorted({int(n) for n in numbers})


def readme_md(root):
    rows = []
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"\|\s*(\d+)\s*\|\s*([^|]+?)\s*\|", line)
            if m:
                rows.append((int(m.group(1)), normal(m.group(2))))
    return rows


def readme_txt(root):
    """Entries "Error N: meaning" (the meaning may wrap), each followed by an indented advice."""
    rows = []
    with open(os.path.join(root, "cmake", "windows", "README.txt"), encoding="utf-8") as f:
        lines = f.read().splitlines()
    i = 0
    while i < len(lines):
        m = re.match(r"Error (\d+): (.*)", lines[i])
        if not m:
            i += 1
            continue
        meaning = [m.group(2)]
        i += 1
        while i < len(lines) and lines[i] and not lines[i].startswith(" "):
            meaning.append(lines[i])
            i += 1
        advice = []
        while i < len(lines) and lines[i].startswith("    "):
            advice.append(lines[i])
            i += 1
        rows.append((int(m.group(1)), normal(" ".join(meaning)), normal(" ".join(advice))))
    return rows


def man_page(root):
    """.TP / .B N / meaning / .br / advice, in the DIAGNOSTICS section."""
    with open(os.path.join(root, "cmake", "qor-flipper.6"), encoding="utf-8") as f:
        text = f.read()
    section = text.split(".SH DIAGNOSTICS", 1)[1].split("\n.SH ", 1)[0]
    rows = []
    for entry in section.split("\n.TP\n")[1:]:
        lines = entry.strip("\n").split("\n")
        m = re.match(r"\.B (\d+)$", lines[0])
        if not m or lines[2] != ".br":
            raise SystemExit(f"man page: an entry not in the form .TP/.B N/meaning/.br: {entry}")
        advice = " ".join(re.sub(r"^\.[A-Z]+ ", "", l) for l in lines[3:])
        rows.append((int(m.group(1)), normal(lines[1]), normal(advice)))
    return rows


def main():
    root = sys.argv[1]
    want = reader_numbers(root)
    problems = []
    md = readme_md(root)
    meanings = dict((n, m) for n, m in md)
    docs = {"README.md": [(n, m, "-") for n, m in md],
            "cmake/windows/README.txt": readme_txt(root),
            "cmake/qor-flipper.6": man_page(root)}
    for name, rows in docs.items():
        numbers = [r[0] for r in rows]
        if sorted(numbers) != want or len(set(numbers)) != len(numbers):
            problems.append(f"{name} tells the numbers {numbers}; the reader reports {want}")
        for n, meaning, advice in rows:
            if meaning != meanings.get(n):
                problems.append(f"{name}: {n} means {meaning!r}, README.md says "
                                f"{meanings.get(n)!r}")
            if not advice:
                problems.append(f"{name}: {n} says nothing of what to do")
    for p in problems:
        print(p)
    print(f"error numbers {want}: {len(problems)} disagreements")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
