// makebank --out PATH --count N [--picture-share 0.4] [--picture-bytes 30000]
//          [--seed S] [--force]
// Writes a synthetic question bank for benchmarks. PATH is the table file
// with or without ".db" ("bench/jiaxiao" writes bench/jiaxiao.db).
#include <QCommandLineParser>
#include <cstdio>

#include "tools/guiapp.h"
#include "tools/programdata.h"
#include "tools/synthbank.h"

namespace {
// Stripped from --out so the bank name carries no suffix.
constexpr char kTableSuffix[] = ".db";
}

int main(int argc, char** argv) {
    // Built first because process() reads QCoreApplication::arguments().
    tools::GuiApp app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a synthetic question bank."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"),
                                       QStringLiteral("The table file, with or without .db."),
                                       QStringLiteral("path"));
    const QCommandLineOption countOption(
        QStringLiteral("count"), QStringLiteral("Number of questions."), QStringLiteral("N"));
    // Share, bytes and seed have defaults, so they convert even when omitted; --out and --count
    // have none.
    const QCommandLineOption shareOption(QStringLiteral("picture-share"),
                                         QStringLiteral("Share of questions with a picture."),
                                         QStringLiteral("0..1"), QStringLiteral("0.4"));
    const QCommandLineOption bytesOption(QStringLiteral("picture-bytes"),
                                         QStringLiteral("About how large each picture is."),
                                         QStringLiteral("bytes"), QStringLiteral("30000"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Random seed (same seed, same bank)."),
                                        QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption forceOption(QStringLiteral("force"),
                                         QStringLiteral("Replace an existing table file."));
    parser.addOptions({outOption, countOption, shareOption, bytesOption, seedOption, forceOption});
    parser.process(QCoreApplication::arguments());

    // Each flag records whether its option text converted; empty or non-numeric text leaves it
    // false, so a missing --count is caught by the same check.
    bool countOk = false;
    bool shareOk = false;
    bool bytesOk = false;
    bool seedOk = false;
    tools::SyntheticBank bank;
    bank.count = parser.value(countOption).toLongLong(&countOk);
    // No range is checked here: any value that converts is passed on to writeSyntheticBank.
    bank.pictureShare = parser.value(shareOption).toDouble(&shareOk);
    bank.pictureBytes = parser.value(bytesOption).toInt(&bytesOk);
    bank.seed = parser.value(seedOption).toUInt(&seedOk);
    bank.replace = parser.isSet(forceOption);
    // Exit status 2 marks a usage error; 1 below marks a failed write.
    if (!parser.isSet(outOption) || !countOk || !shareOk || !bytesOk || !seedOk) {
        std::fprintf(stderr,
                     "makebank: give --out and --count; numbers must be numbers (see --help)\n");
        return 2;
    }
    QString out = parser.value(outOption);
    // chop removes exactly the suffix's length: "out/bank.db" becomes "out/bank", while "out/bank"
    // is left as it is.
    if (out.endsWith(QLatin1String(kTableSuffix))) {
        out.chop(static_cast<qsizetype>(std::strlen(kTableSuffix)));
    }
    const std::filesystem::path path = tools::toPath(out);
    // The folder part and the last component become directory and name: "out/bank" gives "out" and
    // "bank".
    bank.directory = path.parent_path();
    bank.name = path.filename().string();

    std::string error;
    // The reason comes back in error and is printed after the tool's prefix.
    if (!tools::writeSyntheticBank(bank, error)) {
        std::fprintf(stderr, "makebank: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
