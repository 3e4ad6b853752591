/*
 * Turns a question's shown text into the text handed to speech, and runs the state machine that
 * decides when the window stops and starts a reading. Each report returns a Step. read() defers a
 * reading while an effect plays by setting m_waiting, and soundEnded() for that same effect turns
 * the wait into the reading.
 */
#include "client/logic/reading.h"

#include "client/logic/texts.h"

namespace client {

namespace {

constexpr std::string_view kBlanks = " \t\r";

bool endsSentence(std::string_view line) {
    for (std::string_view mark : text::kSentenceEnds)
        if (line.ends_with(mark))
            return true;
    return false;
}

}  // namespace

std::string spokenText(QuestionKind kind, std::string_view content) {
    const std::string shown = questionText(kind, content);
    std::string spoken;
    std::string_view rest = shown;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t first = line.find_first_not_of(kBlanks);
        if (first == std::string_view::npos)
            continue;
        // Trims both ends; first is not npos here, so find_last_not_of also finds a character and
        // the length is at least one.
        line = line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
        spoken += line;
        // A line with no sentence end of its own gets a pause mark, so each option is read as a
        // separate sentence.
        if (!endsSentence(line))
            spoken += text::kSpokenPause;
    }
    return spoken;
}

ReadingSequence::Step ReadingSequence::questionShown(std::string spoken) {
    m_spoken = std::move(spoken);
    if (!m_on)
        return interrupted();
    return read();
}

ReadingSequence::Step ReadingSequence::cleared() {
    m_spoken.clear();
    return interrupted();
}

ReadingSequence::Step ReadingSequence::interrupted() {
    m_waiting = false;
    return {.stop = true};
}

ReadingSequence::Step ReadingSequence::toggled() {
    m_on = !m_on;
    return m_on ? read() : interrupted();
}

ReadingSequence::Step ReadingSequence::repeated() {
    return read();
}

void ReadingSequence::effectStarted(std::uint64_t sound) {
    m_effect = sound;
}

ReadingSequence::Step ReadingSequence::soundEnded(std::uint64_t sound) {
    // Sound id 0 means no effect, and a different id is some other sound, so neither releases a
    // waiting reading.
    if (sound == 0 || sound != m_effect)
        return {};
    m_effect = 0;
    if (!std::exchange(m_waiting, false) || m_spoken.empty())
        return {};
    return {.stop = true, .say = m_spoken};
}

ReadingSequence::Step ReadingSequence::read() {
    if (m_spoken.empty())
        return interrupted();
    if (m_effect != 0) {
        m_waiting = true;
        return {.stop = true};
    }
    return {.stop = true, .say = m_spoken};
}

}  // namespace client
