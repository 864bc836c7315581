#!/usr/bin/env python3
"""kcoord's message catalogues against the source: po/LANGUAGE.po (gettext)
for every layer but the window, src/ui/translations/kcoord_LANGUAGE.ts (Qt)
for the window's own texts.

  kcoord_catalogue.py update   adds every message of the source to each
                               catalogue of po/LINGUAS (untranslated), drops
                               those the source no longer has, and keeps the
                               translations of the others
  kcoord_catalogue.py check    fails, naming each one, when a message of the
                               source has no translation in a catalogue (or a
                               fuzzy one, or one whose placeholders {N}
                               differ), or a catalogue translates a message
                               the source no longer has

A message of the source is an English text given to messages::Message(),
PluralMessage(), Translated(), TranslatedPlural(), ForTranslation() or
Phrase() in src/, or to QCoreApplication::translate() or tr() in src/ui. A new message
is one step: write it so in the source, run `update`, and translate it in
po/ko.po (its msgstr is empty until then) or in the .ts file (its
translation is "unfinished" until then).
"""
import argparse
import os
import pathlib
import re
import subprocess
import sys
import shutil
import tempfile
import xml.etree.ElementTree as ElementTree

ROOT = pathlib.Path(__file__).resolve().parents[1]
KEYWORDS = ["Message", "PluralMessage:1,2", "Translated", "TranslatedPlural:1,2", "ForTranslation", "Phrase"]
PLACEHOLDER = re.compile(r"\{[0-9]+\}")
QT_PLACEHOLDER = re.compile(r"%[0-9]+")
LUPDATE_OPTIONS = ["-locations", "none", "-no-obsolete", "-silent"]


def qt_catalogues(root):
    folder = root / "src" / "ui" / "translations"
    return sorted(folder.glob("kcoord_*.ts")) if folder.is_dir() else []


def qt_problems(lupdate, root):
    """The window's texts without a translation in a .ts file, found by
    lupdate from the source into a copy of it, and how many texts there are."""
    problems = []
    count = 0
    for catalogue in qt_catalogues(root):
        with tempfile.TemporaryDirectory() as folder:
            copy = pathlib.Path(folder) / catalogue.name
            shutil.copy(catalogue, copy)
            subprocess.run([lupdate, str(root / "src" / "ui"), "-ts", str(copy)] + LUPDATE_OPTIONS, check=True,
                           stdout=subprocess.DEVNULL)
            tree = ElementTree.parse(copy)
        for context in tree.getroot().iter("context"):
            for message in context.iter("message"):
                count += 1
                source = message.findtext("source")
                translation = message.find("translation")
                shown = "%s %r" % (context.findtext("name"), source)
                if translation is None or translation.get("type") == "unfinished" or not translation.text:
                    problems.append("%s: no translation of %s" % (catalogue.name, shown))
                elif set(QT_PLACEHOLDER.findall(translation.text)) != set(QT_PLACEHOLDER.findall(source)):
                    problems.append("%s: the translation of %s has other placeholders" % (catalogue.name, shown))
    return problems, count


def sources(root):
    files = [p for p in sorted((root / "src").rglob("*")) if p.suffix in {".cpp", ".hpp"}]
    return [p.relative_to(root).as_posix() for p in files if not p.relative_to(root).as_posix().startswith("src/ui/")]


def extract(xgettext, root, pot):
    """The messages of the source under `root` into the template `pot`."""
    command = [xgettext, "--language=C++", "--from-code=UTF-8", "--add-comments=TRANSLATORS",
               "--add-location=file", "--sort-by-file", "--no-wrap", "--package-name=kcoord",
               "--output=" + str(pot)]
    command += ["--keyword=" + keyword for keyword in KEYWORDS]
    subprocess.run(command + sources(root), cwd=root, check=True)


def languages(root):
    return [line.strip() for line in (root / "po" / "LINGUAS").read_text().splitlines()
            if line.strip() and not line.startswith("#")]


def unquote(text):
    return bytes(text[1:-1], "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def entries(path):
    """The entries of a .po or .pot file: dicts of msgid, msgid_plural,
    msgstr (a list, one per plural form), fuzzy and locations; obsolete
    entries (#~) are left out."""
    found = []
    entry = None
    field = None

    def finish():
        if entry is not None and "msgid" in entry:
            found.append(entry)

    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("#~"):
            continue
        if not line.strip():
            finish()
            entry, field = None, None
            continue
        if entry is None:
            entry = {"msgstr": [], "fuzzy": False, "locations": []}
        if line.startswith("#,"):
            entry["fuzzy"] = "fuzzy" in line
        elif line.startswith("#:"):
            entry["locations"] += line[2:].split()
        elif line.startswith("#"):
            continue
        elif line.startswith("msgid_plural "):
            field = "msgid_plural"
            entry[field] = unquote(line[len(field) + 1:])
        elif line.startswith("msgid "):
            field = "msgid"
            entry[field] = unquote(line[len(field) + 1:])
        elif line.startswith("msgstr"):
            field = "msgstr"
            entry["msgstr"].append(unquote(line.split(" ", 1)[1]))
        elif line.startswith('"'):
            if field == "msgstr":
                entry["msgstr"][-1] += unquote(line)
            else:
                entry[field] += unquote(line)
    finish()
    return [e for e in found if e["msgid"] != ""]


def key(entry):
    return (entry["msgid"], entry.get("msgid_plural"))


def shown(entry):
    where = ", ".join(entry["locations"]) or "?"
    return "%s: %r" % (where, entry["msgid"])


def check(xgettext, lupdate, root):
    with tempfile.TemporaryDirectory() as folder:
        pot = pathlib.Path(folder) / "kcoord.pot"
        extract(xgettext, root, pot)
        messages = entries(pot)
    problems = []
    for language in languages(root):
        catalogue = root / "po" / (language + ".po")
        translated = {key(e): e for e in entries(catalogue)}
        for message in messages:
            entry = translated.get(key(message))
            if entry is None or not any(entry["msgstr"]) or not all(entry["msgstr"]):
                problems.append("%s: no translation of %s" % (catalogue.name, shown(message)))
                continue
            if entry["fuzzy"]:
                problems.append("%s: a fuzzy translation of %s" % (catalogue.name, shown(message)))
            wanted = set(PLACEHOLDER.findall(message["msgid"]))
            for text in entry["msgstr"]:
                if set(PLACEHOLDER.findall(text)) != wanted:
                    problems.append("%s: the translation of %s has the placeholders %s, not %s" % (
                        catalogue.name, shown(message), sorted(set(PLACEHOLDER.findall(text))), sorted(wanted)))
        known = {key(m) for m in messages}
        for entry in translated.values():
            if key(entry) not in known:
                problems.append("%s: translates %r, which the source no longer has" % (catalogue.name, entry["msgid"]))
    total = len(messages) * len(languages(root))
    if lupdate:
        window_problems, window_count = qt_problems(lupdate, root)
        problems += window_problems
        total += window_count
    else:
        print("no lupdate: the window's translations are not checked")
    for problem in problems:
        print(problem)
    print("%d of %d messages translated" % (total - sum(": no translation of " in p for p in problems), total))
    return 1 if problems else 0


def update(xgettext, msgmerge, msgattrib, lupdate, root):
    with tempfile.TemporaryDirectory() as folder:
        pot = pathlib.Path(folder) / "kcoord.pot"
        extract(xgettext, root, pot)
        for language in languages(root):
            catalogue = root / "po" / (language + ".po")
            subprocess.run([msgmerge, "--quiet", "--update", "--backup=none", "--no-wrap", "--add-location=file",
                            "--sort-by-file", str(catalogue), str(pot)], check=True)
            subprocess.run([msgattrib, "--no-obsolete", "--no-wrap", "--output-file=" + str(catalogue),
                            str(catalogue)], check=True)
            # The template's date and empty address would change the catalogue at every update.
            lines = catalogue.read_text(encoding="utf-8").splitlines(keepends=True)
            kept = [l for l in lines if not l.startswith(('"POT-Creation-Date:', '"Report-Msgid-Bugs-To:'))]
            catalogue.write_text("".join(kept), encoding="utf-8")
            print("%s: %d messages" % (catalogue.relative_to(root), len(entries(catalogue))))
    for catalogue in qt_catalogues(root) if lupdate else []:
        subprocess.run([lupdate, str(root / "src" / "ui"), "-ts", str(catalogue)] + LUPDATE_OPTIONS, check=True)
        print("%s: updated" % catalogue.relative_to(root))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("action", choices=["update", "check"])
    parser.add_argument("--xgettext", default="xgettext")
    parser.add_argument("--msgmerge", default="msgmerge")
    parser.add_argument("--msgattrib", default="msgattrib")
    parser.add_argument("--lupdate", default=shutil.which("lupdate", path="/usr/lib/qt6/bin:" + os.environ["PATH"]),
                        help="Qt's lupdate (default: Qt 6's, where installed)")
    parser.add_argument("--root", type=pathlib.Path, default=ROOT,
                        help="the folder of src/ and po/ (default: kcoord's own)")
    args = parser.parse_args()
    if args.action == "check":
        return check(args.xgettext, args.lupdate, args.root.resolve())
    return update(args.xgettext, args.msgmerge, args.msgattrib, args.lupdate, args.root.resolve())


if __name__ == "__main__":
    sys.exit(main())
