// Hotkeys where the desktop lets no program capture keys for itself (a
// Wayland session): the keys are caught inside the program instead, so they
// work while one of its windows has the keyboard and not otherwise.
#pragma once

#include <QObject>
#include <map>

#include "platform/hotkeys.h"

namespace platform {

// Watches every key press of the application through an event filter on it.
// A press of a registered key is taken away from the focused control (Enter
// does not also press the focused button) and notified instead. Needs a
// QGuiApplication created before it and outliving it.
class FocusHotkeys final : public Hotkeys {
    Q_OBJECT

public:
    explicit FocusHotkeys(QObject* parent = nullptr);
    ~FocusHotkeys() override;

    // Refuses only unknown codes and a key registered already; no other
    // program can hold a key here.
    int registerHotkey(int virtualKey) override;
    bool unregisterHotkey(int id) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int idForPress(int key, Qt::KeyboardModifiers modifiers) const;

    std::map<int, int> m_keys;  // virtual-key code by identifier
    int m_nextId = 1;
};

}  // namespace platform
