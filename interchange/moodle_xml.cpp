/*
 * Reads a Moodle XML quiz file as a stream of Items for the import, pulling from QXmlStreamReader
 * a little at a time. next() calls step() until at least one item is queued or the reader is done;
 * items wait in a deque because one question can queue notes before its Question or Unsupported
 * item. The first step opens the file and checks that the root element is quiz. Each later step
 * reads one child element, handing question elements to readQuestion, which gathers the text,
 * answers and category and passes them to interpret. A category question only sets m_category,
 * which every later question takes until the next one, and a document that is not well-formed ends
 * the stream with a Problem.
 */
#include "interchange/moodle_xml.h"

#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <deque>
#include <vector>

#include "interchange/content.h"
#include "interchange/html_text.h"
#include "interchange/texts.h"

namespace interchange {

namespace {

// Answer fractions are percentages, and 100 marks a fully right option.
constexpr double kFullFraction = 100;
// Fractions are written with many decimals ("33.33333"); a full one may come
// as 99.9999.
constexpr double kFractionSlack = 1e-3;

// Only this format is parsed as HTML; any other value, including a missing attribute, is taken as
// plain text.
const QString kHtmlFormat = QStringLiteral("html");
const QString kDataPrefix = QStringLiteral("data:");

struct EmbeddedFile {
    QString name;
    QByteArray bytes;
    bool bad = false;
};

// An element with a <text> and perhaps <file>s: a question's text, an answer.
struct TextPart {
    QString format;
    QString text;
    std::vector<EmbeddedFile> files;
    Position at;
};

struct Answer {
    double fraction = 0;
    TextPart part;
};

// A text part as plain text and the sources of its pictures.
HtmlText plainOf(const TextPart& part) {
    if (part.format == kHtmlFormat)
        return htmlToText(part.text);
    return {part.text.trimmed().toStdString(), {}};
}

class MoodleXmlReader final : public QuestionReader {
public:
    explicit MoodleXmlReader(const QString& path) : m_file(path) {}

    // Returns nullopt only when the queue is empty and reading is done, so items queued in the
    // final step, such as a well-formedness problem, are still delivered.
    std::optional<Item> next() override {
        while (m_items.empty() && !m_done)
            step();
        if (m_items.empty())
            return std::nullopt;
        Item item = std::move(m_items.front());
        m_items.pop_front();
        return item;
    }

    std::string encoding() const override { return m_encoding; }

private:
    void step();
    void readQuestion();
    TextPart readTextPart();
    void interpret(const QString& type, const TextPart& text, const std::vector<Answer>& answers,
                   const QString& categoryPath, Position at);
    bool pictureOf(const TextPart& text, const HtmlText& plain, Question& question);

    Position position() const {
        return {static_cast<int>(m_xml.lineNumber()), static_cast<int>(m_xml.columnNumber())};
    }
    Finding finding(Position at, std::string message) const {
        return {m_file.fileName().toStdString(), at, std::move(message)};
    }
    void problem(Position at, std::string message) {
        m_items.push_back(Problem{finding(at, std::move(message))});
    }
    void note(Position at, std::string message) {
        m_items.push_back(Note{finding(at, std::move(message))});
    }
    // Uses the reader's current position, which is where the parser stopped, and ends the stream.
    void wellFormedProblem() {
        problem(position(), text::fill(text::kNotWellFormed, {m_xml.errorString().toStdString()}));
        m_done = true;
    }

    QFile m_file;
    QXmlStreamReader m_xml;
    std::deque<Item> m_items;
    bool m_started = false;
    bool m_done = false;
    CategoryRef m_category;
    std::string m_encoding;
};

void MoodleXmlReader::step() {
    if (!m_started) {
        m_started = true;
        if (!m_file.open(QIODevice::ReadOnly)) {
            problem({}, text::fill(text::kCannotOpen, {m_file.errorString().toStdString()}));
            m_done = true;
            return;
        }
        m_xml.setDevice(&m_file);
        // Fails on an empty file or one that breaks before any element.
        if (!m_xml.readNextStartElement()) {
            wellFormedProblem();
            return;
        }
        const QString declared = m_xml.documentEncoding().toString();
        // With no declared encoding, the reader reports UTF-8.
        m_encoding = declared.isEmpty() ? std::string(text::kUtf8) : declared.toStdString();
        if (m_xml.name() != QLatin1String("quiz")) {
            problem(position(),
                    text::fill(text::kNotMoodleXml, {m_xml.name().toString().toStdString()}));
            m_done = true;
        }
        return;
    }
    // Each call handles one child of quiz; any element other than question is skipped along with
    // its whole subtree.
    if (m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("question"))
            readQuestion();
        else
            m_xml.skipCurrentElement();
        return;
    }
    // After </quiz>: what follows must still be well-formed.
    while (!m_xml.hasError() && !m_xml.atEnd())
        m_xml.readNext();
    if (m_xml.hasError())
        wellFormedProblem();
    m_done = true;
}

// Called with the reader on the element's start tag. Its format attribute and position come from
// that element, and its children are read up to the matching end tag.
TextPart MoodleXmlReader::readTextPart() {
    TextPart part;
    part.format = m_xml.attributes().value(QLatin1String("format")).toString();
    part.at = position();
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("text")) {
            // When there are several text children, the last one wins.
            part.text = m_xml.readElementText();
        } else if (m_xml.name() == QLatin1String("file")) {
            EmbeddedFile file;
            file.name = m_xml.attributes().value(QLatin1String("name")).toString();
            QByteArray data = m_xml.readElementText().toLatin1();
            // Base64 may be wrapped over lines: simplified turns each run of whitespace into one
            // space, and the spaces are then removed.
            data = data.simplified().replace(' ', QByteArray());
            auto decoded =
                QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
            // A bad file is only flagged here; it becomes a Problem only if the question's picture
            // refers to it.
            file.bad = !decoded;
            file.bytes = decoded.decoded;
            part.files.push_back(std::move(file));
        } else {
            m_xml.skipCurrentElement();
        }
    }
    return part;
}

void MoodleXmlReader::readQuestion() {
    const Position at = position();
    const QString type = m_xml.attributes().value(QLatin1String("type")).toString();
    TextPart text;
    std::vector<Answer> answers;
    QString categoryPath;
    while (m_xml.readNextStartElement()) {
        const QStringView name = m_xml.name();
        if (name == QLatin1String("questiontext")) {
            text = readTextPart();
        } else if (name == QLatin1String("answer")) {
            Answer answer;
            // A missing or unparsable fraction reads as 0, so the option counts as wrong.
            answer.fraction = m_xml.attributes().value(QLatin1String("fraction")).toDouble();
            answer.part = readTextPart();
            answers.push_back(std::move(answer));
        } else if (name == QLatin1String("category")) {
            categoryPath = readTextPart().text;
        } else {
            m_xml.skipCurrentElement();
        }
    }
    // On a parse error interpret is skipped; the next step's readNextStartElement fails and
    // reports it through wellFormedProblem.
    if (m_xml.hasError())
        return;  // the next step reports it
    interpret(type, text, answers, categoryPath, at);
}

// Returns true when there is no picture or it was found, and false after queuing a Problem, which
// drops the question. Only the first picture is used, and extra ones are only noted.
bool MoodleXmlReader::pictureOf(const TextPart& text, const HtmlText& plain, Question& question) {
    if (plain.pictures.empty())
        return true;
    if (plain.pictures.size() > 1)
        note(text.at, text::fill(text::kExtraPictures, {std::to_string(plain.pictures.size())}));
    const QString source = plain.pictures.front();
    PictureRef picture;
    picture.from = PictureRef::From::Embedded;
    picture.at = text.at;
    if (source.startsWith(QLatin1String(kPluginFilePrefix))) {
        // The rest of the source after the prefix is percent-decoded and must equal a file name in
        // the same text part: "a%20b.png" matches a file named "a b.png".
        const QString name = QUrl::fromPercentEncoding(
            source.mid(static_cast<qsizetype>(std::strlen(kPluginFilePrefix))).toUtf8());
        picture.name = name.toStdString();
        for (const EmbeddedFile& file : text.files) {
            if (file.name != name)
                continue;
            if (file.bad) {
                problem(text.at, text::fill(text::kBadBase64, {picture.name}));
                return false;
            }
            picture.bytes = file.bytes;
            question.picture = std::move(picture);
            return true;
        }
    } else if (source.startsWith(kDataPrefix)) {
        const qsizetype comma = source.indexOf(u',');
        // Everything before the comma (the media type and encoding) serves as the picture's name
        // in messages, and the base64 after the comma is the picture.
        picture.name = source.left(comma).toStdString();
        auto decoded = QByteArray::fromBase64Encoding(source.mid(comma + 1).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (comma < 0 || !decoded) {
            problem(text.at, text::fill(text::kBadBase64, {picture.name}));
            return false;
        }
        picture.bytes = decoded.decoded;
        question.picture = std::move(picture);
        return true;
    }
    // Reached for a source with neither prefix, and for a file reference with no file of that
    // name.
    problem(text.at, text::fill(text::kPictureNotInFile, {source.toStdString()}));
    return false;
}

void MoodleXmlReader::interpret(const QString& type, const TextPart& text,
                                const std::vector<Answer>& answers, const QString& categoryPath,
                                Position at) {
    if (type == QLatin1String("category")) {
        // An empty category name resets to no category, so later questions carry none.
        const std::string name = categoryOfPath(categoryPath.trimmed().toStdString());
        m_category = name.empty() ? CategoryRef{} : CategoryRef{CategoryRef::By::Name, 0, name};
        return;
    }
    const HtmlText plain = plainOf(text);
    Question question;
    question.at = at;
    question.stem = plain.text;
    question.category = m_category;
    const auto unsupported = [&](std::string_view kind) {
        m_items.push_back(Unsupported{std::string(kind), excerptOf(question.stem), at});
    };
    // Unsupported kinds are decided from the type alone, before the answers are looked at, so
    // these never produce a Problem.
    if (type == QLatin1String("essay"))
        return unsupported(text::kKindEssay);
    if (type == QLatin1String("matching") || type == QLatin1String("ddmatch"))
        return unsupported(text::kKindMatching);
    if (type == QLatin1String("numerical"))
        return unsupported(text::kKindNumerical);
    if (type == QLatin1String("shortanswer"))
        return unsupported(text::kKindShortAnswer);
    if (type == QLatin1String("description"))
        return unsupported(text::kKindDescription);
    if (type == QLatin1String("multichoiceset"))
        return unsupported(text::kKindSeveralRight);
    const bool trueFalse = type == QLatin1String("truefalse");
    if (!trueFalse && type != QLatin1String("multichoice"))
        return unsupported(text::fill(text::kKindOther, {type.toStdString()}));

    int full = 0;
    int partial = 0;
    std::vector<std::string> options;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const HtmlText option = plainOf(answers[i].part);
        if (!option.pictures.empty())
            note(answers[i].part.at, std::string(text::kOptionPicture));
        options.push_back(option.text);
        // Anything at 99.999 or above counts as full; the answer index is that option's position.
        if (answers[i].fraction >= kFullFraction - kFractionSlack) {
            ++full;
            question.answer = static_cast<int>(i);
        } else if (answers[i].fraction > 0) {
            ++partial;
        }
    }
    // Several rewarded options, or only partial credit, count as several-right: fractions 50 and
    // 50 give 2 partial and no full.
    if (full + partial > 1 || (full == 0 && partial > 0))
        return unsupported(text::kKindSeveralRight);
    if (full == 0) {
        problem(at, std::string(text::kNoRightOption));
        return;
    }
    if (trueFalse) {
        question.kind = Kind::TrueFalse;
        // The right option's text is turned into the true/false answer; text it cannot read as a
        // truth value is a Problem.
        const std::optional<int> right =
            statementAnswer(options.at(static_cast<std::size_t>(question.answer)));
        if (!right) {
            problem(at, text::fill(text::kTrueFalseAnswer,
                                   {options.at(static_cast<std::size_t>(question.answer))}));
            return;
        }
        question.answer = *right;
    } else {
        if (options.size() > static_cast<std::size_t>(kMostOptions))
            return unsupported(text::kKindManyOptions);
        if (options.size() < static_cast<std::size_t>(kFewestOptions)) {
            problem(at, std::string(text::kTooFewOptions));
            return;
        }
        question.kind = Kind::Choice;
        question.options = std::move(options);
    }
    // Checked only after the kind is decided, so an unsupported question with an empty stem is
    // still reported as unsupported.
    if (question.stem.empty()) {
        problem(at, std::string(text::kEmptyStem));
        return;
    }
    // The picture is checked last, so a picture problem appears only for a question that is
    // otherwise valid.
    if (!pictureOf(text, plain, question))
        return;
    m_items.push_back(std::move(question));
}

}  // namespace

std::unique_ptr<QuestionReader> openMoodleXmlReader(const QString& path) {
    return std::make_unique<MoodleXmlReader>(path);
}

}  // namespace interchange
