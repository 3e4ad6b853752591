// Hotkeys and Num Lock on an X11 desktop, through the X connection of the
// running QGuiApplication. On any other Qt platform (offscreen, Wayland) both
// stand aside: no hotkey is ever registered, Num Lock reads off and toggling
// does nothing; makeDesktopHotkeys() (real_platform.h) gives FocusHotkeys there.
#pragma once

#include <QAbstractNativeEventFilter>
#include <map>
#include <vector>

#include "platform/hotkeys.h"
#include "platform/num_lock.h"

namespace platform {

// Grabs each hotkey's keys on the root window, once for every combination of
// Num Lock and Caps Lock, so that the key is caught whatever the lock state.
// Needs a QGuiApplication created before it and outliving it; one per
// program, since X does not tell apart two grabs of the same program. Keys
// stay grabbed until unregistered or until this is destroyed.
class X11Hotkeys final : public Hotkeys, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit X11Hotkeys(QObject* parent = nullptr);
    ~X11Hotkeys() override;

    int registerHotkey(int virtualKey) override;
    bool unregisterHotkey(int id) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        int virtualKey;
        std::vector<unsigned char> keycodes;
    };

    bool isGrabbed(unsigned char keycode) const;
    void ungrab(const std::vector<unsigned char>& keycodes);

    std::map<int, Grab> m_grabs;  // by identifier
    int m_nextId = 1;
};

class X11NumLock final : public NumLock {
public:
    bool isOn() const override;
    void toggle() override;
};

}  // namespace platform
