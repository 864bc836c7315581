#!/usr/bin/env python3
"""kcoord-gui (the program, argv[1]) on Qt's offscreen platform, with
fontconfig shown only the fonts of each case: where none has Hangul it
writes one line on standard error, in the user's language, naming the
packages with such a font; with fonts-nanum it writes none.

The window stays open until it is ended. The check comes before the window
is shown, so the first line of Qt's log of the window's painting says that
the start is over; the test then ends the program."""
import os
import pathlib
import subprocess
import sys
import tempfile

PROGRAM = sys.argv[1]
FONTS = pathlib.Path("/usr/share/fonts/truetype")
PAINTING_LOG = "qt.widgets.painting:"
ENGLISH = ("No installed font has Hangul, so the window's Korean captions show as empty boxes: "
           "install fonts-nanum (or fonts-noto-cjk or fonts-unfonts-core).")
KOREAN = ("설치된 글꼴에 한글이 없어 창의 한글 글자가 빈 상자로 보입니다: "
          "fonts-nanum(또는 fonts-noto-cjk나 fonts-unfonts-core)을 설치하세요.")
# The font folders fontconfig is shown, LANGUAGE (None: unset), and the
# line expected (None: no line names the packages).
CASES = {
    "a Latin font alone, in English": (["dejavu"], None, ENGLISH),
    "a Latin font alone, in Korean": (["dejavu"], "ko", KOREAN),
    "the Nanum fonts beside it, in English": (["dejavu", "nanum"], None, None),
    "the Nanum fonts beside it, in Korean": (["dejavu", "nanum"], "ko", None),
}


def font_configuration(folder, fonts):
    dirs = "".join("  <dir>%s</dir>\n" % (FONTS / font) for font in fonts)
    path = folder / "fonts.conf"
    path.write_text('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                    "<fontconfig>\n%s  <cachedir>%s</cachedir>\n</fontconfig>\n" % (dirs, folder / "cache"))
    return path


def start_lines(fonts, language):
    """What kcoord-gui writes on standard error before its window paints."""
    with tempfile.TemporaryDirectory() as folder:
        environment = {k: v for k, v in os.environ.items()
                       if k not in {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}}
        environment.update(QT_QPA_PLATFORM="offscreen", LANG="C.UTF-8", QT_LOGGING_RULES="qt.widgets.painting=true",
                           FONTCONFIG_FILE=str(font_configuration(pathlib.Path(folder), fonts)))
        if language:
            environment["LANGUAGE"] = language
        lines = []
        with subprocess.Popen([PROGRAM], env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, encoding="utf-8") as window:
            for line in window.stderr:
                if line.startswith(PAINTING_LOG):
                    window.terminate()
                    return lines
                lines.append(line.rstrip("\n"))
            status = window.wait()
    raise AssertionError("kcoord-gui ended (%d) before its window painted:\n%s" % (status, "\n".join(lines)))


def main():
    missing = [font for case in CASES.values() for font in case[0] if not (FONTS / font).is_dir()]
    if missing:
        print("no fonts in %s (fonts-dejavu-core and fonts-nanum; tools/setup.sh installs them)"
              % ", ".join(str(FONTS / font) for font in sorted(set(missing))))
        return 1
    failures = []
    for name, (fonts, language, expected) in CASES.items():
        lines = start_lines(fonts, language)
        notices = [line for line in lines if "fonts-nanum" in line]
        if notices != ([expected] if expected else []):
            failures.append("%s: the lines naming fonts-nanum are %r, not %r; all it wrote:\n  %s"
                            % (name, notices, [expected] if expected else [], "\n  ".join(lines)))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
