// kcoord-gui: opens the calculator window.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "kcoord/ui/frm_main.hpp"

namespace {

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Without any of these Qt aborts with advice about platform plugins; the
// user needs to hear that there is no display and what to do instead.
bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

}  // namespace

int main(int argc, char* argv[]) {
  if (!HasDisplay()) {
    std::fprintf(stderr, "There is no display to open the calculator window on; run it under a virtual X server: xvfb-run -a %s\n",
                 argv[0]);
    return EXIT_FAILURE;
  }
  QApplication app(argc, argv);
  ui::frmMain window;
  window.show();
  return app.exec();
}
