// kcoord-gui: opens the calculator window.
#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kcoord/ui/form_font.hpp"
#include "kcoord/ui/frm_main.hpp"
#include "kcoord/ui/window_language.hpp"
#include "kcoord/version.hpp"

namespace {

// The man page kcoord-gui(1) is made from this text (help2man), and its
// Korean page from the Korean one: each paragraph is translated, and no line
// of it, English or translated, is wider than 80 columns.
constexpr std::array kHelp{
    QT_TRANSLATE_NOOP("Help", "Usage: kcoord-gui [OPTION]...\n"
                              "Opens the kcoord calculator window, which converts one point at a time between\n"
                              "geographic longitude and latitude, the three TM belts (west, central and east),\n"
                              "the KATEC grid and the UTM zones 52 and 51, on the Bessel 1841 or the WGS84\n"
                              "ellipsoid, with a Molodensky datum shift between the two.\n"),
    QT_TRANSLATE_NOOP("Help", "Type degrees, minutes and seconds or a grid X (easting) and Y (northing) in\n"
                              "metres, and a height Z in metres, then press the conversion button (Alt+T).\n"
                              "Numbers use the decimal separator of the user's locale. A number too wide for\n"
                              "its box shows in full as the box's tooltip.\n"),
    QT_TRANSLATE_NOOP("Help", "The window needs a display; without one it says so and exits with status 1.\n"
                              "Run it under a virtual X server instead: xvfb-run -a kcoord-gui\n"),
    QT_TRANSLATE_NOOP("Help", "The window's messages and this help are in the user's language: Korean under a\n"
                              "Korean locale (e.g. LANG=ko_KR.UTF-8, or LANGUAGE=ko with LANG=C.UTF-8),\n"
                              "English otherwise.\n"),
    QT_TRANSLATE_NOOP("Help", "Options:\n"
                              "      --help     print this help and exit\n"
                              "      --version  print the version and exit\n"
                              "Qt's own options, such as -platform NAME, are passed on to Qt.\n"),
    QT_TRANSLATE_NOOP("Help", "The command kcoord converts CSV files and single points through the same\n"
                              "conversion, so that every number it prints is the number the window shows.\n"),
};

// The help in the user's language.
QString TranslatedHelp() {
  QStringList paragraphs;
  for (const char* paragraph : kHelp) paragraphs.append(QCoreApplication::translate("Help", paragraph));
  return paragraphs.join(QLatin1Char('\n'));
}

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Without any of these Qt aborts with advice about platform plugins; the
// user needs to hear that there is no display and what to do instead.
bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

// --help and --version are answered before Qt starts, so that they work
// without a display (scripts, and the man page made at build time).
const char* InformationAsked(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "--version") == 0) return argv[i];
  }
  return nullptr;
}

}  // namespace

int main(int argc, char* argv[]) {
  const char* option = InformationAsked(argc, argv);
  const bool help_asked = option != nullptr && std::strcmp(option, "--help") == 0;
  if (option != nullptr && !help_asked) {
    std::printf("kcoord-gui %.*s\n", static_cast<int>(kcoord::kVersion.size()), kcoord::kVersion.data());
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  if (help_asked || !HasDisplay()) {
    // In the user's language, from an application that needs no display.
    QCoreApplication without_display(argc, argv);
    kcoord::ui::FollowTheUsersLanguage(without_display);
    if (help_asked) {
      std::fputs(TranslatedHelp().toStdString().c_str(), stdout);
      return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    const QString message = QCoreApplication::translate(
        "Help", "There is no display to open the calculator window on; run it under a virtual X server: xvfb-run -a %1");
    std::fprintf(stderr, "%s\n", message.arg(QString::fromLocal8Bit(argv[0])).toStdString().c_str());
    return EXIT_FAILURE;
  }
  // The desktop entry's name: Wayland compositors find the window's icon by it.
  QGuiApplication::setDesktopFileName(QStringLiteral("kcoord-gui"));
  QApplication app(argc, argv);
  kcoord::ui::FollowTheUsersLanguage(app);
  // The window opens all the same: its numbers need no Hangul.
  if (!kcoord::ui::FormFontDrawsHangul()) {
    std::fprintf(stderr, "%s\n", kcoord::ui::MissingHangulFontNotice().toLocal8Bit().constData());
  }
  kcoord::ui::frmMain window;
  window.show();
  return app.exec();
}
