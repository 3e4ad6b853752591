// The keys of the candidate's aids (client/logic/aid_keys.h) on a window:
// its function keys while the window is active, its keypad keys as the
// platform's hotkeys.
#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <vector>

#include "client/logic/aid_keys.h"
#include "platform/hotkeys.h"

class QWidget;

namespace client {

class AidKeyBindings final : public QObject {
public:
    // Binds `keys` on `window` (their parent) and calls `act` for each press.
    // A keypad key that cannot be registered is left out. While one of the
    // program's modal windows is open no aid key acts: none opens a window,
    // but the window in front has the keys. `hotkeys` must outlive this.
    AidKeyBindings(QWidget& window, platform::Hotkeys& hotkeys, const std::vector<AidKey>& keys,
                   std::function<void(AidAction)> act);
    // Releases the keypad keys.
    ~AidKeyBindings() override;

private:
    void onHotkey(int id);
    void press(AidAction action);

    platform::Hotkeys& m_hotkeys;
    std::function<void(AidAction)> m_act;
    std::map<int, AidAction> m_keypad;  // by hotkey identifier
};

}  // namespace client
