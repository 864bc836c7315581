#!/usr/bin/env python3
"""The built man pages as man renders them at 80 columns: their sections in
order, one usage form a line in the synopsis, the program's name never
hyphenated, and the sections' contents; the window's, English and Korean,
too where it is built.

Usage: man_pages_test.py MAN_FOLDER (the build's man/)
"""
import os
import pathlib
import subprocess
import sys

USAGE_FORMS = [
    "kcoord --from SYSTEM --to SYSTEM [FILE] [-o OUT] [OPTION]...",
    "kcoord --from SYSTEM --to SYSTEM [--csv] VALUE VALUE [VALUE]...",
    "kcoord --from SYSTEM --to SYSTEM --explain",
    "kcoord --list",
]
SEE_ALSO = "cs2cs(1), cct(1), projinfo(1), GeoConvert(1), kcoord-gui(1)"
GUI_USAGE_FORMS = ["kcoord-gui [OPTION]..."]
GUI_SEE_ALSO = "kcoord(1)"

# (name, page, its sections in order, the synopsis's, exit status's,
# environment's and see also's headings)
PAGES = [
    ("English", "kcoord.1.gz",
     ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "EXAMPLES", "COPYRIGHT",
      "SEE ALSO"]),
    ("Korean", "ko/kcoord.1.gz",
     ["이름", "요약", "설명", "옵션", "종료 상태", "환경", "예제", "저작권", "추가 참조"]),
]
# The window's pages, where it is built: (name, page, its sections in order,
# the synopsis's, options' and see also's headings), and a sentence of its
# description.
GUI_PAGES = [
    ("English window", "kcoord-gui.1.gz", ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "COPYRIGHT", "SEE ALSO"],
     "Opens the kcoord calculator window"),
    ("Korean window", "ko/kcoord-gui.1.gz", ["이름", "요약", "설명", "옵션", "저작권", "추가 참조"],
     "kcoord 계산기 창을 엽니다."),
]


def rendered(page):
    environment = dict(os.environ, MANWIDTH="80", LANG="C.UTF-8")
    for variable in ("LC_ALL", "LANGUAGE", "MAN_KEEP_FORMATTING"):
        environment.pop(variable, None)
    result = subprocess.run(["man", "-l", str(page)], env=environment, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("man -l %s failed: %s" % (page, result.stderr))
    return result.stdout.splitlines()


def sections(lines):
    """The text of each section (a heading starts at column 0)."""
    found = {}
    order = []
    current = None
    for line in lines[1:-1]:  # between the header and the footer line
        if line and not line[0].isspace():
            current = line.strip()
            order.append(current)
            found[current] = []
        elif current is not None:
            found[current].append(line.strip())
    return order, found


def check(name, page, headings):
    problems = []
    lines = rendered(page)
    text = "\n".join(lines)
    order, found = sections(lines)
    if order != headings:
        problems.append("%s: the sections are %s, not %s" % (name, order, headings))
        return problems
    synopsis = [line for line in found[headings[1]] if line]
    if synopsis != USAGE_FORMS:
        problems.append("%s: the synopsis is %s, not one usage form a line: %s" % (name, synopsis, USAGE_FORMS))
    for broken in ("kco\u2010ord", "kco-\n", "kco\u2010\n"):
        if broken in text:
            problems.append("%s: the name is hyphenated (%r)" % (name, broken))
    exit_status = " ".join(found[headings[4]])
    for status in ("0 ", "1 ", "2 "):
        if status not in exit_status:
            problems.append("%s: the exit status %s is not described: %s" % (name, status, exit_status))
    environment = " ".join(found[headings[5]])
    for variable in ("PROJ_DATA", "PROJ_LIB", "LANGUAGE, LC_ALL, LC_MESSAGES, LANG", "KCOORD_LOCALEDIR"):
        if variable not in environment:
            problems.append("%s: the environment does not name %s" % (name, variable))
    if "$ kcoord --list" not in " ".join(found[headings[6]]):
        problems.append("%s: the examples lack kcoord --list" % name)
    if " ".join(found[headings[8]]).strip() != SEE_ALSO:
        problems.append("%s: see also is %r, not %r" % (name, " ".join(found[headings[8]]), SEE_ALSO))
    return problems


def check_gui(name, page, headings, description):
    problems = []
    order, found = sections(rendered(page))
    if order != headings:
        return ["%s: the sections are %s, not %s" % (name, order, headings)]
    synopsis = [line for line in found[headings[1]] if line]
    if synopsis != GUI_USAGE_FORMS:
        problems.append("%s: the synopsis is %s, not %s" % (name, synopsis, GUI_USAGE_FORMS))
    if description not in " ".join(" ".join(found[headings[2]]).split()):  # justified: one blank a gap
        problems.append("%s: the description lacks %r" % (name, description))
    options = " ".join(found[headings[3]])
    for option in ("--help", "--version"):
        if option not in options:
            problems.append("%s: the options do not name %s" % (name, option))
    if " ".join(found[headings[5]]).strip() != GUI_SEE_ALSO:
        problems.append("%s: see also is %r, not %r" % (name, " ".join(found[headings[5]]), GUI_SEE_ALSO))
    return problems


def main():
    folder = pathlib.Path(sys.argv[1])
    problems = []
    checked = len(PAGES)
    for name, page, headings in PAGES:
        problems += check(name, folder / page, headings)
    if (folder / GUI_PAGES[0][1]).exists():
        checked += len(GUI_PAGES)
        for name, page, headings, description in GUI_PAGES:
            problems += check_gui(name, folder / page, headings, description)
    for problem in problems:
        print(problem)
    print("%d passed, %d failed" % (checked - len({p.split(":")[0] for p in problems}),
                                    len({p.split(":")[0] for p in problems})))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
