#include "kcoord/ui/window_language.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "kcoord/messages/message.hpp"

namespace kcoord::ui {
namespace {

// Installs the translation `name`_LANGUAGE.qm from `folder` that the user's
// languages ask for first, if there is one.
void Install(QCoreApplication& application, const QString& name, const QString& folder) {
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale::system(), name, QStringLiteral("_"), folder)) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

}  // namespace

void FollowTheUsersLanguage(QCoreApplication& application) {
  messages::FollowTheUsersLanguage(messages::ProgramCatalogueFolder());
  Install(application, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  Install(application, QStringLiteral("kcoord"), QStringLiteral(":/kcoord/translations"));
}

}  // namespace kcoord::ui
