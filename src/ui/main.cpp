// kcoord-gui: opens the calculator window.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kcoord/ui/form_font.hpp"
#include "kcoord/ui/frm_main.hpp"
#include "kcoord/ui/window_language.hpp"
#include "kcoord/version.hpp"

namespace {

// The man page kcoord-gui(1) is made from this text (help2man).
constexpr const char* kHelp =
    "Usage: kcoord-gui [OPTION]...\n"
    "Opens the kcoord calculator window, which converts one point at a time between geographic\n"
    "longitude and latitude, the three TM belts (west, central and east), the KATEC grid and the\n"
    "UTM zones 52 and 51, on the Bessel 1841 or the WGS84 ellipsoid, with a Molodensky datum shift\n"
    "between the two.\n"
    "\n"
    "Type degrees, minutes and seconds or a grid X (easting) and Y (northing) in metres, and a height\n"
    "Z in metres, then press the conversion button (Alt+T). Numbers use the decimal separator of the\n"
    "user's locale. A number too wide for its box shows in full as the box's tooltip.\n"
    "\n"
    "The window needs a display; without one it says so and exits with status 1. Run it under a\n"
    "virtual X server instead: xvfb-run -a kcoord-gui\n"
    "\n"
    "Options:\n"
    "      --help     print this help and exit\n"
    "      --version  print the version and exit\n"
    "Qt's own options, such as -platform NAME, are passed on to Qt.\n"
    "\n"
    "The command kcoord converts CSV files and single points through the same conversion, so that\n"
    "every number it prints is the number the window shows.\n";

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
  if (const char* option = InformationAsked(argc, argv)) {
    if (std::strcmp(option, "--help") == 0) {
      std::fputs(kHelp, stdout);
    } else {
      std::printf("kcoord-gui %.*s\n", static_cast<int>(kcoord::kVersion.size()), kcoord::kVersion.data());
    }
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
  }
  if (!HasDisplay()) {
    std::fprintf(stderr, "There is no display to open the calculator window on; run it under a virtual X server: xvfb-run -a %s\n",
                 argv[0]);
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
