/*
 * Turns the JSON sources under a data directory into the program directory's tables and cue
 * sounds. makeProgramData first runs one Loader over every entry of shippedTables(). The Loader
 * reads each file, rejects unknown keys, missing required fields and wrong JSON types, and
 * completes each bank question with its drawn picture, serial number and empty answer fields. The
 * Loader keeps the last error and a cache of drawn pictures shared across all tables. Only after
 * every table has loaded is anything written: writeTable fills each table under a ".building-"
 * name and has the store copy it into place, and each sound goes to a ".partial" file that is then
 * renamed. RemoveOnExit deletes those temporary files on every exit path, and the first failure
 * stops the run with its message in the result.
 */
#include "tools/programdata.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <map>
#include <optional>
#include <system_error>

#include "store/record_store.h"
#include "store/tables.h"
#include "tools/pictures.h"
#include "tools/sounds.h"

namespace tools {

namespace {

namespace t = store::tables;
namespace f = store::tables::field;

constexpr std::string_view kTablesFolder = "tables";
constexpr std::string_view kBanksFolder = "banks";
constexpr char kJsonSuffix[] = ".json";
// Tables are built under this prefix beside their final name, then copied
// into place, so a failed run never leaves a half-filled table behind.
constexpr std::string_view kBuildingPrefix = ".building-";

// Converts by explicit length, so a string_view that is not null-terminated converts correctly.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Any name other than the five shared tables gets the bank layout, so the three bank names all
// land on the last return.
const std::vector<store::FieldDef>& layoutOf(std::string_view table) {
    if (table == t::kSysPara) {
        return t::sysParaLayout();
    }
    if (table == t::kLicenceClasses) {
        return t::licenceClassLayout();
    }
    if (table == t::kCategories) {
        return t::categoryLayout();
    }
    if (table == t::kExamScheme) {
        return t::examSchemeLayout();
    }
    if (table == t::kUsers) {
        return t::userLayout();
    }
    return t::bankLayout();
}

// The kind of a shipped table (store/tables.h): the shared tables are kinds
// of their own, named like them; the banks are of the bank kind.
std::string_view kindOf(std::string_view table) {
    // The layouts are compared by value. A table whose layout equals the bank layout gets the bank
    // kind; each shared table uses its own name as its kind.
    return layoutOf(table) == t::bankLayout() ? t::kBankKind : table;
}

// `table` points into the static vector of shippedTables(), so it stays valid. Each record holds
// one value per field, in layoutOf(table->name) order.
struct LoadedTable {
    const ShippedTable* table = nullptr;
    std::vector<std::vector<store::Value>> records;
};

QString describeKind(store::FieldKind kind) {
    switch (kind) {
        case store::FieldKind::Text:
            return QStringLiteral("a string");
        case store::FieldKind::Number:
            return QStringLiteral("a number");
        case store::FieldKind::Bytes:
            return QStringLiteral("bytes");
    }
    // Reached only for a value outside the three enumerators; the error message then ends with an
    // empty kind.
    return {};
}

// Reads one JSON value as a field of `kind`; nullopt when the JSON type differs.
std::optional<store::Value> fieldValue(const QJsonValue& json, store::FieldKind kind) {
    // A Bytes field never matches a JSON value here, so it always yields nullopt.
    if (kind == store::FieldKind::Text && json.isString()) {
        return store::Value(json.toString().toStdString());
    }
    // QJsonValue keeps every JSON number as a double, so 3 and 3.5 both pass while "3" is
    // rejected.
    if (kind == store::FieldKind::Number && json.isDouble()) {
        return store::Value(json.toDouble());
    }
    return std::nullopt;
}

// The fields a source record must carry, with their kinds. For a bank these
// are the question itself; the rest of the bank layout is made here.
struct SourceField {
    std::string name;
    store::FieldKind kind;
    bool required;
};

// For a shared table, every layout field is required with its layout kind. For a bank, only these
// five are read, and only the picture may be left out.
std::vector<SourceField> sourceFields(const ShippedTable& table) {
    std::vector<SourceField> fields;
    if (!table.bank) {
        for (const store::FieldDef& def : layoutOf(table.name)) {
            fields.push_back({def.name, def.kind, true});
        }
        return fields;
    }
    return {{std::string(f::kCategory), store::FieldKind::Number, true},
            {std::string(f::kQuestionType), store::FieldKind::Number, true},
            {std::string(f::kText), store::FieldKind::Text, true},
            {std::string(f::kCorrectAnswer), store::FieldKind::Text, true},
            // The picture is named by id in the source and drawn at build time.
            {std::string(f::kPicture), store::FieldKind::Text, false}};
}

class Loader {
public:
    explicit Loader(QString dataDir) : m_dataDir(std::move(dataDir)) {}

    std::optional<LoadedTable> load(const ShippedTable& table) {
        // The source is "<dataDir>/<sourceFolder>/<name>.json", for example
        // data/banks/<bank>.json.
        const QString path = QDir(m_dataDir).filePath(qs(table.sourceFolder) + QLatin1Char('/') +
                                                      qs(table.name) + QLatin1String(kJsonSuffix));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("%1: cannot read: %2").arg(path, file.errorString());
            return std::nullopt;
        }
        const QByteArray bytes = file.readAll();
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            const QByteArray before = bytes.left(parseError.offset);
            const qsizetype line = before.count('\n') + 1;
            const qsizetype column = parseError.offset - (before.lastIndexOf('\n') + 1) + 1;
            m_error = QStringLiteral("%1:%2:%3: not valid JSON: %4")
                          .arg(path)
                          .arg(line)
                          .arg(column)
                          .arg(parseError.errorString());
            return std::nullopt;
        }

        LoadedTable loaded{&table, {}};
        // sys_para is one record, written as a bare object.
        if (table.name == t::kSysPara) {
            if (!doc.isObject()) {
                m_error = QStringLiteral("%1: expected one JSON object (the record)").arg(path);
                return std::nullopt;
            }
            // The record number 1 is passed but unused, since convert names sys_para errors by
            // path alone.
            auto record = convert(table, doc.object(), path, 1);
            if (!record) {
                return std::nullopt;
            }
            loaded.records.push_back(std::move(*record));
            return loaded;
        }
        if (!doc.isArray()) {
            m_error = QStringLiteral("%1: expected a JSON array of records").arg(path);
            return std::nullopt;
        }
        const QJsonArray array = doc.array();
        // Records are numbered from 1. The same number becomes a bank question's serial in
        // completeQuestion, so array order decides serials.
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QString where = QStringLiteral("%1: record %2").arg(path).arg(i + 1);
            if (!array[i].isObject()) {
                m_error = QStringLiteral("%1: expected a JSON object").arg(where);
                return std::nullopt;
            }
            auto record = convert(table, array[i].toObject(), path, i + 1);
            if (!record) {
                return std::nullopt;
            }
            loaded.records.push_back(std::move(*record));
        }
        return loaded;
    }

    const QString& error() const { return m_error; }

private:
    std::optional<std::vector<store::Value>> convert(const ShippedTable& table,
                                                     const QJsonObject& object, const QString& path,
                                                     qsizetype number) {
        // sys_para has a single record, so its messages name only the file.
        const QString where = table.name == t::kSysPara
                                  ? path
                                  : QStringLiteral("%1: record %2").arg(path).arg(number);
        const std::vector<SourceField> fields = sourceFields(table);
        // Unknown keys are checked before missing ones, so a record with both faults reports the
        // unknown key.
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string key = it.key().toStdString();
            const bool known = std::any_of(fields.begin(), fields.end(),
                                           [&](const SourceField& s) { return s.name == key; });
            if (!known) {
                m_error = QStringLiteral("%1: unknown field \"%2\"").arg(where, it.key());
                return std::nullopt;
            }
        }
        // std::less<> allows lookups by string_view, such as values.find(f::kPicture), without
        // building a std::string.
        std::map<std::string, store::Value, std::less<>> values;
        for (const SourceField& field : fields) {
            const QString name = QString::fromStdString(field.name);
            if (!object.contains(name)) {
                if (field.required) {
                    m_error = QStringLiteral("%1: field \"%2\" is missing").arg(where, name);
                    return std::nullopt;
                }
                continue;
            }
            std::optional<store::Value> value = fieldValue(object.value(name), field.kind);
            if (!value) {
                m_error = QStringLiteral("%1: field \"%2\" must be %3")
                              .arg(where, name, describeKind(field.kind));
                return std::nullopt;
            }
            values[field.name] = std::move(*value);
        }
        // Runs before the record is put into layout order, so the fields it adds end up in their
        // layout positions.
        if (table.bank && !completeQuestion(values, where, number)) {
            return std::nullopt;
        }
        std::vector<store::Value> record;
        // The record follows the layout's order, not the JSON's. A layout field that was never
        // set, such as a shared table's absent optional field, gets the empty value of its kind.
        for (const store::FieldDef& def : layoutOf(table.name)) {
            const auto it = values.find(def.name);
            record.push_back(it != values.end() ? it->second : store::Value::emptyOf(def.kind));
        }
        return record;
    }

    // Checks what only a question has and fills in the fields the build makes.
    bool completeQuestion(std::map<std::string, store::Value, std::less<>>& values,
                          const QString& where, qsizetype number) {
        // at() cannot throw here, because the question type is required and was already checked to
        // be a number.
        const double type = values.at(std::string(f::kQuestionType)).number();
        if (!store::numbersEqual(type, t::kTrueFalse) && !store::numbersEqual(type, t::kChoice)) {
            m_error = QStringLiteral("%1: field \"%2\" must be %3 (true/false) or %4 (choice)")
                          .arg(where, qs(f::kQuestionType))
                          .arg(t::kTrueFalse)
                          .arg(t::kChoice);
            return false;
        }
        store::Bytes picture;
        const auto pictureIt = values.find(f::kPicture);
        if (pictureIt != values.end()) {
            const QString id = QString::fromStdString(pictureIt->second.text());
            // Checking the id first separates an unknown id from a known picture whose drawing or
            // encoding failed.
            if (!isPictureId(id)) {
                m_error = QStringLiteral("%1: unknown picture id \"%2\"").arg(where, id);
                return false;
            }
            const std::optional<QByteArray> bytes = picturesById(id);
            if (!bytes) {
                m_error = QStringLiteral("%1: cannot draw picture \"%2\"").arg(where, id);
                return false;
            }
            picture.assign(bytes->begin(), bytes->end());
        }
        // Replaces the Text id read from the source with the drawn bytes. A question without a
        // picture stores empty Bytes.
        values[std::string(f::kPicture)] = store::Value(std::move(picture));
        // The serial is the record's 1-based place in the file; the third object in a bank's array
        // gets 3.
        values[std::string(f::kSerial)] = store::Value(static_cast<double>(number));
        values[std::string(f::kAnswer)] = store::Value(std::string());
        values[std::string(f::kKnown)] = store::Value(0);
        return true;
    }

    // Several questions often show the same sign; draw each picture once.
    std::optional<QByteArray> picturesById(const QString& id) {
        const auto it = m_pictures.find(id);
        if (it != m_pictures.end()) {
            return it->second;
        }
        std::optional<QByteArray> bytes = drawPicture(id);
        if (bytes) {
            m_pictures.emplace(id, *bytes);
        }
        return bytes;
    }

    QString m_dataDir;
    // Overwritten by each failure; meaningful only after load() has returned nullopt.
    QString m_error;
    std::map<QString, QByteArray> m_pictures;
};

// Removes a file (and the journal SQLite may leave beside it) when it goes
// out of scope.
class RemoveOnExit {
public:
    explicit RemoveOnExit(std::filesystem::path path) : m_path(std::move(path)) {}
    ~RemoveOnExit() {
        // Errors are ignored, so a file that is already gone, such as a ".partial" file after a
        // successful rename, causes no failure.
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
        std::filesystem::path journal = m_path;
        journal += "-journal";
        std::filesystem::remove(journal, ignored);
    }
    // Copying is disabled so each path is removed by exactly one guard.
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;

private:
    std::filesystem::path m_path;
};

bool writeTable(const std::filesystem::path& programDir, const LoadedTable& loaded,
                QString& error) {
    const ShippedTable& table = *loaded.table;
    const std::string name(table.name);
    const std::string building = std::string(kBuildingPrefix) + name;
    // Only sealed tables (sys_para and users) are created and opened with the access password; all
    // others use an empty one.
    const std::string_view password = table.sealed ? t::kAccessPassword : std::string_view();
    // Declared first so that it runs after the store has closed the file.
    RemoveOnExit cleanup(store::RecordStore(programDir).tablePath(building));
    store::RecordStore store(programDir);
    // The final file's path, used only to name the table in error messages.
    const QString target = QString::fromStdString(store.tablePath(name).string());

    // At the current layout of its kind: a bank keeps its pictures apart.
    if (!store.createTableOfKind(building, kindOf(table.name), password) ||
        !store.openTable(building, password)) {
        error = QStringLiteral("%1: cannot create the table").arg(target);
        return false;
    }
    {
        // All records go in under one transaction. An early return leaves without commit(), and
        // the building file is removed by `cleanup` either way.
        store::Transaction transaction(store);
        for (size_t i = 0; i < loaded.records.size(); ++i) {
            if (!store.appendRecord(loaded.records[i])) {
                // Record numbers are 1-based, like the loader's messages.
                error = QStringLiteral("%1: the store refused record %2").arg(target).arg(i + 1);
                return false;
            }
        }
        if (!transaction.commit()) {
            error = QStringLiteral("%1: cannot write the records").arg(target);
            return false;
        }
    }
    // The store writes the copy completely before it takes the old file's
    // place, and settles anything a crashed writer left on the old one.
    if (!store.copyStandalone(name)) {
        error = QStringLiteral("%1: cannot move the finished table into place").arg(target);
        return false;
    }
    // On success the tables are closed explicitly here; on the failure paths, `store` is destroyed
    // before `cleanup` runs.
    store.closeAllTables();
    return true;
}

bool writeSoundAtomically(const std::filesystem::path& target,
                          const std::vector<std::int16_t>& samples, QString& error) {
    // The sound is written beside its target as "<target>.partial" and renamed only when the write
    // has finished.
    std::filesystem::path partial = target;
    partial += ".partial";
    RemoveOnExit cleanup(partial);
    std::string message;
    if (!writeWav(partial, samples, message)) {
        error = QString::fromStdString(message);
        return false;
    }
    std::error_code code;
    // std::filesystem::rename replaces an existing target, so an earlier sound file is swapped for
    // the new one in a single step.
    std::filesystem::rename(partial, target, code);
    if (code) {
        error = QStringLiteral("%1: cannot write: %2")
                    .arg(QString::fromStdString(target.string()),
                         QString::fromStdString(code.message()));
        return false;
    }
    return true;
}

}  // namespace

const std::vector<ShippedTable>& shippedTables() {
    // Fields are {name, sourceFolder, sealed, bank}. This order is both the load order and the
    // write order.
    static const std::vector<ShippedTable> tables{
        {t::kSysPara, kTablesFolder, true, false},
        {t::kLicenceClasses, kTablesFolder, false, false},
        {t::kCategories, kTablesFolder, false, false},
        {t::kExamScheme, kTablesFolder, false, false},
        {t::kUsers, kTablesFolder, true, false},
        {t::kCarBank, kBanksFolder, false, true},
        {t::kMotorcycleBank, kBanksFolder, false, true},
        {t::kRestorationBank, kBanksFolder, false, true},
    };
    return tables;
}

std::filesystem::path toPath(const QString& name) {
    // encodeName gives the bytes of the name in the local file-system encoding.
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

ProgramDataResult makeProgramData(const QString& dataDir, const QString& programDir, bool force) {
    ProgramDataResult result;

    // Everything is read, checked and made in memory before the first write.
    Loader loader(dataDir);
    // Every table is loaded before the program directory is touched, so a bad source leaves the
    // disk unchanged.
    std::vector<LoadedTable> tables;
    for (const ShippedTable& table : shippedTables()) {
        std::optional<LoadedTable> loaded = loader.load(table);
        if (!loaded) {
            result.error = loader.error();
            return result;
        }
        tables.push_back(std::move(*loaded));
    }
    const QDir out(programDir);
    // mkpath creates the program directory and its sound folder in one call, and it also succeeds
    // when both already exist.
    if (!QDir().mkpath(out.filePath(QLatin1String(kSoundFolder)))) {
        result.error = QStringLiteral("%1: cannot create the program directory").arg(programDir);
        return result;
    }
    const std::filesystem::path outPath = toPath(out.absolutePath());

    // This store is used only to compute table file names; no table is opened through it.
    const store::RecordStore names(outPath);
    for (const LoadedTable& loaded : tables) {
        const std::filesystem::path tableFile = names.tablePath(loaded.table->name);
        const QString fileName = QString::fromStdString(tableFile.filename().string());
        std::error_code code;
        // With `force` set, existence is not checked at all, so `code` stays clear and every table
        // is rewritten.
        const bool exists = !force && std::filesystem::exists(tableFile, code);
        if (code) {
            result.error = QStringLiteral("%1: cannot look at it: %2")
                               .arg(QString::fromStdString(tableFile.string()),
                                    QString::fromStdString(code.message()));
            return result;
        }
        if (exists) {
            result.kept.push_back(fileName);
            continue;
        }
        // A failure here stops the run. Tables written earlier stay in place and remain listed in
        // `written`, while `ok` stays false.
        if (!writeTable(outPath, loaded, result.error)) {
            return result;
        }
        result.written.push_back(fileName);
    }

    // Cues are written in soundFileNames() order to "wav/<name>", each as a freshly synthesized
    // signal.
    for (std::string_view sound : soundFileNames()) {
        const QString relative = QLatin1String(kSoundFolder) + QLatin1Char('/') + qs(sound);
        if (!writeSoundAtomically(toPath(out.filePath(relative)), synthesizeSound(sound),
                                  result.error)) {
            return result;
        }
        result.written.push_back(relative);
    }

    result.ok = true;
    return result;
}

}  // namespace tools
