// The real message boxes and input box, answered while their exec() runs,
// as a user would.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "platform/dialog_keys.h"
#include "platform/qt_dialogs.h"
#include "testsupport/windows.h"

// Registers the enums and the key vector so QTest data columns can hold them and QFETCH can read
// them back.
Q_DECLARE_METATYPE(platform::Buttons)
Q_DECLARE_METATYPE(platform::Answer)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)
Q_DECLARE_METATYPE(std::vector<platform::DialogKey>)

namespace {

using testsupport::closeTopLevelWindows;
using testsupport::ModalWatcher;

// Stands for "no button: the user pressed Escape".
constexpr auto kEscape = QMessageBox::NoButton;

}  // namespace

// Each test arms a ModalWatcher before opening a dialog. Its then() callback receives the modal
// widget while show() or askInteger() is still blocked, acts on it as a user would, and the test
// then checks what the call returned.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // The name that a box without a title of its own is expected to show in its title bar.
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("考试系统")); }

    // Closes any leftover top-level windows after each test, so a dialog left open cannot be taken
    // for the next test's modal.
    void cleanup() { closeTopLevelWindows(); }

    void messageBoxAnswersThePressedButton_data() {
        using platform::Answer;
        using platform::Buttons;
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QMessageBox::StandardButton>("press");
        QTest::addColumn<Answer>("expected");

        // Each row gives the box's buttons, the button pressed (kEscape for the Escape key) and
        // the expected answer. Escape gives the negative answer of the box, or Ok where Ok is the
        // only button.
        QTest::newRow("OK on an OK box answers Ok") << Buttons::Ok << QMessageBox::Ok << Answer::Ok;
        QTest::newRow("Escape on an OK box answers Ok") << Buttons::Ok << kEscape << Answer::Ok;
        QTest::newRow("OK on an OK/Cancel box answers Ok")
            << Buttons::OkCancel << QMessageBox::Ok << Answer::Ok;
        QTest::newRow("Cancel on an OK/Cancel box answers Cancel")
            << Buttons::OkCancel << QMessageBox::Cancel << Answer::Cancel;
        QTest::newRow("Escape on an OK/Cancel box answers Cancel")
            << Buttons::OkCancel << kEscape << Answer::Cancel;
        QTest::newRow("Yes on a Yes/No box answers Yes")
            << Buttons::YesNo << QMessageBox::Yes << Answer::Yes;
        QTest::newRow("No on a Yes/No box answers No")
            << Buttons::YesNo << QMessageBox::No << Answer::No;
        QTest::newRow("Escape on a Yes/No box answers No")
            << Buttons::YesNo << kEscape << Answer::No;
    }

    void messageBoxAnswersThePressedButton() {
        QFETCH(platform::Buttons, buttons);
        QFETCH(QMessageBox::StandardButton, press);
        QFETCH(platform::Answer, expected);

        // Checked after show() returns, so a box that never opened fails the test instead of
        // passing on some default answer.
        bool acted = false;
        ModalWatcher modals;
        modals.then([&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            QVERIFY(box != nullptr);
            acted = true;
            if (press == kEscape) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                // Verified before clicking, so a box lacking the expected button fails the test
                // rather than dereferencing null.
                QVERIFY(box->button(press) != nullptr);
                box->button(press)->click();
            }
        });
        platform::QtMessageBoxes boxes;
        // Returns only after the callback above has pressed a button or Escape.
        const platform::Answer answer = boxes.show(nullptr, {.text = "?", .buttons = buttons});
        QVERIFY(acted);
        QCOMPARE(answer, expected);
    }

    void messageBoxShowsTextTitleIconAndChineseButtons() {
        QString text;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList labels;
        ModalWatcher modals;
        modals.then([&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            QVERIFY(box != nullptr);
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            // Every button's label is collected, so an extra button or an untranslated label shows
            // up in the comparison.
            for (QAbstractButton* button : box->buttons()) {
                labels << button->text();
            }
            box->button(QMessageBox::Yes)->click();
        });
        platform::QtMessageBoxes boxes;
        boxes.show(nullptr, {.text = "你想退出吗？",
                             .title = "提示",
                             .buttons = platform::Buttons::YesNo,
                             .icon = platform::Icon::Information});
        QCOMPARE(text, QStringLiteral("你想退出吗？"));
        QCOMPARE(title, QStringLiteral("提示"));
        QCOMPARE(icon, QMessageBox::Information);
        // Both lists are sorted, so only the set of labels is compared and not their order on
        // screen.
        labels.sort();
        QStringList expected{platform::kYesLabel, platform::kNoLabel};
        expected.sort();
        QCOMPARE(labels, expected);
    }

    void plainMessageBoxWithoutTitleShowsTheProgramName() {
        QString title;
        // Starts at something other than NoIcon, so the comparison below proves the box set NoIcon
        // itself.
        QMessageBox::Icon icon = QMessageBox::Information;
        ModalWatcher modals;
        modals.then([&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            QVERIFY(box != nullptr);
            title = box->windowTitle();
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        platform::QtMessageBoxes boxes;
        // Only the text is given, so the title must come from the display name set in initTestCase
        // and the box must have no icon.
        boxes.show(nullptr, {.text = "密码错误!"});
        QCOMPARE(title, QStringLiteral("考试系统"));
        QCOMPARE(icon, QMessageBox::NoIcon);
    }

    void keypadAnswersABoxThatNamesItsKeys_data() {
        using platform::Answer;
        using platform::Buttons;
        using enum platform::DialogKey;
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<std::vector<platform::DialogKey>>("keys");
        QTest::addColumn<Answer>("expected");

        // Keys are pressed in order. NextButton moves the default button, Confirm takes it, and
        // Cancel gives the negative answer. On Yes/No, one NextButton leads to No and a second
        // leads back to Yes.
        QTest::newRow("Confirm on an OK box answers Ok")
            << Buttons::Ok << std::vector{Confirm} << Answer::Ok;
        QTest::newRow("Confirm on an OK/Cancel box answers Ok")
            << Buttons::OkCancel << std::vector{Confirm} << Answer::Ok;
        QTest::newRow("Cancel on an OK/Cancel box answers Cancel")
            << Buttons::OkCancel << std::vector{Cancel} << Answer::Cancel;
        QTest::newRow("the next button confirmed on a Yes/No box answers No")
            << Buttons::YesNo << std::vector{NextButton, Confirm} << Answer::No;
        QTest::newRow("the choice comes round again to Yes")
            << Buttons::YesNo << std::vector{NextButton, NextButton, Confirm} << Answer::Yes;
        QTest::newRow("Cancel on a Yes/No box answers No")
            << Buttons::YesNo << std::vector{Cancel} << Answer::No;
    }

    void keypadAnswersABoxThatNamesItsKeys() {
        QFETCH(platform::Buttons, buttons);
        QFETCH(std::vector<platform::DialogKey>, keys);
        QFETCH(platform::Answer, expected);
        // Giving a key line is what makes the box accept keypad keys; the test also expects it as
        // the informative text.
        const QString keyLine = QStringLiteral("回车键确认，－键取消，＋键换按钮");

        QString shownLine;
        QString defaultButton;
        ModalWatcher modals;
        modals.then([&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            auto* keypad = dynamic_cast<platform::KeypadDriven*>(&modal);
            QVERIFY(box != nullptr && keypad != nullptr);
            shownLine = box->informativeText();
            for (platform::DialogKey key : keys) {
                // Confirm or Cancel closes the box, so later keys are skipped and defaultButton
                // keeps the last default seen while it was open.
                if (box->isVisible())
                    QVERIFY(keypad->pressDialogKey(key));
                if (box->isVisible())
                    defaultButton = box->defaultButton()->text();
            }
        });
        platform::QtMessageBoxes boxes;
        const platform::Answer answer =
            boxes.show(nullptr, {.text = "?", .buttons = buttons, .keyLine = keyLine});
        QCOMPARE(shownLine, keyLine);
        QCOMPARE(answer, expected);
        // The chosen button is the one drawn as the default.
        if (keys.size() > 1)
            QCOMPARE(defaultButton,
                     expected == platform::Answer::No ? platform::kNoLabel : platform::kYesLabel);
    }

    void boxWithoutAKeyLineTakesNoKeypadKey() {
        // Starts true, so only a refusal by both keys lets the check pass.
        bool tookKey = true;
        int buttonCount = 0;
        QString line;
        ModalWatcher modals;
        modals.then([&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            auto* keypad = dynamic_cast<platform::KeypadDriven*>(&modal);
            QVERIFY(box != nullptr && keypad != nullptr);
            // Both keys are refused without a key line, so the box is still open for the click on
            // Cancel below.
            tookKey = keypad->pressDialogKey(platform::DialogKey::Confirm) ||
                      keypad->pressDialogKey(platform::DialogKey::Cancel);
            line = box->informativeText();
            buttonCount = static_cast<int>(box->buttons().size());
            box->button(QMessageBox::Cancel)->click();
        });
        platform::QtMessageBoxes boxes;
        const platform::Answer answer =
            boxes.show(nullptr, {.text = "?", .buttons = platform::Buttons::OkCancel});
        QVERIFY(!tookKey);
        QVERIFY(line.isEmpty());
        // OK and Cancel only, matching Buttons::OkCancel.
        QCOMPARE(buttonCount, 2);
        QCOMPARE(answer, platform::Answer::Cancel);
    }

    void inputBoxGivesTheEnteredInteger_data() {
        QTest::addColumn<QString>("initialText");
        QTest::addColumn<int>("shownValue");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");

        // Columns are the initial text, the value the spin box should show, what is typed over a
        // full selection (empty types nothing), and the answer. Text that is not a number opens at
        // 0, and letters cannot be entered, so typing x9y yields 9.
        QTest::newRow("the initial text is confirmed unchanged") << "17" << 17 << "" << 17;
        QTest::newRow("a typed number replaces the initial text") << "17" << 17 << "-250" << -250;
        QTest::newRow("initial text that is not a number starts at 0") << "abc" << 0 << "" << 0;
        QTest::newRow("letters cannot be typed") << "5" << 5 << "x9y" << 9;
    }

    void inputBoxGivesTheEnteredInteger() {
        QFETCH(QString, initialText);
        QFETCH(int, shownValue);
        QFETCH(QString, typed);
        QFETCH(int, expected);

        int shown = -1;
        QString prompt;
        ModalWatcher modals;
        modals.then([&](QWidget& modal) {
            auto* spin = modal.findChild<QSpinBox*>();
            QVERIFY(spin != nullptr);
            shown = spin->value();
            prompt = modal.findChild<QLabel*>()->text();
            if (!typed.isEmpty()) {
                // Selecting everything first makes the typed text replace the shown value instead
                // of adding to it.
                spin->selectAll();
                QTest::keyClicks(spin, typed);
            }
            // Return accepts the box in every row, whether or not anything was typed.
            QTest::keyClick(spin, Qt::Key_Return);
        });
        platform::QtInputBox box;
        // An accepted box must give a value; a cancelled one gives nullopt, as the next test
        // checks.
        const std::optional<int> answer = box.askInteger(
            nullptr,
            {.title = "数据修改", .prompt = "请输入新修改后的数据：", .initialText = initialText});
        QCOMPARE(shown, shownValue);
        QCOMPARE(prompt, QStringLiteral("请输入新修改后的数据："));
        QVERIFY(answer.has_value());
        QCOMPARE(*answer, expected);
    }

    void cancelledInputBoxGivesNothing() {
        ModalWatcher modals;
        modals.then([](QWidget& modal) {
            auto* buttons = modal.findChild<QDialogButtonBox*>();
            QVERIFY(buttons != nullptr);
            QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
            // The Cancel button must carry the program's own label constant.
            QCOMPARE(cancel->text(), platform::kCancelLabel);
            cancel->click();
        });
        platform::QtInputBox box;
        // Cancelling gives nullopt even though an initial value was offered.
        QCOMPARE(box.askInteger(nullptr, {.initialText = "3"}), std::nullopt);
    }
};

// Creates the QApplication the widgets need and runs each private slot as a test, with its _data
// slot feeding the rows.
QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
