// tabledump [--json|--csv] [--bytes=size|base64] [--password P] [--dir D] TABLE
//
// Prints a table's fields and records. TABLE is a table name, resolved in
// --dir (default: the working directory), or a path to a .db file. Without a
// format option it prints a short summary, the fields with their kinds, then
// the records as CSV. --csv prints only the CSV (RFC 4180: header row of
// field names, CRLF line ends, quoted where needed); --json prints one UTF-8
// JSON object {"table", "file", "sealed", "fields": [{"name", "kind"}],
// "records": [{field: value}]} with bytes as base64. Records are streamed,
// so a large bank needs no more memory than its largest record.
//
// Exit status: 0 when printed, 1 when the table cannot be opened (the reason
// goes to stderr), 2 for a usage error.
#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "store/record_store.h"
#include "tools/programdata.h"

namespace {

// Chosen from --json and --csv; the usage check forbids both at once.
enum class Format { Summary, Csv, Json };

constexpr char kProgram[] = "tabledump";
constexpr char kBytesAsSize[] = "size";
constexpr char kBytesAsBase64[] = "base64";
constexpr char kTableSuffix[] = ".db";

// Name printed for a field kind in the summary and the JSON field list; empty for a kind outside
// these three.
QString kindName(store::FieldKind kind) {
    switch (kind) {
        case store::FieldKind::Text:
            return QStringLiteral("text");
        case store::FieldKind::Number:
            return QStringLiteral("number");
        case store::FieldKind::Bytes:
            return QStringLiteral("bytes");
    }
    return {};
}

QString numberText(double number) {
    // Whole numbers below 1e15 print without a decimal part: 42.0 gives "42". The bound keeps them
    // within the integers a double holds exactly.
    if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 1e15) {
        return QString::number(static_cast<long long>(number));
    }
    // Other values use 17 significant digits so they read back to the same double: 0.5 gives
    // "0.5", 0.1 gives "0.10000000000000001".
    return QString::number(number, 'g', 17);
}

QString csvField(const QString& text) {
    // Quotes only fields with a comma, quote, CR or LF.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString quoted = text;
    // Inner quotes are doubled: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Bytes fields always use base64 in JSON, and in CSV with --bytes=base64.
QByteArray base64(const store::Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()))
        .toBase64();
}

// A JSON value as text, through QJsonDocument, for streaming one record at a time.
QByteArray jsonText(const QJsonValue& value) {
    // QJsonDocument serialises only arrays and objects, so the value is wrapped in a one-element
    // array and the brackets cut off: "x" becomes ["x"], then "x".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

void print(const QString& text) {
    // Writes without a newline, so callers supply their own line ends and JSON separators.
    std::fputs(text.toUtf8().constData(), stdout);
}
void print(const QByteArray& text) {
    std::fputs(text.constData(), stdout);
}

// Reports to stderr and returns exit status 1, for the open and output failures.
int fail(const QString& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.toUtf8().constData());
    return 1;
}

// Where a table lives: the store directory, the table name, and the file the store maps that name
// to.
struct Target {
    std::filesystem::path directory;
    std::string name;
    std::filesystem::path file;
};

Target resolve(const QString& argument, const QString& directory) {
    // A path is anything ending in .db or containing a slash; anything else is a name looked up in
    // --dir.
    const bool isPath =
        argument.endsWith(QLatin1String(kTableSuffix)) || argument.contains(QLatin1Char('/'));
    Target target;
    if (isPath) {
        const std::filesystem::path path = tools::toPath(argument);
        target.directory = path.parent_path();
        target.name = path.filename().string();
        if (argument.endsWith(QLatin1String(kTableSuffix))) {
            // "banks/car.db" gives directory "banks" and name "car"; the suffix is cut so the
            // store can add it back.
            target.name.resize(target.name.size() - std::strlen(kTableSuffix));
        }
    } else {
        target.directory = tools::toPath(directory);
        target.name = argument.toStdString();
    }
    // The file is always recomputed through tablePath, so the printed file matches what the store
    // opens.
    target.file = store::RecordStore(target.directory).tablePath(target.name);
    return target;
}

// Why a table did not open: the store's reason, which names the file, and
// for a sealed table what to do about the password.
QString openFailure(const QString& file, const store::Status& why, bool passwordGiven) {
    // Only a wrong-password status gets extra advice; every other reason is the store's own
    // message.
    if (why.code() != store::Status::Code::WrongPassword) {
        return QString::fromStdString(why.message());
    }
    return passwordGiven
               ? QStringLiteral(
                     "%1: the password does not open this sealed table "
                     "(wrong password, or the file is damaged)")
                     .arg(file)
               : QStringLiteral("%1: the table is sealed; give its password with --password")
                     .arg(file);
}

}  // namespace

int main(int argc, char** argv) {
    // The parser needs an application object to read the arguments.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints a table's fields and records."));
    parser.addHelpOption();
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Print JSON."));
    const QCommandLineOption csvOption(QStringLiteral("csv"), QStringLiteral("Print only CSV."));
    const QCommandLineOption bytesOption(
        QStringLiteral("bytes"),
        QStringLiteral("How CSV shows bytes fields: size (\"<N bytes>\", default) or base64."),
        QStringLiteral("size|base64"), QLatin1String(kBytesAsSize));
    const QCommandLineOption passwordOption(QStringLiteral("password"),
                                            QStringLiteral("Password of a sealed table."),
                                            QStringLiteral("P"));
    const QCommandLineOption dirOption(QStringLiteral("dir"),
                                       QStringLiteral("Directory of the table name (default: .)."),
                                       QStringLiteral("D"), QStringLiteral("."));
    parser.addOptions({jsonOption, csvOption, bytesOption, passwordOption, dirOption});
    parser.addPositionalArgument(QStringLiteral("table"),
                                 QStringLiteral("A table name, or the path of a .db file."));
    // process() handles --help and unknown options itself, exiting before the checks below.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    const QString bytesMode = parser.value(bytesOption);
    // Exactly one table, not both formats, and a known bytes mode; anything else exits with status
    // 2.
    if (positional.size() != 1 || (parser.isSet(jsonOption) && parser.isSet(csvOption)) ||
        (bytesMode != QLatin1String(kBytesAsSize) && bytesMode != QLatin1String(kBytesAsBase64))) {
        std::fprintf(stderr,
                     "%s: give one table, at most one of --json and --csv, and "
                     "--bytes=size or --bytes=base64 (see --help)\n",
                     kProgram);
        return 2;
    }
    const Format format = parser.isSet(jsonOption)  ? Format::Json
                          : parser.isSet(csvOption) ? Format::Csv
                                                    : Format::Summary;
    const bool bytesAsBase64 = bytesMode == QLatin1String(kBytesAsBase64);
    // RFC 4180 wants CRLF; the summary is for reading in a terminal.
    const QString lineEnd = format == Format::Csv ? QStringLiteral("\r\n") : QStringLiteral("\n");

    // Resolved before opening so every message can name the file.
    const Target target = resolve(positional.front(), parser.value(dirOption));
    const QString fileText = QString::fromStdString(target.file.string());
    const std::string password = parser.value(passwordOption).toStdString();

    // Opened without a password first: a sealed table then says it is one.
    store::RecordStore store(target.directory);
    store::Status why;
    // An empty password first: a WrongPassword status here is how a sealed table is recognised.
    bool opened = store.openTable(target.name, {}, &why);
    const bool sealed = !opened && why.code() == store::Status::Code::WrongPassword;
    // Retries only for a sealed table with a password. A plain table that failed keeps its first
    // reason.
    if (sealed && !password.empty()) {
        opened = store.openTable(target.name, password, &why);
    }
    if (!opened) {
        return fail(openFailure(fileText, why, !password.empty()));
    }
    // A password given for a plain table is not an error, only a note on stderr.
    if (!sealed && !password.empty()) {
        std::fprintf(stderr, "%s: note: %s is not sealed; the password is not needed\n", kProgram,
                     fileText.toUtf8().constData());
    }
    const std::vector<store::FieldDef> fields = store.fields();
    const std::int64_t count = store.recordCount();

    if (format == Format::Summary) {
        // Both args fill their placeholders in turn: name, file and sealed/plain first, then the
        // record count.
        print(QStringLiteral("table %1 (%2, %3, %4 records)\nfields:\n")
                  .arg(QString::fromStdString(target.name), fileText,
                       sealed ? QStringLiteral("sealed") : QStringLiteral("plain"))
                  .arg(count));
        for (const store::FieldDef& field : fields) {
            print(QStringLiteral("  %1  %2\n")
                      .arg(QString::fromStdString(field.name), kindName(field.kind)));
        }
        print(QStringLiteral("records:\n"));
    }

    if (format == Format::Json) {
        QJsonArray fieldList;
        for (const store::FieldDef& field : fields) {
            fieldList.append(
                QJsonObject{{QStringLiteral("name"), QString::fromStdString(field.name)},
                            {QStringLiteral("kind"), kindName(field.kind)}});
        }
        // The head is built by hand and the records array left open, so records can stream one by
        // one instead of the document being built in memory.
        print("{\"table\":" + jsonText(QString::fromStdString(target.name)) +
              ",\"file\":" + jsonText(fileText) + ",\"sealed\":" + jsonText(sealed) +
              ",\"fields\":" + jsonText(fieldList) + ",\"records\":[");
    } else {
        // Summary and CSV both print the header row; only the line end differs.
        QStringList header;
        for (const store::FieldDef& field : fields) {
            header << csvField(QString::fromStdString(field.name));
        }
        print(header.join(QLatin1Char(',')) + lineEnd);
    }

    bool first = true;
    // Walks the store's cursor from the first record, one step at a time, until atEnd.
    for (store.goFirst(); !store.atEnd(); store.skip(1)) {
        if (format == Format::Json) {
            QJsonObject record;
            for (const store::FieldDef& field : fields) {
                const store::Value value = store.readField(field.name);
                const QString name = QString::fromStdString(field.name);
                switch (field.kind) {
                    case store::FieldKind::Text:
                        record.insert(name, QString::fromStdString(value.text()));
                        break;
                    case store::FieldKind::Number:
                        record.insert(name, value.number());
                        break;
                    case store::FieldKind::Bytes:
                        record.insert(name, QString::fromLatin1(base64(value.bytes())));
                        break;
                }
            }
            // The first record follows a bare newline and later ones ",\n", so the array has no
            // trailing comma.
            print((first ? QByteArray("\n") : QByteArray(",\n")) + jsonText(record));
        } else {
            QStringList row;
            for (const store::FieldDef& field : fields) {
                const store::Value value = store.readField(field.name);
                switch (field.kind) {
                    case store::FieldKind::Text:
                        row << csvField(QString::fromStdString(value.text()));
                        break;
                    case store::FieldKind::Number:
                        row << numberText(value.number());
                        break;
                    case store::FieldKind::Bytes:
                        // By default only the byte count is shown, e.g. "<30000 bytes>", keeping
                        // CSV rows short.
                        row << (bytesAsBase64
                                    ? QString::fromLatin1(base64(value.bytes()))
                                    : QStringLiteral("<%1 bytes>").arg(value.bytes().size()));
                        break;
                }
            }
            print(row.join(QLatin1Char(',')) + lineEnd);
        }
        first = false;
    }
    if (format == Format::Json) {
        // Closes the records array and the object. An empty table prints "records":[ then this
        // line.
        print(QByteArray("\n]}\n"));
    }
    // A failed flush is reported as exit status 1, so a full disk or closed pipe is not mistaken
    // for success.
    return std::fflush(stdout) == 0 ? 0 : fail(QStringLiteral("cannot write the output"));
}
