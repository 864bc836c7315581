#!/usr/bin/env python3
"""The built man pages as man renders them at 80 columns: their sections in
order, one usage form a line in the synopsis, the program's name never
hyphenated, and the sections' contents.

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

# (name, page, its sections in order, the synopsis's, exit status's,
# environment's and see also's headings)
PAGES = [
    ("English", "kcoord.1.gz",
     ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "EXAMPLES", "COPYRIGHT",
      "SEE ALSO"]),
    ("Korean", "ko/kcoord.1.gz",
     ["이름", "요약", "설명", "옵션", "종료 상태", "환경", "예제", "저작권", "추가 참조"]),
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


def main():
    folder = pathlib.Path(sys.argv[1])
    problems = []
    for name, page, headings in PAGES:
        problems += check(name, folder / page, headings)
    for problem in problems:
        print(problem)
    print("%d passed, %d failed" % (len(PAGES) - len({p.split(":")[0] for p in problems}),
                                    len({p.split(":")[0] for p in problems})))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
