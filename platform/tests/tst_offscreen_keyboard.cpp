// Hotkeys and Num Lock where there is no X server, as in the offscreen window
// tests: the X11 ones refuse and Num Lock reads off, without a crash, and the
// hotkeys the desktop gets catch keys while a window of the program is active.
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "platform/focus_hotkeys.h"
#include "platform/real_platform.h"
#include "platform/x11_keyboard.h"

using platform::Hotkeys;

namespace {

// A window with a text field that has the keyboard and a default button,
// which would both take the keys if the hotkeys did not.
struct FocusedWindow {
    FocusedWindow() {
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        button = new QPushButton(QStringLiteral("OK"), &window);
        button->setDefault(true);
        layout->addWidget(edit);
        layout->addWidget(button);
        window.show();
        window.activateWindow();
        edit->setFocus();
    }

    QWidget window;
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
};

}  // namespace

class OffscreenKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void x11HotkeysAreRefused() {
        platform::X11Hotkeys hotkeys;
        QCOMPARE(hotkeys.registerHotkey(97), Hotkeys::kNoHotkey);
        QCOMPARE(hotkeys.registerHotkey(13), Hotkeys::kNoHotkey);
        QVERIFY(!hotkeys.unregisterHotkey(1));
        QVERIFY(!hotkeys.unregisterHotkey(Hotkeys::kNoHotkey));
    }

    void numLockIsOffAndStaysOff() {
        platform::X11NumLock numLock;
        QVERIFY(!numLock.isOn());
        numLock.toggle();
        QVERIFY(!numLock.isOn());
    }

    void desktopWithoutX11CatchesKeysInTheProgram() {
        const std::unique_ptr<Hotkeys> hotkeys = platform::makeDesktopHotkeys();
        QVERIFY(dynamic_cast<platform::FocusHotkeys*>(hotkeys.get()) != nullptr);
        QVERIFY(hotkeys->registerHotkey(97) != Hotkeys::kNoHotkey);
    }

    void pressedKeyNotifiesItsIdAndIsNotTyped_data() {
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

        const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
        QTest::newRow("keypad 1") << 97 << int(Qt::Key_1) << keypad;
        QTest::newRow("keypad 1 with Num Lock off") << 97 << int(Qt::Key_End) << keypad;
        QTest::newRow("keypad +") << 107 << int(Qt::Key_Plus) << keypad;
        QTest::newRow("keypad Enter for Enter") << 13 << int(Qt::Key_Enter) << keypad;
        QTest::newRow("main Enter for Enter, not the default button")
            << 13 << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::newRow("letter Q") << 81 << int(Qt::Key_Q) << Qt::KeyboardModifiers();
    }

    void pressedKeyNotifiesItsIdAndIsNotTyped() {
        QFETCH(int, virtualKey);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        FocusedWindow focused;
        QVERIFY(QTest::qWaitForWindowActive(&focused.window));
        QSignalSpy clicked(focused.button, &QPushButton::clicked);
        platform::FocusHotkeys hotkeys;
        QSignalSpy spy(&hotkeys, &Hotkeys::activated);
        // Another hotkey first, so that the identifier checked is not simply 1.
        const int other = hotkeys.registerHotkey(virtualKey == 98 ? 99 : 98);
        const int id = hotkeys.registerHotkey(virtualKey);
        QVERIFY(other != Hotkeys::kNoHotkey);
        QVERIFY(id != Hotkeys::kNoHotkey && id != other);

        QTest::keyClick(focused.edit, static_cast<Qt::Key>(key), modifiers);

        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), id);
        QVERIFY(focused.edit->text().isEmpty());
        QCOMPARE(clicked.count(), 0);
    }

    void keyOtherThanTheHotkeyIsTyped_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("typed");

        // Keypad 1 is registered: the digit 1 of the main block is another key.
        QTest::newRow("digit 1 of the main block")
            << int(Qt::Key_1) << Qt::KeyboardModifiers() << QStringLiteral("1");
        QTest::newRow("keypad 1 with Shift")
            << int(Qt::Key_1) << (Qt::KeypadModifier | Qt::ShiftModifier) << QStringLiteral("1");
    }

    void keyOtherThanTheHotkeyIsTyped() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, typed);
        FocusedWindow focused;
        QVERIFY(QTest::qWaitForWindowActive(&focused.window));
        platform::FocusHotkeys hotkeys;
        QSignalSpy spy(&hotkeys, &Hotkeys::activated);
        QVERIFY(hotkeys.registerHotkey(97) != Hotkeys::kNoHotkey);

        QTest::keyClick(focused.edit, static_cast<Qt::Key>(key), modifiers);

        QTRY_COMPARE(focused.edit->text(), typed);
        QCOMPARE(spy.count(), 0);
    }

    void registrationFollowsTheDesktopRules() {
        FocusedWindow focused;
        QVERIFY(QTest::qWaitForWindowActive(&focused.window));
        platform::FocusHotkeys hotkeys;
        QSignalSpy spy(&hotkeys, &Hotkeys::activated);
        QCOMPARE(hotkeys.registerHotkey(0), Hotkeys::kNoHotkey);
        QCOMPARE(hotkeys.registerHotkey(144), Hotkeys::kNoHotkey);  // Num Lock
        const int id = hotkeys.registerHotkey(97);
        QVERIFY(id != Hotkeys::kNoHotkey);
        QCOMPARE(hotkeys.registerHotkey(97), Hotkeys::kNoHotkey);

        QVERIFY(hotkeys.unregisterHotkey(id));
        QVERIFY(!hotkeys.unregisterHotkey(id));
        QTest::keyClick(focused.edit, Qt::Key_1, Qt::KeypadModifier);
        QTRY_COMPARE(focused.edit->text(), QStringLiteral("1"));
        QCOMPARE(spy.count(), 0);

        const int again = hotkeys.registerHotkey(97);
        QVERIFY(again != Hotkeys::kNoHotkey && again != id);
    }
};

QTEST_MAIN(OffscreenKeyboardTest)
#include "tst_offscreen_keyboard.moc"
