/*
 * Builds a preview of a question file against a bank, then imports the file into that bank inside
 * one store transaction. previewImport reads the stored category list and the bank's record count,
 * then drains a QuestionReader once. While it does, it tallies kinds, categories and pictures,
 * counting every finding but listing only the first ones. refusals and describePreview work only
 * from that Preview and the ImportChoices. importFile calls refusals first, then rereads the
 * categories and the file, resolving each question's category the same way the preview did, and
 * refuses as soon as anything differs. readPicture serves both passes: the preview inspects
 * headers, and the import reads whole files so that a picture kept as it is moves straight into
 * its record.
 */
#include "interchange/import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "interchange/bank_record.h"
#include "interchange/content.h"
#include "interchange/pictures.h"
#include "interchange/texts.h"
#include "store/tables.h"

namespace interchange {

namespace tables = store::tables;
namespace field = store::tables::field;

namespace {

std::string number(std::int64_t value) {
    return std::to_string(value);
}

// The fl category `ref` is (1-based); 0 when fl has none such.
int resolve(const CategoryRef& ref, const std::vector<std::string>& categories) {
    switch (ref.by) {
        case CategoryRef::By::None:
            return 0;
        case CategoryRef::By::Number:
            return ref.number >= 1 && ref.number <= static_cast<int>(categories.size()) ? ref.number
                                                                                        : 0;
        case CategoryRef::By::Name:
            for (std::size_t i = 0; i < categories.size(); ++i)
                if (categories[i] == ref.name)
                    return static_cast<int>(i) + 1;
            return 0;
    }
    // Reached only for a `by` value outside the three cases; it is treated as no category.
    return 0;
}

// The category chosen for unknown category `key`; 0 when none (or none of fl).
int mapped(const ImportChoices& choices, const std::string& key, std::size_t categoryCount) {
    const auto found = choices.categoryMap.find(key);
    // A mapping to 0, or past the end (5 when there are 4 categories), counts as no mapping.
    // refusals reports that differently from a key that is absent.
    if (found == choices.categoryMap.end() || found->second < 1 ||
        found->second > static_cast<int>(categoryCount))
        return 0;
    return found->second;
}

QString picturePath(const QString& file, const std::string& name) {
    QString relative = QString::fromStdString(name);
    // Spreadsheets made on Windows write its separators.
    relative.replace(u'\\', u'/');
    // The name is taken relative to the question file's directory: file /q/bank.csv with name
    // img\a.png gives /q/img/a.png.
    return QDir(QFileInfo(file).absolutePath()).filePath(relative);
}

// A picture the way both passes meet it: its bytes only when asked for (the
// preview looks at the header alone unless the picture is to be converted).
struct PictureRead {
    // Set when the picture is missing or unreadable; info and bytes then carry nothing to use.
    std::optional<std::string> problem;
    PictureInfo info;
    QByteArray bytes;
    // A file read wholly: its bytes, which `bytes` then only looks at, so
    // that a picture stored as it is goes into its record without a copy.
    store::Bytes raw;
};

// `wholly` selects the import's behaviour (read the entire file, inspect it in memory) over the
// preview's (inspect the header, read more only when the picture must be changed).
PictureRead readPicture(const QString& file, const PictureRef& ref, bool wholly) {
    PictureRead read;
    // Returns a copy of `read` with the problem set, so every failure path leaves the caller the
    // same shape of result.
    const auto unreadable = [&read, &ref] {
        read.problem = text::fill(text::kPictureUnreadable, {ref.name});
        return read;
    };
    if (ref.from == PictureRef::From::File) {
        QFile picture(picturePath(file, ref.name));
        // The isFile test also turns a directory of that name into "missing" rather than a failed
        // read.
        if (!QFileInfo(picture.fileName()).isFile() || !picture.open(QIODevice::ReadOnly)) {
            read.problem = text::fill(text::kPictureMissing, {ref.name});
            return read;
        }
        // Whole pictures are read in one go and looked at in memory: one read
        // of the file instead of a header read, a seek and a second read.
        if (wholly) {
            // The buffer is sized from the file's length, and a short read counts as unreadable
            // rather than storing a truncated picture.
            read.raw.resize(static_cast<std::size_t>(picture.size()));
            if (picture.read(reinterpret_cast<char*>(read.raw.data()), picture.size()) !=
                picture.size())
                return unreadable();
            read.bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(read.raw.data()),
                                                 static_cast<qsizetype>(read.raw.size()));
        }
        const std::optional<PictureInfo> info =
            wholly ? inspectPicture(read.bytes) : inspectPicture(picture);
        if (!info)
            return unreadable();
        read.info = *info;
        // Only a picture to be scaled or converted is read in full during the preview, so that the
        // decode test below has its bytes.
        if (!wholly && info->action != PictureAction::AsIs) {
            picture.seek(0);
            read.bytes = picture.readAll();
        }
    } else {
        // Embedded pictures already hold their bytes from the reader, so nothing is opened.
        const std::optional<PictureInfo> info = inspectPicture(ref.bytes);
        if (!info)
            return unreadable();
        read.info = *info;
        read.bytes = ref.bytes;
    }
    // The full decode test runs only in the preview. During the import, a picture that cannot be
    // decoded shows up as pictureForBank returning nothing, which importFile refuses.
    if (read.info.action != PictureAction::AsIs && !wholly && !decodes(read.bytes))
        return unreadable();
    return read;
}

// Counts every item but stores at most kListedFindings of them: 250 errors give a count of 250 and
// a list of 200.
template <typename T>
void keep(std::vector<T>& list, std::int64_t& count, T item) {
    ++count;
    if (list.size() < kListedFindings)
        list.push_back(std::move(item));
}

std::string positionText(Position at) {
    return number(at.line) + ":" + number(at.column);
}

// Adds nothing when the count is 0. Otherwise it writes a heading with the count, the listed
// findings, then a line with how many were left out: 250 counted and 200 listed gives 50.
void addFindings(std::vector<std::string>& lines, std::string_view heading,
                 const std::vector<Finding>& findings, std::int64_t count) {
    if (count == 0)
        return;
    lines.push_back(text::fill(heading, {number(count)}));
    for (const Finding& finding : findings)
        lines.push_back(text::fill(text::kPreviewLine, {finding.toString()}));
    if (count > static_cast<std::int64_t>(findings.size()))
        lines.push_back(text::fill(text::kPreviewMore,
                                   {number(count - static_cast<std::int64_t>(findings.size()))}));
}

std::string sizeText(QSize size) {
    // For example, 800 by 600 becomes "800×600".
    return number(size.width()) + "×" + number(size.height());
}

}  // namespace

// One name per row, in the order readRows returns them, so a name's position plus one is the
// category number that resolve and mapped use. A table that will not open leaves the list empty.
std::vector<std::string> readCategories(store::RecordStore& store) {
    store.closeAllTables();
    std::vector<std::string> names;
    if (store.openTable(tables::kCategories)) {
        for (const auto& row : store.readRows({std::string(field::kCategoryName)}))
            names.push_back(row.front().text());
    }
    store.closeAllTables();
    return names;
}

std::string categoryLabel(const CategoryRef& ref) {
    switch (ref.by) {
        case CategoryRef::By::None:
            // Each label reflects how the file referred to the category, not which stored category
            // it resolved to.
            return std::string(text::kNoCategoryGiven);
        case CategoryRef::By::Number:
            return text::fill(text::kCategoryNumberGiven, {number(ref.number)});
        case CategoryRef::By::Name:
            return ref.name;
    }
    return {};
}

// Pointers into byCategory: they are valid only while the Preview itself is unchanged.
std::vector<const CategoryTally*> Preview::unknownCategories() const {
    std::vector<const CategoryTally*> unknown;
    for (const CategoryTally& tally : byCategory)
        if (tally.number == 0)
            unknown.push_back(&tally);
    return unknown;
}

// bankRecords stays 0 when the bank cannot be opened; importFile then refuses with the store's
// reason.
Preview previewImport(store::RecordStore& store, std::string_view bank, const QString& file,
                      Format format) {
    Preview preview;
    preview.file = file.toStdString();
    preview.format = format;
    preview.bank = std::string(bank);
    preview.categories = readCategories(store);
    if (store.openTable(bank))
        preview.bankRecords = store.recordCount();
    store.closeAllTables();

    std::map<std::string, std::size_t> tallyOf;
    // The reader is opened only after every table is closed, so the preview never holds a table
    // while it reads the file.
    const std::unique_ptr<QuestionReader> reader = openReader(format, file);
    while (std::optional<Item> item = reader->next()) {
        if (auto* problem = std::get_if<Problem>(&*item)) {
            keep(preview.errors, preview.errorCount, std::move(problem->finding));
        } else if (auto* note = std::get_if<Note>(&*item)) {
            keep(preview.warnings, preview.warningCount, std::move(note->finding));
        } else if (auto* unsupported = std::get_if<Unsupported>(&*item)) {
            keep(preview.unsupported, preview.unsupportedCount, std::move(*unsupported));
        } else {
            const Question& question = std::get<Question>(*item);
            if (question.picture.from != PictureRef::From::None) {
                // A picture problem becomes an error, and `continue` leaves the question out of
                // every count and tally.
                const PictureRead picture = readPicture(file, question.picture, false);
                if (picture.problem) {
                    keep(preview.errors, preview.errorCount,
                         Finding{preview.file, question.picture.at, *picture.problem});
                    continue;
                }
                ++preview.pictures.total;
                switch (picture.info.action) {
                    case PictureAction::AsIs:
                        ++preview.pictures.asIs;
                        break;
                    case PictureAction::Scale:
                        ++preview.pictures.scaled;
                        break;
                    case PictureAction::Convert:
                        ++preview.pictures.converted;
                        break;
                }
            }
            // A true/false statement cut short is only a warning, so the question is still
            // counted.
            if (question.kind == Kind::TrueFalse && statementCutShort(question.stem))
                keep(preview.warnings, preview.warningCount,
                     Finding{preview.file, question.at, std::string(text::kStatementCutShort)});
            ++(question.kind == Kind::TrueFalse ? preview.trueFalse : preview.choice);
            const std::string key = question.category.key();
            // The index the tally would get is passed as the value. The first question naming a
            // key appends the tally, with its number resolved once and its position recorded;
            // later questions only increment it.
            auto [found, added] = tallyOf.try_emplace(key, preview.byCategory.size());
            if (added)
                preview.byCategory.push_back({key, question.category,
                                              resolve(question.category, preview.categories), 0,
                                              question.at});
            ++preview.byCategory[found->second].questions;
        }
    }
    // Asked after the whole file is read, since a reader may learn its encoding only while
    // reading.
    preview.encoding = reader->encoding();
    return preview;
}

std::vector<std::string> refusals(const Preview& preview, const ImportChoices& choices) {
    std::vector<std::string> reasons;
    if (preview.errorCount > 0)
        reasons.push_back(text::fill(text::kRefusedErrors, {number(preview.errorCount)}));
    // A key missing from the map is unmapped. A key that is present but points outside the
    // category list is a bad mapping, and the refusal shows the number chosen.
    for (const CategoryTally* tally : preview.unknownCategories()) {
        const auto found = choices.categoryMap.find(tally->key);
        if (found == choices.categoryMap.end())
            reasons.push_back(text::fill(text::kRefusedUnmapped, {categoryLabel(tally->ref)}));
        else if (mapped(choices, tally->key, preview.categories.size()) == 0)
            reasons.push_back(text::fill(text::kRefusedBadMapping,
                                         {categoryLabel(tally->ref), number(found->second)}));
    }
    if (preview.unsupportedCount > 0 && !choices.skipUnsupported)
        reasons.push_back(
            text::fill(text::kRefusedUnsupported, {number(preview.unsupportedCount)}));
    // "Nothing to import" is given only when there are no errors, because errors alone can explain
    // an empty count.
    if (preview.errorCount == 0 && preview.questions() == 0)
        reasons.push_back(std::string(text::kRefusedNothing));
    return reasons;
}

std::vector<std::string> describePreview(const Preview& preview, const ImportChoices& choices) {
    std::vector<std::string> lines;
    lines.push_back(text::fill(text::kPreviewFile,
                               {preview.file, formatName(preview.format), preview.encoding}));
    lines.push_back(text::fill(text::kPreviewBank, {number(preview.bankRecords)}));
    lines.push_back(text::fill(
        text::kPreviewCount,
        {number(preview.questions()), number(preview.trueFalse), number(preview.choice)}));
    if (!preview.byCategory.empty())
        lines.push_back(std::string(text::kPreviewPerCategory));
    for (const CategoryTally& tally : preview.byCategory) {
        const std::string count = number(tally.questions);
        // A category the bank knows ignores the map. An unknown one shows its chosen target,
        // looked up by number minus one, or is listed as unknown when mapped gives 0.
        const int chosen =
            tally.number > 0 ? 0 : mapped(choices, tally.key, preview.categories.size());
        if (tally.number > 0)
            lines.push_back(text::fill(
                text::kPreviewCategoryLine,
                {number(tally.number),
                 preview.categories[static_cast<std::size_t>(tally.number - 1)], count}));
        else if (chosen > 0)
            lines.push_back(
                text::fill(text::kPreviewMappedLine,
                           {categoryLabel(tally.ref), number(chosen),
                            preview.categories[static_cast<std::size_t>(chosen - 1)], count}));
        else
            lines.push_back(
                text::fill(text::kPreviewUnknownLine, {categoryLabel(tally.ref), count}));
    }
    if (preview.pictures.total > 0)
        lines.push_back(text::fill(text::kPreviewPictures,
                                   {number(preview.pictures.total), number(preview.pictures.asIs),
                                    sizeText(kLargestPicture), number(preview.pictures.scaled),
                                    number(preview.pictures.converted)}));
    if (preview.unsupportedCount > 0) {
        lines.push_back(text::fill(text::kPreviewUnsupported, {number(preview.unsupportedCount)}));
        for (const Unsupported& item : preview.unsupported)
            lines.push_back(text::fill(text::kPreviewUnsupportedLine,
                                       {positionText(item.at), item.kind, item.excerpt}));
        // The same "more" line as addFindings, for Unsupported items, which have their own line
        // format.
        if (preview.unsupportedCount > static_cast<std::int64_t>(preview.unsupported.size()))
            lines.push_back(
                text::fill(text::kPreviewMore,
                           {number(preview.unsupportedCount -
                                   static_cast<std::int64_t>(preview.unsupported.size()))}));
    }
    addFindings(lines, text::kPreviewErrors, preview.errors, preview.errorCount);
    addFindings(lines, text::kPreviewWarnings, preview.warnings, preview.warningCount);
    return lines;
}

ImportOutcome importFile(store::RecordStore& store, const Preview& preview,
                         const ImportChoices& choices) {
    ImportOutcome outcome;
    // The same refusals the preview showed run again with these choices, so nothing is opened
    // unless they are empty.
    outcome.reasons = refusals(preview, choices);
    if (!outcome.reasons.empty())
        return outcome;
    const std::vector<std::string> categories = readCategories(store);
    const QString file = QString::fromStdString(preview.file);
    // Resets `written` to 0, closes every table and returns a copy of the outcome. Inside the
    // transaction block, returning this way leaves the transaction uncommitted.
    const auto refuse = [&outcome, &store](std::string reason) {
        outcome.reasons.push_back(std::move(reason));
        outcome.written = 0;
        store.closeAllTables();
        return outcome;
    };
    // The preview's category numbers and mappings index the list it read; if the list changed
    // since then, they may point elsewhere, so the import stops.
    if (categories != preview.categories)
        return refuse(std::string(text::kCategoriesChanged));

    store::Status why;
    if (!store.openTable(preview.bank, {}, &why))
        return refuse(text::fill(text::kBankMissing, {preview.bank}) + "：" + why.toString());
    // Read once, because every appended record is built against this field list.
    const std::vector<store::FieldDef> fields = store.fields();
    {
        store::Transaction transaction(store);
        // The Transaction constructor reports no failure itself; inTransaction is the check that
        // it began.
        if (!store.inTransaction())
            return refuse(text::fill(text::kImportFailed, {"transaction"}));
        // Removing every record numbered 1 or more empties the bank inside the same transaction,
        // so a later refusal covers the removal as well.
        if (choices.replaceBank &&
            !store.removeWhere(store::Condition::recordNumber(store::Compare::GreaterOrEqual, 1),
                               std::nullopt, &why))
            return refuse(text::fill(text::kImportFailed, {why.toString()}));
        // Numbering continues from the current count: with 10 records, the first question becomes
        // 11.
        std::int64_t serial = store.recordCount();
        const std::unique_ptr<QuestionReader> reader = openReader(preview.format, file);
        while (std::optional<Item> item = reader->next()) {
            // The preview allowed no errors, so any Problem now means the file changed; the first
            // one ends the import.
            if (const auto* problem = std::get_if<Problem>(&*item))
                return refuse(problem->finding.toString());
            if (std::holds_alternative<Note>(*item))
                continue;
            // The refusal names a count of 1 because it stops at the first Unsupported item met.
            if (std::holds_alternative<Unsupported>(*item)) {
                if (!choices.skipUnsupported)
                    return refuse(text::fill(text::kRefusedUnsupported, {"1"}));
                continue;
            }
            const Question& question = std::get<Question>(*item);
            // Resolved as in the preview: the question's own number or name first, then the chosen
            // mapping by key.
            int category = resolve(question.category, categories);
            if (category == 0)
                category = mapped(choices, question.category.key(), categories.size());
            if (category == 0)
                return refuse(
                    text::fill(text::kRefusedUnmapped, {categoryLabel(question.category)}));
            store::Bytes picture;
            if (question.picture.from != PictureRef::From::None) {
                PictureRead read = readPicture(file, question.picture, true);
                // Only a file picture kept as it is has `raw` filled, and only then are its bytes
                // moved into the record unchanged. Embedded pictures go through pictureForBank
                // even when their action is AsIs.
                const bool asRead =
                    !read.problem && read.info.action == PictureAction::AsIs && !read.raw.empty();
                const std::optional<QByteArray> stored =
                    read.problem || asRead ? std::nullopt : pictureForBank(read.bytes, read.info);
                if (asRead) {
                    picture = std::move(read.raw);
                } else if (stored) {
                    picture.resize(static_cast<std::size_t>(stored->size()));
                    std::memcpy(picture.data(), stored->constData(), picture.size());
                } else {
                    // Covers a picture problem and a pictureForBank failure; without a message of
                    // its own, the failure is reported as unreadable.
                    return refuse(Finding{preview.file, question.picture.at,
                                          read.problem.value_or(text::fill(
                                              text::kPictureUnreadable, {question.picture.name}))}
                                      .toString());
                }
            }
            // The pre-increment makes the record's number equal its position in the bank after the
            // append.
            if (!store.appendRecord(bankValues(fields, question, static_cast<double>(++serial),
                                               category, std::move(picture)),
                                    &why))
                return refuse(text::fill(text::kImportFailed, {why.toString()}));
            ++outcome.written;
        }
        // A different total means the file gained or lost questions since the preview: 120
        // previewed and 118 written refuses.
        if (outcome.written != preview.questions())
            return refuse(text::fill(text::kFileChanged,
                                     {number(preview.questions()), number(outcome.written)}));
        if (!transaction.commit(&why))
            return refuse(text::fill(text::kImportFailed, {why.toString()}));
        // The starting count plus every record written.
        outcome.bankRecords = serial;
    }
    // Reached only after the transaction block has ended with a commit.
    store.closeAllTables();
    outcome.imported = true;
    return outcome;
}

}  // namespace interchange
