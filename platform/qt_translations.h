// Qt's own texts (standard buttons, the file dialog, context menus) in
// Chinese, like every text of our own, whatever the locale of the session.
#pragma once

#include <QString>

class QCoreApplication;

namespace platform {

// Installs Qt's Chinese translations into `application` from `directory`, by
// default the directory Qt's translations are installed in (the Debian
// package qt6-translations-l10n fills it). The translators live as long as
// the application. False when a catalogue could not be loaded: the programs
// then run with Qt's English texts and nothing else changes.
bool installQtTranslations(QCoreApplication& application, const QString& directory = {});

}  // namespace platform
