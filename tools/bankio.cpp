// bankio: question files in and out of a bank, the same import and export as
// the bank editor's menu.
//
//   bankio import [--dir D] [--format F] [--dry-run] [--skip-unsupported]
//                 [--map CATEGORY=N]... [--replace] BANK FILE
//   bankio export [--dir D] [--format F] [--category N] BANK FILE
//
// BANK is a table of the program directory D (default: the working
// directory). F is csv, aiken, gift or moodle-xml; by default the file's
// suffix decides (.csv, .txt, .gift, .xml). The import prints the preview
// first; --dry-run stops there. A category the file names that fl does not
// have must be mapped with --map (its name as the preview prints it, or
// "#k" for 类号 k, or "" for questions without one) to a 类号 of fl. --replace
// removes the bank's records before the import, in the same transaction.
//
// Exit status: 0 done (or, with --dry-run, the import could go ahead), 1 the
// file was refused or could not be written (nothing changed in the bank), 2
// a usage error.
#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "interchange/export.h"
#include "interchange/import.h"
#include "interchange/texts.h"
#include "tools/guiapp.h"

namespace {

constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

constexpr char kImport[] = "import";
// The options, by name.
constexpr char kDir[] = "dir";
constexpr char kFormat[] = "format";
constexpr char kDryRun[] = "dry-run";
constexpr char kSkipUnsupported[] = "skip-unsupported";
constexpr char kMap[] = "map";
constexpr char kReplace[] = "replace";
constexpr char kCategory[] = "category";
constexpr char kExport[] = "export";

struct FormatName {
    const char* name;
    interchange::Format format;
};
constexpr FormatName kFormats[] = {{"csv", interchange::Format::Csv},
                                   {"aiken", interchange::Format::Aiken},
                                   {"gift", interchange::Format::Gift},
                                   {"moodle-xml", interchange::Format::MoodleXml}};

void printLines(std::FILE* to, const std::vector<std::string>& lines) {
    // The preview on stdout comes before the reasons on stderr.
    std::fflush(stdout);
    for (const std::string& line : lines)
        std::fprintf(to, "%s\n", line.c_str());
}

int usage(const QCommandLineParser& parser, const QString& problem) {
    std::fprintf(stderr, "bankio: %s\n\n%s", qPrintable(problem), qPrintable(parser.helpText()));
    return kUsage;
}

std::optional<interchange::Format> formatOf(const QString& name, const QString& file) {
    if (name.isEmpty())
        return interchange::formatOfFile(file);
    for (const FormatName& known : kFormats)
        if (name == QLatin1String(known.name))
            return known.format;
    return std::nullopt;
}

int runImport(store::RecordStore& store, const QCommandLineParser& parser, const QString& bank,
              const QString& file, interchange::Format format) {
    interchange::ImportChoices choices;
    choices.skipUnsupported = parser.isSet(QLatin1String(kSkipUnsupported));
    choices.replaceBank = parser.isSet(QLatin1String(kReplace));
    for (const QString& map : parser.values(QLatin1String(kMap))) {
        const qsizetype equals = map.lastIndexOf(u'=');
        bool number = false;
        const int category = equals < 0 ? 0 : map.mid(equals + 1).toInt(&number);
        if (!number)
            return usage(parser, QStringLiteral("--map wants CATEGORY=N, not %1").arg(map));
        choices.categoryMap[map.left(equals).toStdString()] = category;
    }
    const interchange::Preview preview =
        interchange::previewImport(store, bank.toStdString(), file, format);
    printLines(stdout, interchange::describePreview(preview, choices));
    const std::vector<std::string> reasons = interchange::refusals(preview, choices);
    if (!reasons.empty()) {
        printLines(stderr, reasons);
        return kRefused;
    }
    if (parser.isSet(QLatin1String(kDryRun)))
        return kDone;
    const interchange::ImportOutcome outcome = interchange::importFile(store, preview, choices);
    if (!outcome.imported) {
        printLines(stderr, outcome.reasons);
        return kRefused;
    }
    std::printf("%s\n", interchange::text::fill(
                            interchange::text::kImported,
                            {std::to_string(outcome.written), std::to_string(outcome.bankRecords)})
                            .c_str());
    return kDone;
}

int runExport(store::RecordStore& store, const QCommandLineParser& parser, const QString& bank,
              const QString& file, interchange::Format format) {
    bool number = true;
    const QString categoryText = parser.value(QLatin1String(kCategory));
    const int category = categoryText.isEmpty() ? 0 : categoryText.toInt(&number);
    if (!number || category < 0)
        return usage(parser, QStringLiteral("--category wants a 类号, not %1").arg(categoryText));
    const interchange::ExportRequest request{bank.toStdString(), category, format, file};
    const interchange::ExportOutcome outcome = interchange::exportBank(store, request);
    printLines(outcome.written ? stdout : stderr, interchange::describeExport(request, outcome));
    return outcome.written ? kDone : kRefused;
}

}  // namespace

int main(int argc, char** argv) {
    tools::GuiApp app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Question files (CSV, Aiken, GIFT, Moodle XML) in and out of a bank."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("import or export"));
    parser.addPositionalArgument(QStringLiteral("bank"), QStringLiteral("the bank's table"));
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("the question file"));
    parser.addOptions({
        {QLatin1String(kDir), QStringLiteral("The program directory."), QStringLiteral("D"),
         QStringLiteral(".")},
        {QLatin1String(kFormat), QStringLiteral("csv, aiken, gift or moodle-xml."),
         QStringLiteral("F")},
        {QLatin1String(kDryRun), QStringLiteral("Print the preview and stop.")},
        {QLatin1String(kSkipUnsupported),
         QStringLiteral("Leave out the questions the bank cannot hold.")},
        {QLatin1String(kMap), QStringLiteral("Put an unknown category's questions into 类号 N."),
         QStringLiteral("CATEGORY=N")},
        {QLatin1String(kReplace), QStringLiteral("Remove the bank's records first.")},
        {QLatin1String(kCategory), QStringLiteral("Export only this 类号."), QStringLiteral("N")},
    });
    if (!parser.parse(QCoreApplication::arguments()))
        return usage(parser, parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        return kDone;
    }
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 3)
        return usage(parser, QStringLiteral("wants a command, a bank and a file"));
    const QString& command = arguments[0];
    const std::optional<interchange::Format> format =
        formatOf(parser.value(QLatin1String(kFormat)), arguments[2]);
    if (!format)
        return usage(parser, QStringLiteral("say the file's format with --format"));
    store::RecordStore store(
        std::filesystem::path(parser.value(QLatin1String(kDir)).toStdString()));
    if (command == QLatin1String(kImport))
        return runImport(store, parser, arguments[1], arguments[2], *format);
    if (command == QLatin1String(kExport))
        return runExport(store, parser, arguments[1], arguments[2], *format);
    return usage(parser, QStringLiteral("unknown command %1").arg(command));
}
