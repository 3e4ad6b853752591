// System-wide hotkeys: keys that reach the program whichever window has the
// keyboard, so that a numeric keypad can drive the exam client.
#pragma once

#include <QObject>

namespace platform {

// A hotkey is named by the Windows virtual-key code that the parameter table
// stores, and is registered without modifier keys. The codes every
// implementation understands:
//   96..105   numeric keypad 0..9      106 keypad *   107 keypad +
//   108       keypad separator         109 keypad -   110 keypad .   111 keypad /
//   13        Enter (the main key and the keypad's Enter alike)
//   112..135  F1..F24    48..57 digits 0..9    65..90 letters A..Z
//   8 Backspace, 9 Tab, 12 Clear (keypad 5 without Num Lock), 19 Pause,
//   27 Escape, 32 Space, 33 Page Up, 34 Page Down, 35 End, 36 Home,
//   37..40 Left, Up, Right, Down, 44 Print, 45 Insert, 46 Delete,
//   186 ;  187 =  188 ,  189 -  190 .  191 /  192 `  219 [  220 \  221 ]  222 '
// Modifier and lock keys (Shift, Ctrl, Alt, Caps Lock, Num Lock, ...) cannot
// be hotkeys. A hotkey works whatever the state of Num Lock and Caps Lock.
class Hotkeys : public QObject {
    Q_OBJECT

public:
    // The identifier no hotkey has; registerHotkey() returns it on refusal.
    static constexpr int kNoHotkey = 0;

    using QObject::QObject;

    // Captures the key `virtualKey` for the whole desktop and returns the
    // hotkey's identifier (never kNoHotkey, never reused). Returns kNoHotkey,
    // with nothing captured, when the code is unknown, the key is already a
    // hotkey of this program, another program holds it, or the platform has
    // no system-wide keys (a test run offscreen).
    virtual int registerHotkey(int virtualKey) = 0;

    // Releases the hotkey `id`. False when there is no such hotkey (already
    // released, refused, or kNoHotkey).
    virtual bool unregisterHotkey(int id) = 0;

signals:
    // A registered hotkey was pressed. Delivered through the event loop of the
    // user-interface thread, like a click, never from inside another handler.
    void activated(int id);
};

}  // namespace platform
