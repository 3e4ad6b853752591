/*
 * Loads Qt's own Chinese catalogues for each listed module and installs them into the application.
 * The directory given wins, and an empty one falls back to Qt's installed translations directory.
 * Any catalogue that fails to load or install is discarded and makes the result false.
 */
#include "platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

namespace {

// The Qt modules whose texts a user of the programs can meet.
constexpr const char* kCatalogues[] = {"qtbase", "qtmultimedia"};

}  // namespace

bool installQtTranslations(QCoreApplication& application, const QString& directory) {
    const QString from =
        directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : directory;
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    bool all = true;
    for (const char* catalogue : kCatalogues) {
        // Parented to the application, so an installed translator lives as long as it; one that
        // fails is deleted at once, below.
        auto* translator = new QTranslator(&application);
        if (translator->load(chinese, QString::fromLatin1(catalogue), QStringLiteral("_"), from) &&
            QCoreApplication::installTranslator(translator)) {
            continue;
        }
        delete translator;
        all = false;
    }
    return all;
}

}  // namespace platform
