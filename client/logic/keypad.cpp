/*
 * Maps hotkey roles to what their keys do in a modal window, and builds the hint line that names
 * those keys. dialogKeyCodes walks the registered codes in step with kHotkeyRoles and keeps the
 * code of each role that dialogKeyOf maps to a window key. keyLine then turns those codes into key
 * names followed by their actions, for a window with the given number of buttons.
 */
#include "client/logic/keypad.h"

#include "client/logic/texts.h"
#include "platform/key_names.h"

namespace client {

// Only three roles act in a window; the default branch returns nullopt for all the others.
std::optional<platform::DialogKey> dialogKeyOf(HotkeyRole role) {
    switch (role) {
        case HotkeyRole::Next:
            return platform::DialogKey::Confirm;
        case HotkeyRole::DontKnow:
            return platform::DialogKey::Cancel;
        case HotkeyRole::Previous:
            return platform::DialogKey::NextButton;
        default:
            return std::nullopt;
    }
}

DialogKeyCodes dialogKeyCodes(std::span<const std::optional<int>> registered) {
    DialogKeyCodes keys;
    // Stopping at the shorter of the two lengths means a short or long span never reads past
    // either array.
    for (std::size_t i = 0; i < registered.size() && i < kHotkeyRoles.size(); ++i) {
        const std::optional<platform::DialogKey> key = dialogKeyOf(kHotkeyRoles[i]);
        // A role without a window key, or without a registered code, leaves its field nullopt.
        if (!key || !registered[i])
            continue;
        switch (*key) {
            case platform::DialogKey::Confirm:
                keys.confirm = registered[i];
                break;
            case platform::DialogKey::Cancel:
                keys.cancel = registered[i];
                break;
            case platform::DialogKey::NextButton:
                keys.nextButton = registered[i];
                break;
        }
    }
    return keys;
}

std::string keyLine(const DialogKeyCodes& keys, int buttonCount) {
    std::string line;
    // Appends the key's name and then its action, after a separator if anything came before. A
    // missing code, or a code platform::keyName cannot name, adds nothing, so the line never names
    // a key it cannot show.
    auto add = [&line](std::optional<int> code, std::string_view action) {
        const std::string name = code ? platform::keyName(*code) : std::string();
        if (name.empty())
            return;
        if (!line.empty())
            line += text::kKeyLineSeparator;
        line += name;
        line += action;
    };
    // Confirm goes first, so whether it was added decides if the later pairs need a separator.
    add(keys.confirm, text::kKeyConfirms);
    // One button has nothing to cancel and nothing to choose.
    if (buttonCount > 1) {
        add(keys.cancel, text::kKeyCancels);
        add(keys.nextButton, text::kKeyNextButton);
    }
    return line;
}

}  // namespace client
