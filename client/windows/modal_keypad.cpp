/*
 * Routes keypad hotkeys to the client's open modal window: setKeys records which codes have a
 * registered hotkey, line and withKeyLine render those keys for a window's button count, and
 * takeHotkey hands a pressed role to the active modal widget.
 */
#include "client/windows/modal_keypad.h"

#include <QApplication>
#include <QWidget>
#include <optional>
#include <vector>

#include "client/windows/qt_text.h"
#include "platform/dialog_keys.h"
#include "platform/hotkeys.h"

namespace client {

void ModalKeypad::setKeys(std::span<const std::int16_t> codes, std::span<const int> ids) {
    // One slot per code, left empty where the hotkey has no identifier; codes beyond the end of
    // ids stay empty too.
    std::vector<std::optional<int>> registered(codes.size());
    for (std::size_t i = 0; i < codes.size() && i < ids.size(); ++i) {
        if (ids[i] != platform::Hotkeys::kNoHotkey)
            registered[i] = codes[i];
    }
    m_keys = dialogKeyCodes(registered);
}

QString ModalKeypad::line(int buttonCount) const {
    return qtText(keyLine(m_keys, buttonCount));
}

platform::Message ModalKeypad::withKeyLine(platform::Message message) const {
    message.keyLine = line(platform::buttonCount(message.buttons));
    return message;
}

bool ModalKeypad::takeHotkey(HotkeyRole role) const {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return false;
    const std::optional<platform::DialogKey> key = dialogKeyOf(role);
    auto* driven = dynamic_cast<platform::KeypadDriven*>(modal);
    if (key && driven != nullptr)
        driven->pressDialogKey(*key);
    // The key counts as taken even when nothing acted on it, so it never reaches the window
    // underneath.
    return true;
}

}  // namespace client
