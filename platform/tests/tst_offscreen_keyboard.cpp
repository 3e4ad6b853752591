// Hotkeys and Num Lock where there is no X server, as in the offscreen window
// tests: registration is refused and Num Lock reads off, without a crash.
#include <QTest>

#include "platform/x11_keyboard.h"

class OffscreenKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void hotkeysAreRefused() {
        platform::X11Hotkeys hotkeys;
        QCOMPARE(hotkeys.registerHotkey(97), platform::Hotkeys::kNoHotkey);
        QCOMPARE(hotkeys.registerHotkey(13), platform::Hotkeys::kNoHotkey);
        QVERIFY(!hotkeys.unregisterHotkey(1));
        QVERIFY(!hotkeys.unregisterHotkey(platform::Hotkeys::kNoHotkey));
    }

    void numLockIsOffAndStaysOff() {
        platform::X11NumLock numLock;
        QVERIFY(!numLock.isOn());
        numLock.toggle();
        QVERIFY(!numLock.isOn());
    }
};

QTEST_MAIN(OffscreenKeyboardTest)
#include "tst_offscreen_keyboard.moc"
