// The keypad while one of the client's modal windows is open: the hotkeys
// answer that window instead of acting on the main window under it, and the
// window shows which keys do what.
#pragma once

#include <QString>
#include <cstdint>
#include <span>

#include "client/logic/keypad.h"
#include "platform/message_boxes.h"

namespace client {

class ModalKeypad {
public:
    // Which keys answer modal windows: the hotkeys of `codes` (sys_para
    // order) whose identifier in `ids` is not Hotkeys::kNoHotkey.
    void setKeys(std::span<const std::int16_t> codes, std::span<const int> ids);

    // The key line of a window with `buttonCount` buttons; empty while no key
    // answers it (the keypad switch off).
    QString line(int buttonCount) const;
    // `message` with the key line of its buttons.
    platform::Message withKeyLine(platform::Message message) const;

    // The hotkey of `role` was pressed. While a modal window is open the key
    // is taken (true): the window acts on it if it is KeypadDriven and the
    // role has a meaning there, and otherwise nothing happens. False, with
    // nothing done, when no modal window is open.
    bool takeHotkey(HotkeyRole role) const;

private:
    DialogKeyCodes m_keys;
};

}  // namespace client
