/*
 * Maps the three dialog keys onto a window's buttons: NextButton cycles the chosen index, Confirm
 * presses it, and Cancel presses the last button when there are at least two.
 */
#include "platform/dialog_keys.h"

#include "contract/expects.h"

namespace platform {

KeypadChoice::KeypadChoice(int count) : m_count(count) {
    EXPECTS(count >= 1);
}

std::optional<int> KeypadChoice::press(DialogKey key) {
    switch (key) {
        case DialogKey::Confirm:
            return m_chosen;
        case DialogKey::Cancel:
            if (m_count < 2)
                return std::nullopt;
            return m_count - 1;
        case DialogKey::NextButton:
            m_chosen = (m_chosen + 1) % m_count;
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace platform
