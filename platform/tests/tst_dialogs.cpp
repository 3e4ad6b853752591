// The real message boxes and input box, answered while their exec() runs,
// as a user would.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "platform/qt_dialogs.h"
#include "testsupport/windows.h"

Q_DECLARE_METATYPE(platform::Buttons)
Q_DECLARE_METATYPE(platform::Answer)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

using testsupport::closeTopLevelWindows;
using testsupport::ModalWatcher;

// Stands for "no button: the user pressed Escape".
constexpr auto kEscape = QMessageBox::NoButton;

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("考试系统")); }

    void cleanup() { closeTopLevelWindows(); }

    void messageBoxAnswersThePressedButton_data() {
        using platform::Answer;
        using platform::Buttons;
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QMessageBox::StandardButton>("press");
        QTest::addColumn<Answer>("expected");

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

        bool acted = false;
        ModalWatcher modals;
        modals.then([&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            QVERIFY(box != nullptr);
            acted = true;
            if (press == kEscape) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                QVERIFY(box->button(press) != nullptr);
                box->button(press)->click();
            }
        });
        platform::QtMessageBoxes boxes;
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
        labels.sort();
        QStringList expected{platform::kYesLabel, platform::kNoLabel};
        expected.sort();
        QCOMPARE(labels, expected);
    }

    void plainMessageBoxWithoutTitleShowsTheProgramName() {
        QString title;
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
        boxes.show(nullptr, {.text = "密码错误!"});
        QCOMPARE(title, QStringLiteral("考试系统"));
        QCOMPARE(icon, QMessageBox::NoIcon);
    }

    void inputBoxGivesTheEnteredInteger_data() {
        QTest::addColumn<QString>("initialText");
        QTest::addColumn<int>("shownValue");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");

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
                spin->selectAll();
                QTest::keyClicks(spin, typed);
            }
            QTest::keyClick(spin, Qt::Key_Return);
        });
        platform::QtInputBox box;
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
            QCOMPARE(cancel->text(), platform::kCancelLabel);
            cancel->click();
        });
        platform::QtInputBox box;
        QCOMPARE(box.askInteger(nullptr, {.initialText = "3"}), std::nullopt);
    }
};

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
