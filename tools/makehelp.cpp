// makehelp --page FILE --pictures DIR --out FILE: packs the help page and its
// pictures (drawn here, or window pictures from DIR that helpshots took) into
// the MHTML file the console shows.
#include <QCommandLineParser>
#include <cstdio>

#include "tools/guiapp.h"
#include "tools/helppage.h"

int main(int argc, char** argv) {
    // Needed before parsing, and packing draws pictures, which needs a GUI application object.
    tools::GuiApp app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Packs the help page into one MHTML file."));
    parser.addHelpOption();
    const QCommandLineOption pageOption(QStringLiteral("page"),
                                        QStringLiteral("The page source (data/help/help.html)."),
                                        QStringLiteral("file"));
    // Optional: when unset its value is empty, packHelpPage reads no picture files, and only drawn
    // pictures can be named.
    const QCommandLineOption picturesOption(QStringLiteral("pictures"),
                                            QStringLiteral("The folder of the window pictures."),
                                            QStringLiteral("dir"));
    const QCommandLineOption outOption(
        QStringLiteral("out"), QStringLiteral("The MHTML file to write."), QStringLiteral("file"));
    parser.addOptions({pageOption, picturesOption, outOption});
    parser.process(QCoreApplication::arguments());
    if (!parser.isSet(pageOption) || !parser.isSet(outOption)) {
        std::fprintf(stderr, "makehelp: --page and --out are required (see --help)\n");
        // Exit status 2 marks a usage error; 1 below marks a failed pack or write.
        return 2;
    }
    QString error;
    if (!tools::writeHelpDocument(parser.value(pageOption), parser.value(picturesOption),
                                  parser.value(outOption), error)) {
        std::fprintf(stderr, "makehelp: %s\n", qPrintable(error));
        return 1;
    }
    // Success goes to standard output, errors to standard error.
    std::printf("makehelp: wrote %s\n", qPrintable(parser.value(outOption)));
    return 0;
}
