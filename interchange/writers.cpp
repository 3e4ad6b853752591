/*
 * Turns bank questions into CSV, Aiken, GIFT or Moodle XML files, one write() per question. Every
 * writer derives from FileWriter, which writes through a QSaveFile, so the target changes only
 * when finish() commits. A failure to open is kept and reported by the next put() or by finish().
 * Each format counts what it cannot carry through leaveOut() and skip() of QuestionWriter, and the
 * CSV writer also writes pictures into a folder beside the file. Callers call write() for each
 * item in turn, then finish() once, and openWriter() chooses the class.
 */
#include "interchange/writers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <cmath>

#include "interchange/content.h"
#include "interchange/csv.h"
#include "interchange/gift.h"
#include "interchange/html_text.h"
#include "interchange/moodle_xml.h"
#include "interchange/pictures.h"
#include "interchange/texts.h"
#include "store/tables.h"

namespace interchange {

namespace tables = store::tables;
namespace field = store::tables::field;

namespace {

// CSV lines end in CR LF, the header line included.
constexpr std::string_view kCsvLineEnd = "\r\n";
// The UTF-8 byte-order mark is written first, before the header.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kPictureFolderSuffix = "_pictures";

// The main file of every writer, written to a temporary file that takes its
// place when committed.
class FileWriter : public QuestionWriter {
public:
    // A constructor cannot return a failure, so the open error is kept, and put() and finish()
    // later turn it into the writer's error.
    explicit FileWriter(const QString& path) : m_file(path) {
        if (!m_file.open(QIODevice::WriteOnly))
            m_openError = m_file.errorString().toStdString();
    }

    bool finish() override {
        if (!m_openError.empty())
            return fail(text::fill(text::kCannotWrite, {m_openError}));
        // end() writes the format's closing text before commit() moves the temporary file into
        // place. If end() fails, commit() is never called and the target is left as it was.
        if (!end() || !m_file.commit())
            return fail(text::fill(text::kCannotWrite, {m_file.errorString().toStdString()}));
        return true;
    }

protected:
    // What a format writes at the end of its file.
    virtual bool end() { return true; }

    // Every format writes through here, and a short write counts as a failure.
    bool put(std::string_view text) {
        if (!m_openError.empty())
            return fail(text::fill(text::kCannotWrite, {m_openError}));
        if (m_file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()))
            return fail(text::fill(text::kCannotWrite, {m_file.errorString().toStdString()}));
        return true;
    }

    QSaveFile m_file;
    std::string m_openError;
};

class CsvWriter final : public FileWriter {
public:
    explicit CsvWriter(const QString& path) : FileWriter(path) {
        const QFileInfo info(path);
        // For "out/bank.csv" the folder is named "bank_pictures" and sits in "out".
        m_folderName = info.completeBaseName() + QString::fromUtf8(kPictureFolderSuffix.data());
        m_folder = QDir(info.absolutePath()).filePath(m_folderName);
        std::string header(kByteOrderMark);
        for (const std::string& name : csvHeader())
            header += (header.size() > kByteOrderMark.size() ? "," : "") + name;
        put(header + std::string(kCsvLineEnd));
    }

    bool write(const ExportItem& item) override {
        const Question& q = item.question;
        std::string picture;
        // The picture is written first, so a picture that fails stops the write before any of the
        // line is put.
        if (!q.picture.bytes.isEmpty()) {
            const std::optional<QString> name = pictureFile(item);
            if (!name)
                return false;
            picture = (m_folderName + u'/' + *name).toStdString();
        }
        std::string line;
        // Values follow csvHeader() order, so each one lands under its header name. A field that
        // none of the branches names gets an empty value, and the type column holds the bank's
        // codes for true/false and choice.
        for (const std::string& name : csvHeader()) {
            if (!line.empty())
                line += ',';
            if (name == field::kSerial)
                line += numberText(item.serial);
            else if (name == field::kText)
                line += csvField(buildContent(q.kind, q.stem, q.options));
            else if (name == field::kAnswer)
                line += csvField(q.workingAnswer);
            else if (name == field::kCorrectAnswer)
                line += answerLetter(q.answer);
            else if (name == field::kPicture)
                line += csvField(picture);
            else if (name == field::kQuestionType)
                line += std::to_string(q.kind == Kind::TrueFalse ? tables::kTrueFalse
                                                                 : tables::kChoice);
            else if (name == field::kKnown)
                line += numberText(q.known);
            else if (name == field::kCategory)
                line += std::to_string(q.category.number);
        }
        line += kCsvLineEnd;
        return put(line);
    }

private:
    // Writes the picture unless the same bytes were written already; its
    // file name.
    std::optional<QString> pictureFile(const ExportItem& item) {
        const QByteArray& bytes = item.question.picture.bytes;
        // Pictures are matched by the SHA-256 of their bytes: a question whose picture equals an
        // earlier one gets the earlier file name, and no new file is written.
        const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        if (const auto found = m_written.constFind(hash); found != m_written.constEnd())
            return *found;
        // The folder is made only before the first picture file, so an export without pictures
        // creates no folder.
        if (m_pictureFiles == 0 && !QDir().mkpath(m_folder)) {
            fail(text::fill(text::kCannotWrite, {m_folder.toStdString()}));
            return std::nullopt;
        }
        // The file name is the record number, a dot and pictureSuffix() for the bytes; record
        // numbers are unique in the bank, so the names cannot collide.
        const QString name = QString::number(item.record) + u'.' + pictureSuffix(bytes);
        QSaveFile file(QDir(m_folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.commit()) {
            fail(text::fill(text::kCannotWrite, {file.fileName().toStdString()}));
            return std::nullopt;
        }
        // The count, the folder and the hash entry are updated only after the file has been
        // committed.
        ++m_pictureFiles;
        m_pictureFolder = m_folder;
        m_written.insert(hash, name);
        return name;
    }

    QString m_folderName;
    QString m_folder;
    QHash<QByteArray, QString> m_written;
};

class AikenWriter final : public FileWriter {
public:
    using FileWriter::FileWriter;

    bool write(const ExportItem& item) override {
        const Question& q = item.question;
        // Aiken has no true/false questions: skip() counts the question both as left out and as
        // skipped, and nothing is written for it.
        if (q.kind == Kind::TrueFalse) {
            skip(std::string(text::kOutTrueFalse));
            return true;
        }
        if (!q.picture.bytes.isEmpty())
            leaveOut(text::fill(text::kOutPictures, {text::kAiken}));
        // Categories are counted as left out for every Aiken question that is written.
        leaveOut(std::string(text::kOutCategories));
        if (!q.workingAnswer.empty() || q.known != 0)
            leaveOut(text::fill(text::kOutWorkingFields, {text::kAiken}));
        std::string stem = q.stem;
        if (stem.find('\n') != std::string::npos) {
            leaveOut(std::string(text::kOutLineBreaks));
            std::replace(stem.begin(), stem.end(), '\n', ' ');
        }
        // Writes the stem line, then one line per option made of its letter, ". " and its text,
        // then the ANSWER line, then a blank line that ends the question.
        std::string out = stem + "\n";
        for (std::size_t i = 0; i < q.options.size(); ++i)
            out += answerLetter(static_cast<int>(i)) + ". " + q.options[i] + "\n";
        out += "ANSWER: " + answerLetter(q.answer) + "\n\n";
        return put(out);
    }
};

class GiftWriter final : public FileWriter {
public:
    using FileWriter::FileWriter;

    bool write(const ExportItem& item) override {
        const Question& q = item.question;
        if (!q.picture.bytes.isEmpty())
            leaveOut(text::fill(text::kOutPictures, {text::kGift}));
        if (!q.workingAnswer.empty() || q.known != 0)
            leaveOut(text::fill(text::kOutWorkingFields, {text::kGift}));
        std::string out;
        // A $CATEGORY line comes before the first question and whenever the category name differs
        // from the previous question's, so questions of one category that arrive together share
        // one line.
        if (!m_category || *m_category != item.categoryName) {
            out += "$CATEGORY: " + pathOfCategory(item.categoryName) + "\n\n";
            m_category = item.categoryName;
        }
        out += giftEscaped(q.stem);
        if (q.kind == Kind::TrueFalse) {
            // The answer is TRUE only when it equals kStatementRight; any other value writes
            // FALSE.
            out += q.answer == kStatementRight ? "{TRUE}" : "{FALSE}";
        } else {
            out += "{\n";
            // Inside the braces the right option is marked "=" and every other one "~", one option
            // to a tab-indented line.
            for (std::size_t i = 0; i < q.options.size(); ++i)
                out += std::string(static_cast<int>(i) == q.answer ? "\t=" : "\t~") +
                       giftEscaped(q.options[i]) + "\n";
            out += "}";
        }
        return put(out + "\n\n");
    }

private:
    std::optional<std::string> m_category;
};

class MoodleXmlWriter final : public FileWriter {
public:
    explicit MoodleXmlWriter(const QString& path) : FileWriter(path) {
        // When the file did not open, no XML is started, and write() then fails at once with the
        // open error.
        if (!m_openError.empty())
            return;
        m_xml.setDevice(&m_file);
        m_xml.setAutoFormatting(true);
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QStringLiteral("quiz"));
    }

    bool write(const ExportItem& item) override {
        if (!m_openError.empty())
            return fail(text::fill(text::kCannotWrite, {m_openError}));
        const Question& q = item.question;
        if (!q.workingAnswer.empty() || q.known != 0)
            leaveOut(text::fill(text::kOutWorkingFields, {text::kMoodleXml}));
        // Moodle XML names a category with a question element of type category; it is written when
        // the category changes, as in GIFT.
        if (!m_category || *m_category != item.categoryName) {
            m_xml.writeStartElement(QStringLiteral("question"));
            m_xml.writeAttribute(QStringLiteral("type"), QStringLiteral("category"));
            m_xml.writeStartElement(QStringLiteral("category"));
            m_xml.writeTextElement(QStringLiteral("text"),
                                   QString::fromStdString(pathOfCategory(item.categoryName)));
            m_xml.writeEndElement();
            m_xml.writeEndElement();
            m_category = item.categoryName;
        }
        const bool trueFalse = q.kind == Kind::TrueFalse;
        m_xml.writeStartElement(QStringLiteral("question"));
        m_xml.writeAttribute(QStringLiteral("type"), trueFalse ? QStringLiteral("truefalse")
                                                               : QStringLiteral("multichoice"));
        m_xml.writeStartElement(QStringLiteral("name"));
        m_xml.writeTextElement(QStringLiteral("text"), QString::fromStdString(excerptOf(q.stem)));
        m_xml.writeEndElement();

        m_xml.writeStartElement(QStringLiteral("questiontext"));
        m_xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
        // The picture goes into the question text as an img whose src is kPluginFilePrefix
        // followed by the file name. The file element written after the text carries the picture's
        // bytes in base64 under that same name.
        QString html = textToHtml(q.stem);
        QString fileName;
        if (!q.picture.bytes.isEmpty()) {
            // Named as in CSV, from the record number and the picture's suffix, but equal pictures
            // are not shared.
            fileName = QString::number(item.record) + u'.' + pictureSuffix(q.picture.bytes);
            html += QStringLiteral("<br><img src=\"") + QLatin1String(kPluginFilePrefix) +
                    fileName + QStringLiteral("\" alt=\"\">");
        }
        m_xml.writeStartElement(QStringLiteral("text"));
        m_xml.writeCDATA(html);
        m_xml.writeEndElement();
        if (!fileName.isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("file"));
            m_xml.writeAttribute(QStringLiteral("name"), fileName);
            m_xml.writeAttribute(QStringLiteral("path"), QStringLiteral("/"));
            m_xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
            m_xml.writeCharacters(QString::fromLatin1(q.picture.bytes.toBase64()));
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();  // questiontext

        // Fixed for every question: a grade of 1, no penalty, not hidden.
        m_xml.writeTextElement(QStringLiteral("defaultgrade"), QStringLiteral("1"));
        m_xml.writeTextElement(QStringLiteral("penalty"), QStringLiteral("0"));
        m_xml.writeTextElement(QStringLiteral("hidden"), QStringLiteral("0"));
        if (trueFalse) {
            // Each of the two answers gets fraction 100 only when it matches the stored answer; a
            // stored answer that is neither value gives both answers 0.
            answer(QStringLiteral("true"), QStringLiteral("moodle_auto_format"),
                   q.answer == kStatementRight);
            answer(QStringLiteral("false"), QStringLiteral("moodle_auto_format"),
                   q.answer == kStatementWrong);
        } else {
            // A choice question takes a single answer, keeps its options in order and letters them
            // ABCD.
            m_xml.writeTextElement(QStringLiteral("single"), QStringLiteral("true"));
            m_xml.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("0"));
            m_xml.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("ABCD"));
            for (std::size_t i = 0; i < q.options.size(); ++i)
                answer(textToHtml(q.options[i]), QStringLiteral("html"),
                       static_cast<int>(i) == q.answer);
        }
        m_xml.writeEndElement();  // question
        // A write error of the stream is only checked here, after the whole question has been
        // written.
        if (m_xml.hasError())
            return fail(text::fill(text::kCannotWrite, {m_file.errorString().toStdString()}));
        return true;
    }

private:
    // Called by finish() before the commit; it closes the quiz element that the constructor
    // opened.
    bool end() override {
        m_xml.writeEndElement();  // quiz
        m_xml.writeEndDocument();
        return !m_xml.hasError();
    }

    void answer(const QString& html, const QString& format, bool right) {
        m_xml.writeStartElement(QStringLiteral("answer"));
        m_xml.writeAttribute(QStringLiteral("fraction"),
                             right ? QStringLiteral("100") : QStringLiteral("0"));
        m_xml.writeAttribute(QStringLiteral("format"), format);
        m_xml.writeTextElement(QStringLiteral("text"), html);
        m_xml.writeEndElement();
    }

    QXmlStreamWriter m_xml;
    std::optional<std::string> m_category;
};

}  // namespace

// Merges entries by exact text: a new text starts with a count of 1 and later calls add to it, and
// entries keep the order in which they first appeared.
void QuestionWriter::leaveOut(const std::string& what) {
    for (LeftOut& left : m_leftOut) {
        if (left.what == what) {
            ++left.count;
            return;
        }
    }
    m_leftOut.push_back({what, 1});
}

std::string numberText(double value) {
    // Whole values smaller than 1e15 in size print as integers, so 3.0 gives "3". Every other
    // value, NaN and infinities included, goes to QString::number in its shortest round-trip form,
    // so 2.5 gives "2.5".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest).toStdString();
}

std::vector<std::string> csvHeader() {
    std::vector<std::string> names;
    for (const store::FieldDef& def : tables::bankLayout())
        names.push_back(def.name);
    return names;
}

// Returns nullptr only for a Format value outside the four cases.
std::unique_ptr<QuestionWriter> openWriter(Format format, const QString& path) {
    switch (format) {
        case Format::Csv:
            return std::make_unique<CsvWriter>(path);
        case Format::Aiken:
            return std::make_unique<AikenWriter>(path);
        case Format::Gift:
            return std::make_unique<GiftWriter>(path);
        case Format::MoodleXml:
            return std::make_unique<MoodleXmlWriter>(path);
    }
    return nullptr;
}

}  // namespace interchange
