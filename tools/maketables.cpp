// maketables --data DIR --out DIR [--force]: builds the shipped tables and
// the cue sounds of a program directory from data/ (makehelp packs the help
// page). Tables that already exist are kept unless --force is given: they
// hold a school's data.
#include <QCommandLineParser>
#include <cstdio>

#include "tools/guiapp.h"
#include "tools/programdata.h"

int main(int argc, char** argv) {
    tools::GuiApp app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Builds the tables and sounds of a program directory."));
    parser.addHelpOption();
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("The source directory (data/)."),
                                        QStringLiteral("dir"));
    const QCommandLineOption outOption(QStringLiteral("out"),
                                       QStringLiteral("The program directory to fill."),
                                       QStringLiteral("dir"));
    const QCommandLineOption forceOption(
        QStringLiteral("force"), QStringLiteral("Replace tables that already exist there."));
    parser.addOptions({dataOption, outOption, forceOption});
    parser.process(QCoreApplication::arguments());
    if (!parser.isSet(dataOption) || !parser.isSet(outOption)) {
        std::fprintf(stderr, "maketables: --data and --out are required (see --help)\n");
        return 2;
    }

    const tools::ProgramDataResult result = tools::makeProgramData(
        parser.value(dataOption), parser.value(outOption), parser.isSet(forceOption));
    for (const QString& kept : result.kept) {
        std::printf("maketables: kept %s: it exists (--force replaces it)\n", qPrintable(kept));
    }
    for (const QString& written : result.written) {
        std::printf("maketables: wrote %s\n", qPrintable(written));
    }
    if (!result.ok) {
        std::fprintf(stderr, "maketables: %s\n", qPrintable(result.error));
        return 1;
    }
    return 0;
}
