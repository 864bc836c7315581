// The window in the user's language.
#pragma once

class QCoreApplication;

namespace kcoord::ui {

/// Installs into `application` the translations of the user's language
/// (QLocale::system(): LANGUAGE, LC_ALL, LC_MESSAGES, LANG): the window's
/// own texts (built in), Qt's (qtbase, which names the buttons of the
/// boxes) and, through the catalogues of the layers below, the reasons of
/// a failed conversion. English, as written, where there are none. The
/// captions stay as they are: they are the calculator's.
void FollowTheUsersLanguage(QCoreApplication& application);

}  // namespace kcoord::ui
