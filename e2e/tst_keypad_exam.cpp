// A whole mock exam and its review with the numeric keypad alone, as a
// candidate holding only the keypad sits it: the real exam client on the demo
// tables with the keypad switched on, signed in with the one click that
// signing in takes, then only key presses of the keypad, every window that
// comes up answered by them. What happened is read from outside: the windows
// seen, the paper table and the exit status.
#include <QGuiApplication>
#include <QTest>

#include "client/logic/texts.h"
#include "config/logic/system_parameters.h"
#include "e2e/desktop.h"
#include "store/record_store.h"
#include "store/tables.h"

// Last: the X headers define macros that clash with Qt.
#include <X11/keysym.h>

namespace {

namespace tables = store::tables;
namespace field = tables::field;

QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The candidate sign-in window's OK button (按钮1 in its frame), from the
// window's top left corner.
constexpr int kSignInOkX = 14 + 425 + 44;
constexpr int kSignInOkY = 133 + 257 + 28;

// The shipped keys: 下一题 on Enter, 上一题 on +, 交卷 on /.
constexpr unsigned kConfirm = XK_KP_Enter;

bool switchKeypadOn(const e2e::ProgramDir& dir) {
    store::RecordStore store(dir.path().toStdString());
    std::optional<config::SysParaContents> read = config::readSystemParameters(store);
    if (!read)
        return false;
    read->values.setKeypadOn(true);
    return config::writeSystemParameters(store, read->values).written;
}

}  // namespace

class TestKeypadExam : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!m_desktop.ready())
            QSKIP("Xvfb with XTest is not available (package xvfb)");
    }

    void wholeExamAndReviewFromTheKeypad() {
        e2e::ProgramDir dir;
        QVERIFY(dir.ready());
        QVERIFY(switchKeypadOn(dir));
        e2e::Program client(m_desktop, dir, QStringLiteral("examclient"));
        const auto signIn = m_desktop.waitForTitle(qtText(client::text::kSignInCaption));
        QVERIFY2(signIn, qPrintable(client.errors()));
        m_desktop.click(*signIn, kSignInOkX, kSignInOkY);
        const auto main = m_desktop.waitForWindow([](const e2e::Window& window) {
            return window.title.startsWith(qtText(client::text::kTitleToday));
        });
        QVERIFY2(main, qPrintable(client.errors()));
        QVERIFY(m_desktop.waitUntilGone(*signIn));

        // From here on the keypad only. Every window of the client is titled
        // with its name, but the report.
        const QString named = QStringLiteral("examclient");
        const QString report = qtText(client::text::kReportTitle);
        QVERIFY(answerWindow(XK_KP_5, named, {kConfirm}));  // 你想开始考试吗？
        press(XK_KP_4);                                     // question 1: d
        press(kConfirm);                                    // 下一题
        press(XK_KP_1);                                     // question 2: a
        press(XK_KP_Add);                                   // 上一题
        press(XK_KP_1);                                     // question 1 again: a
        press(XK_KP_Subtract);                              // 不会做: on to question 2
        press(XK_KP_Subtract);                              // and to question 3, left blank
        // The hand-in confirmation: 上一题 chooses 继续考试, and again
        // 确认交卷, which Enter presses.
        QVERIFY(answerWindow(XK_KP_Divide, named, {XK_KP_Add, XK_KP_Add, kConfirm}));
        QVERIFY(answerWindow(0, named, {kConfirm}));   // the result
        QVERIFY(answerWindow(0, report, {kConfirm}));  // 是: the review
        press(kConfirm);                               // 下一题 in the review
        // Only a practice or the review asks to quit at 交卷.
        QVERIFY(answerWindow(XK_KP_Divide, named, {kConfirm}));

        // Nothing needed a click, and nothing is left open but the main window.
        QVERIFY(client.running());
        QCOMPARE(m_desktop.clicks(), 1);
        const std::vector<e2e::Window> left = m_desktop.windows();
        QCOMPARE(left.size(), std::size_t{1});
        QCOMPARE(left.front().id, main->id);
        // The paper holds the answers as keyed: the last answer counts.
        store::RecordStore paper(dir.path().toStdString());
        QVERIFY(paper.openTable(tables::kExamPaper));
        QVERIFY(paper.recordCount() >= 3);
        const std::string expected[] = {"A", "A", ""};
        for (int number = 1; number <= 3; ++number) {
            QVERIFY(paper.goTo(number));
            QCOMPARE(paper.readText(field::kAnswer), expected[number - 1]);
        }
        paper.closeAllTables();

        m_desktop.close(*main);
        QCOMPARE(client.waitForExit(), std::optional<int>(0));
    }

private:
    // Presses `keysym` and gives the client the time to act on it: its
    // hotkeys come one by one through its event loop, in order.
    void press(unsigned keysym) {
        m_desktop.press(keysym);
        QTest::qWait(kSettleMs);
    }

    // Presses `opener` (none: 0), waits for the window titled `title` and
    // answers it with `keys`; true when they closed it.
    bool answerWindow(unsigned opener, const QString& title, const std::vector<unsigned>& keys) {
        if (opener != 0)
            m_desktop.press(opener);
        const auto window = m_desktop.waitForTitle(title);
        if (!window) {
            QStringList shown;
            for (const e2e::Window& other : m_desktop.windows())
                shown << other.title;
            qWarning("no window titled \"%s\" among \"%s\"", qPrintable(title),
                     qPrintable(shown.join(QStringLiteral("\", \""))));
            return false;
        }
        for (unsigned key : keys)
            press(key);
        return m_desktop.waitUntilGone(*window);
    }

    static constexpr int kSettleMs = 300;

    e2e::Desktop m_desktop;
};

int main(int argc, char* argv[]) {
    // The test itself draws the demo pictures offscreen; the client gets the
    // X server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    TestKeypadExam test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keypad_exam.moc"
