// Translation of a key press as Qt reports it back into the Windows
// virtual-key code that the suite stores, for hotkeys caught inside the
// program where the desktop does not let it capture keys.
#pragma once

#include <QFlags>
#include <Qt>
#include <vector>

namespace platform {

// The codes a press of `key` with `modifiers` stands for, in order of
// preference; empty when the press is no hotkey: an unknown key, or Shift,
// Control, Alt or Meta held, since hotkeys have no modifier keys. The keypad
// modifier tells keypad keys from the main block, and a keypad key counts as
// its digit whatever the state of Num Lock, as on the desktop, so keypad 1
// with Num Lock off (End) is 97 and keypad 5 is 101 and then Clear (12).
std::vector<int> virtualKeysForQtKey(int key, Qt::KeyboardModifiers modifiers);

}  // namespace platform
