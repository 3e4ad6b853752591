// Reading the question aloud: the text read for each kind of question, and
// when a reading starts and stops.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/logic/presentation.h"

namespace client {

// The text handed to speech for a question of `kind` whose 内容 is
// `content`: a choice question's stem and then its options, a true/false
// question's statement alone, without its "A、正确  B、错误" line (what
// questionText() shows). Each line becomes a sentence of its own, so that
// the voice pauses between the options; blank lines and the blanks around
// a line are dropped.
std::string spokenText(QuestionKind kind, std::string_view content);

// When the question on screen is read. The window reports what happens and
// carries out the step each report returns: first the stop, then the text
// to say. A reading asked for while a sound effect (an answer's right/wrong
// sound, a click) plays waits for the end of that sound, so that the effect
// is heard first.
class ReadingSequence {
public:
    struct Step {
        bool stop = false;
        std::optional<std::string> say{};

        bool operator==(const Step&) const = default;
    };

    // `on`: whether each question shown is read, the school's default.
    explicit ReadingSequence(bool on = false) : m_on(on) {}

    bool isOn() const { return m_on; }

    // A question newly on screen (a session starts, a move, the review) to be
    // read as `spoken`: stops the reading before; read when reading is on.
    Step questionShown(std::string spoken);
    // No question on screen any more.
    Step cleared();
    // A key press or an answer: stops the reading, also one still waiting
    // for its sound effect.
    Step interrupted();
    // The candidate's switch: off stops the reading; on reads the question
    // on screen.
    Step toggled();
    // Reads the question on screen again, whether reading is on or not.
    Step repeated();

    // The window started sound effect `sound`.
    void effectStarted(std::uint64_t sound);
    // Sound `sound` (any sound) ended by itself: a reading waiting for it starts.
    Step soundEnded(std::uint64_t sound);

private:
    // Reads the question on screen now, or once the effect has ended.
    Step read();

    bool m_on;
    std::string m_spoken;
    std::uint64_t m_effect = 0;  // the effect playing; 0 when none
    bool m_waiting = false;      // a reading waits for m_effect
};

}  // namespace client
