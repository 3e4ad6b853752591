// drawpictures --out DIR [ID...]: writes the pictures the banks may name, so
// whoever writes questions can see them. Without ids it writes all of them.
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "tools/guiapp.h"
#include "tools/pictures.h"

int main(int argc, char** argv) {
    // Created before the parser, because process() reads QCoreApplication::arguments() and drawing
    // later needs the GUI application.
    tools::GuiApp app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the bank pictures as image files."));
    parser.addHelpOption();
    const QCommandLineOption outOption(
        QStringLiteral("out"), QStringLiteral("Directory to write into."), QStringLiteral("dir"));
    parser.addOption(outOption);
    parser.addPositionalArgument(QStringLiteral("id"),
                                 QStringLiteral("Picture ids (default: all)."),
                                 QStringLiteral("[id...]"));
    // process() handles --help itself and exits on an unknown option, before any of the checks
    // below.
    parser.process(QCoreApplication::arguments());
    if (!parser.isSet(outOption)) {
        std::fprintf(stderr, "drawpictures: --out is required\n");
        // Exit status 2 marks a usage error; 1 below marks a failed folder or file.
        return 2;
    }
    const QDir out(parser.value(outOption));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "drawpictures: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    QStringList ids = parser.positionalArguments();
    if (ids.isEmpty()) {
        for (const QString& id : tools::pictureIds()) {
            ids << id;
        }
    }
    int failures = 0;
    // A bad id is reported and counted, and the remaining ids are still written.
    for (const QString& id : ids) {
        const std::optional<QByteArray> bytes = tools::drawPicture(id);
        if (!bytes) {
            std::fprintf(stderr, "drawpictures: unknown picture id \"%s\"\n", qPrintable(id));
            ++failures;
            continue;
        }
        // The suffix follows the picture's canvas: "stop" is written as stop.png, "scene-fog" as
        // scene-fog.jpg.
        QFile file(out.filePath(id + QLatin1Char('.') + tools::pictureSuffix(id)));
        // A short write counts as a failure, just like a failed open.
        if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size()) {
            std::fprintf(stderr, "drawpictures: cannot write %s\n", qPrintable(file.fileName()));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
