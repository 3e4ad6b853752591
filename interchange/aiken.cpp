/*
 * Reads Aiken text into questions, one line per readMore call, growing the single pending question
 * held in m_pending. Each line is classified as an answer line, an option line or a stem line.
 * Stem lines come first and options follow. An ANSWER line hands the pending question to finish,
 * which checks the option count and the answer letter before queueing it. Once a problem is
 * reported for a question it is marked broken, so its remaining lines are consumed silently and it
 * is never queued.
 */
#include "interchange/aiken.h"

#include <QRegularExpression>
#include <optional>

#include "interchange/content.h"
#include "interchange/text_reader.h"
#include "interchange/texts.h"

namespace interchange {

namespace {

// "A) text", "A. text", with or without blanks after the mark.
const QRegularExpression& optionPattern() {
    // Only capital letters mark options, so a line like "a) text" is read as a stem line.
    static const QRegularExpression pattern(QStringLiteral("^([A-Z])[.)]\\s*(.*)$"));
    return pattern;
}

const QRegularExpression& answerPattern() {
    // The colon may be ASCII or full-width. The captured text is the answer as written, and finish
    // checks it later with letterIndex.
    static const QRegularExpression pattern(QStringLiteral("^ANSWER\\s*[:：]\\s*(.*)$"));
    return pattern;
}

class AikenReader final : public detail::TextReader {
public:
    explicit AikenReader(const QString& path) : TextReader(path) {}

private:
    // The question being read: its stem lines, then its options.
    struct Pending {
        std::vector<std::string> stemLines;
        std::vector<std::string> options;
        Position at;
        // A problem was reported for it: its further lines are read past
        // without more reports.
        bool broken = false;
    };

    // One line at a time.
    bool readMore() override;
    void finish(Pending& pending, const std::string& answer, Position answerAt);

    // Empty between questions; at most one question is held at a time.
    std::optional<Pending> m_pending;
};

bool AikenReader::readMore() {
    std::string line;
    // At end of input, a question still waiting for its ANSWER line is reported once, at its first
    // stem line, unless it is already broken.
    if (!nextLine(line)) {
        if (m_pending && !m_pending->broken)
            problem(m_pending->at, std::string(text::kAikenNoAnswer));
        m_pending.reset();
        return false;
    }
    const std::string text = detail::trimmed(line);
    if (text.empty())
        return true;
    // The column is where the first non-blank character sits, so positions point at the text
    // rather than at leading indentation.
    const Position at{lineNumber(), detail::columnAt(line, line.find(text.front()))};
    const QString qtext = QString::fromStdString(text);

    if (const QRegularExpressionMatch answer = answerPattern().match(qtext); answer.hasMatch()) {
        if (!m_pending) {
            problem(at, std::string(text::kAikenAnswerWithoutQuestion));
            return true;
        }
        // The pending question is taken out first, so the next line starts afresh whether finish
        // succeeds or not.
        Pending pending = std::move(*m_pending);
        m_pending.reset();
        if (!pending.broken)
            finish(pending, answer.captured(1).trimmed().toStdString(), at);
        return true;
    }

    if (const QRegularExpressionMatch option = optionPattern().match(qtext); option.hasMatch()) {
        if (!m_pending) {
            problem(at, std::string(text::kAikenOptionWithoutStem));
            // Options with no stem open a broken question, so the rest of its options and its
            // answer line are swallowed without further reports.
            m_pending = Pending{{}, {}, at, true};
            return true;
        }
        // The expected letter follows from how many options are already held: after A and B it is
        // C, so a "D." line reports C expected and D found. The option is still kept, so later
        // lines stay attached to this question.
        const std::string expected = answerLetter(static_cast<int>(m_pending->options.size()));
        const std::string letter = option.captured(1).toStdString();
        if (letter != expected && !m_pending->broken) {
            problem(at, text::fill(text::kAikenLetterOrder, {expected, letter}));
            m_pending->broken = true;
        }
        m_pending->options.push_back(option.captured(2).trimmed().toStdString());
        return true;
    }

    // A plain line after options begins the next question: "Q1", "A. x", "B. y", "Q2" reports the
    // missing answer at Q1 and opens Q2. Before any option, plain lines just extend the stem.
    if (m_pending && !m_pending->options.empty()) {
        // A new question begins before the last one had its answer.
        if (!m_pending->broken)
            problem(m_pending->at, std::string(text::kAikenNoAnswer));
        m_pending.reset();
    }
    if (!m_pending)
        m_pending = Pending{{}, {}, at, false};
    m_pending->stemLines.push_back(text);
    return true;
}

void AikenReader::finish(Pending& pending, const std::string& answer, Position answerAt) {
    std::string stem;
    for (const std::string& line : pending.stemLines)
        stem += (stem.empty() ? "" : "\n") + line;
    // Too many options is queued as unsupported, with an excerpt of the stem, rather than reported
    // as a problem.
    if (pending.options.size() > static_cast<std::size_t>(kMostOptions)) {
        queue(Unsupported{std::string(text::kKindManyOptions), excerptOf(stem), pending.at});
        return;
    }
    if (pending.options.size() < static_cast<std::size_t>(kFewestOptions)) {
        problem(pending.at, std::string(text::kTooFewOptions));
        return;
    }
    const std::optional<int> letter = letterIndex(answer);
    // The answer letter must name a held option: with three options, "D" gives index 3 and is
    // refused.
    if (!letter || *letter >= static_cast<int>(pending.options.size())) {
        problem(answerAt, text::fill(text::kAnswerNotAnOption, {answer}));
        return;
    }
    Question question;
    question.stem = stem;
    question.at = pending.at;
    question.answer = *letter;
    // A true/false pair keeps no options; the answer stays the letter index within the pair.
    if (isTrueFalsePair(pending.options)) {
        question.kind = Kind::TrueFalse;
    } else {
        question.kind = Kind::Choice;
        question.options = std::move(pending.options);
    }
    queue(std::move(question));
}

}  // namespace

std::unique_ptr<QuestionReader> openAikenReader(const QString& path) {
    return std::make_unique<AikenReader>(path);
}

}  // namespace interchange
