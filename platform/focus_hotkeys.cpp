#include "platform/focus_hotkeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <algorithm>

#include "platform/qt_keys.h"
#include "platform/x11_keys.h"

namespace platform {

FocusHotkeys::FocusHotkeys(QObject* parent) : Hotkeys(parent) {
    if (qGuiApp != nullptr) {
        qGuiApp->installEventFilter(this);
    }
}

FocusHotkeys::~FocusHotkeys() {
    if (qGuiApp != nullptr) {
        qGuiApp->removeEventFilter(this);
    }
}

int FocusHotkeys::registerHotkey(int virtualKey) {
    // The key table of the desktop hotkeys decides which codes are keys at
    // all, so that a code works or fails alike on every desktop.
    if (keysymsForVirtualKey(virtualKey).empty()) {
        return kNoHotkey;
    }
    const bool alreadyRegistered =
        std::any_of(m_keys.begin(), m_keys.end(),
                    [&](const auto& entry) { return entry.second == virtualKey; });
    if (alreadyRegistered) {
        return kNoHotkey;
    }
    const int id = m_nextId++;
    m_keys.emplace(id, virtualKey);
    return id;
}

bool FocusHotkeys::unregisterHotkey(int id) {
    return m_keys.erase(id) == 1;
}

bool FocusHotkeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (m_keys.empty() || (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)) {
        return QObject::eventFilter(watched, event);
    }
    // Key events sent to a window that is not active do not come from the
    // keyboard the candidate holds.
    if (QGuiApplication::focusWindow() == nullptr) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const int id = idForPress(key->key(), key->modifiers());
    if (id == kNoHotkey) {
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::ShortcutOverride) {
        // Claimed, so that no shortcut of a window takes the key before
        // the press arrives here.
        event->accept();
        return true;
    }
    // Queued like the desktop hotkeys, so that a handler that opens a modal
    // window runs from the event loop and not inside the key delivery.
    QMetaObject::invokeMethod(
        this, [this, id] { emit activated(id); }, Qt::QueuedConnection);
    return true;
}

int FocusHotkeys::idForPress(int key, Qt::KeyboardModifiers modifiers) const {
    for (int virtualKey : virtualKeysForQtKey(key, modifiers)) {
        for (const auto& [id, registered] : m_keys) {
            if (registered == virtualKey) {
                return id;
            }
        }
    }
    return kNoHotkey;
}

}  // namespace platform
