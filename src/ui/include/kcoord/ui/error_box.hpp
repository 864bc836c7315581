// The modal message box of every message to the user.
#pragma once

#include <QString>

class QWidget;

namespace kcoord::ui {

/// The window caption followed by the credit: the title of the window and of
/// every message box.
QString ApplicationTitle();

/// Shows `text` as plain text in an application-modal box with the error
/// icon, one OK button and the application's title; returns once the user
/// has closed it.
void ShowErrorBox(QWidget* parent, const QString& text);

}  // namespace kcoord::ui
