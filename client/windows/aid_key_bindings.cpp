/*
 * Turns each aid key into an action two ways: its function key as a shortcut scoped to the window,
 * and a nonzero keypad code as a platform hotkey whose identifier m_keypad maps to the action.
 * Both routes end in press, which ignores presses while a modal widget is active. The destructor
 * unregisters each identifier that was kept.
 */
#include "client/windows/aid_key_bindings.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

namespace client {

namespace {

// F1 among the virtual-key codes; the function keys follow it in order.
constexpr int kF1Code = 112;

}  // namespace

AidKeyBindings::AidKeyBindings(QWidget& window, platform::Hotkeys& hotkeys,
                               const std::vector<AidKey>& keys, std::function<void(AidAction)> act)
    : QObject(&window), m_hotkeys(hotkeys), m_act(std::move(act)) {
    for (const AidKey& key : keys) {
        // Function keys are consecutive in both codings, so keyboardCode 114 lands on Key_F1 + 2,
        // which is F3.
        auto* shortcut = new QShortcut(
            QKeySequence(static_cast<int>(Qt::Key_F1) + key.keyboardCode - kF1Code), &window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, action = key.action] { press(action); });
        if (key.keypadCode == 0)
            continue;
        const int id = m_hotkeys.registerHotkey(key.keypadCode);
        // A key whose registration failed never enters the map.
        if (id != platform::Hotkeys::kNoHotkey)
            m_keypad.emplace(id, key.action);
    }
    connect(&m_hotkeys, &platform::Hotkeys::activated, this, &AidKeyBindings::onHotkey);
}

AidKeyBindings::~AidKeyBindings() {
    for (const auto& [id, action] : m_keypad)
        m_hotkeys.unregisterHotkey(id);
}

void AidKeyBindings::onHotkey(int id) {
    const auto found = m_keypad.find(id);
    if (found != m_keypad.end())
        press(found->second);
}

void AidKeyBindings::press(AidAction action) {
    if (QApplication::activeModalWidget())
        return;
    m_act(action);
}

}  // namespace client
