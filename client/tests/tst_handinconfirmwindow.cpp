/*
 * Qt Test cases for the hand-in confirmation window: its fixed size and texts, the ConfirmChoice
 * that ask() returns for each way the window can be closed, and how a key line makes one of its
 * two buttons the default. The modal case shows the window over a visible owner and registers a
 * ModalWatcher callback that acts on it while ask() is waiting, so the test body only sees the
 * returned choice.
 */
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "client/logic/texts.h"
#include "client/tests/window_fixture.h"
#include "client/windows/hand_in_confirm_window.h"
#include "client/windows/qt_text.h"

using namespace client;
using namespace client::test;

// Lets ConfirmChoice serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(client::ConfirmChoice)

class TestHandInConfirmWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { closeTopLevelWindows(); }

    void showsTheFormTexts() {
        HandInConfirmWindow window;

        QCOMPARE(window.size(), QSize(406, 392));
        QVERIFY(window.windowTitle().isEmpty());
        QVERIFY(control<QGroupBox>(window, "分组框1"));
        QCOMPARE(control<QLabel>(window, "标签1")->text(), qtText(text::kConfirmHeading));
        QCOMPARE(control<QLabel>(window, "标签2")->text(), qtText(text::kConfirmSubheading));
        const QString instructions = control<QLabel>(window, "标签3")->text();
        QVERIFY(instructions.contains(QStringLiteral("\n1：点击【确认交卷】，将提交\n")));
        QVERIFY(!instructions.contains(QLatin1Char('\r')));
        QVERIFY(control<QLabel>(window, "标签4")->text().isEmpty());
        QCOMPARE(control<QPushButton>(window, "按钮1")->text(), qtText(text::kConfirmHandIn));
        QCOMPARE(control<QPushButton>(window, "按钮2")->text(), qtText(text::kConfirmContinue));
    }

    // Only 按钮1 may give HandIn: the close box, Escape and Enter all end in Closed, so no key press
    // or closing by itself counts as consent.
    void onlyTheHandInButtonHandsIn_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<ConfirmChoice>("choice");
        QTest::newRow("确认交卷 hands in") << "按钮1" << ConfirmChoice::HandIn;
        QTest::newRow("继续考试 continues") << "按钮2" << ConfirmChoice::Continue;
        QTest::newRow("the close box is no consent") << "close" << ConfirmChoice::Closed;
        QTest::newRow("Escape is no consent") << "escape" << ConfirmChoice::Closed;
        QTest::newRow("Enter presses nothing") << "enter" << ConfirmChoice::Closed;
    }
    void onlyTheHandInButtonHandsIn() {
        QFETCH(QString, how);
        QFETCH(ConfirmChoice, choice);
        QWidget owner;
        owner.show();
        HandInConfirmWindow window(&owner);
        bool acted = false;
        ModalWatcher modal;
        // The callback runs once the window is shown modally inside ask(); acted is checked
        // afterwards to prove it ran.
        modal.then<HandInConfirmWindow>([&](HandInConfirmWindow& shown) {
            acted = true;
            if (how == QStringLiteral("close")) {
                shown.close();
            } else if (how == QStringLiteral("escape")) {
                QTest::keyClick(&shown, Qt::Key_Escape);
            } else if (how == QStringLiteral("enter")) {
                QTest::keyClick(&shown, Qt::Key_Return);
                // Nothing closed it: let the close box end the wait.
                if (shown.isVisible())
                    shown.close();
            } else {
                // The remaining rows hold the object name of the button to click.
                control<QPushButton>(shown, how.toUtf8().constData())->click();
            }
        });

        // ask() returns only after the window has closed, and the window must then be hidden.
        QCOMPARE(window.ask(), choice);
        QVERIFY(acted);
        QVERIFY(!window.isVisible());
    }

    // Without a key line no button is default and NextButton is refused; setting one makes 按钮1
    // default and NextButton moves that to 按钮2, while clearing it hides 键位提示, drops both defaults
    // and refuses Confirm.
    void keyLineMarksTheChosenButton() {
        HandInConfirmWindow window;
        auto* handIn = control<QPushButton>(window, "按钮1");
        auto* goOn = control<QPushButton>(window, "按钮2");
        QVERIFY(!window.pressDialogKey(platform::DialogKey::NextButton));
        QVERIFY(!handIn->isDefault() && !goOn->isDefault());

        window.setKeyLine(QStringLiteral("回车键确认"));
        QCOMPARE(control<QLabel>(window, "键位提示")->text(), QStringLiteral("回车键确认"));
        QVERIFY(handIn->isDefault());
        QVERIFY(window.pressDialogKey(platform::DialogKey::NextButton));
        QVERIFY(goOn->isDefault() && !handIn->isDefault());

        window.setKeyLine({});
        QVERIFY(control<QLabel>(window, "键位提示")->isHidden());
        QVERIFY(!handIn->isDefault() && !goOn->isDefault());
        QVERIFY(!window.pressDialogKey(platform::DialogKey::Confirm));
    }
};

// Generates main for this test object; the moc include gives the class its meta-object code.
QTEST_MAIN(TestHandInConfirmWindow)
#include "tst_handinconfirmwindow.moc"
