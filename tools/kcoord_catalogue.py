#!/usr/bin/env python3
"""kcoord's message catalogues (po/LANGUAGE.po, gettext) against the source.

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
PluralMessage(), Translated(), TranslatedPlural() or ForTranslation() in
src/ (the window, src/ui, has Qt's translations instead). A new message is
one step: write it so in the source, run `update`, and translate it in
po/ko.po (its msgstr is empty until then).
"""
import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
KEYWORDS = ["Message", "PluralMessage:1,2", "Translated", "TranslatedPlural:1,2", "ForTranslation"]
PLACEHOLDER = re.compile(r"\{[0-9]+\}")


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


def check(xgettext, root):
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
    for problem in problems:
        print(problem)
    total = len(messages) * len(languages(root))
    print("%d of %d messages translated" % (total - sum("no translation" in p for p in problems), total))
    return 1 if problems else 0


def update(xgettext, msgmerge, msgattrib, root):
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
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("action", choices=["update", "check"])
    parser.add_argument("--xgettext", default="xgettext")
    parser.add_argument("--msgmerge", default="msgmerge")
    parser.add_argument("--msgattrib", default="msgattrib")
    parser.add_argument("--root", type=pathlib.Path, default=ROOT,
                        help="the folder of src/ and po/ (default: kcoord's own)")
    args = parser.parse_args()
    if args.action == "check":
        return check(args.xgettext, args.root.resolve())
    return update(args.xgettext, args.msgmerge, args.msgattrib, args.root.resolve())


if __name__ == "__main__":
    sys.exit(main())
