/*
 * Qt Test cases for MainWindow, each built on SignedIn, a ClientFixture whose program directory
 * holds class C1 and a small bank and whose shared state is signed in to C1 and the car bank.
 * After start(), startSession writes a question table, opens it as the current table, sets the
 * mode in the shared state and calls resetAnswerControls, buildAnswerGrid and showQuestion in that
 * order. Tests then drive the window through its public methods, the fake hotkeys and clock, or
 * controls found by object name. They read back the shown texts, the current record in the store
 * and what the fakes recorded, across idle start-up, failures, parameters, answering, navigation,
 * the grid, toolbar gates and layout.
 */
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "client/logic/modes.h"
#include "client/logic/texts.h"
#include "client/tests/window_fixture.h"
#include "client/windows/main_window.h"
#include "client/windows/qt_text.h"
#include "config/logic/texts.h"
#include "platform/installation.h"

using namespace client;
using namespace client::test;
namespace field = store::tables::field;

namespace {

// Name of the table startSession writes and opens; idleIgnoresAnswersAndNavigation opens it again
// after resetToIdle.
constexpr std::string_view kSession = "session";

// A fixture signed in to class C1 whose start-up succeeds.
struct SignedIn : ClientFixture {
    // values become the parameter table and bank the C1 questions; ready records whether
    // makeProgramDir succeeded, and each test checks it first. programDir is /opt/examsuite, the
    // prefix of the expected sound paths and the directory the window must restore on exit.
    explicit SignedIn(const SysPara& values = {},
                      const std::vector<Question>& bank = {{.text = "q1"}, {.text = "q2"}}) {
        ready = makeProgramDir({"C1"}, bank, values);
        state.candidateClass = "C1";
        state.bankFile = std::string(store::tables::kCarBank);
        state.programDir = "/opt/examsuite";
    }
    bool ready = false;
};

// Makes `questions` the current session table, as a session start would.
bool startSession(SignedIn& fixture, MainWindow& window, const std::vector<Question>& questions,
                  SessionMode sessionMode) {
    // Fails if the bank cannot be written or opened; the mode goes into the shared state before
    // the three window calls run.
    if (!testsupport::makeBank(fixture.store(), kSession, questions) ||
        !fixture.store().openTable(kSession))
        return false;
    fixture.state.sessionMode = sessionMode;
    window.resetAnswerControls();
    window.buildAnswerGrid();
    window.showQuestion();
    return true;
}

// Empty when no cell exists at that row and column, as for row 1, column 1 of a 26-question grid.
std::optional<GridCellSeen> cell(MainWindow& window, int row, int column) {
    return gridCell(window, row, column);
}

// Tries QLabel, then QLineEdit, and falls back to QPlainTextEdit, so callers need not know which
// kind 标签3 or 编辑框2 is.
QString shown(MainWindow& window, const char* name) {
    if (auto* label = control<QLabel>(window, name))
        return label->text();
    if (auto* line = control<QLineEdit>(window, name))
        return line->text();
    return control<QPlainTextEdit>(window, name)->toPlainText();
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and each data row.
    void cleanup() { closeTopLevelWindows(); }

    void startsIdle() {
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        QVERIFY(window.startedUp());
        QCOMPARE(fixture.quits, 0);

        // While idle, every answer and navigation button, the slider and the grid are disabled.
        for (const char* name :
             {"按钮1", "按钮2", "按钮3", "按钮4", "超级按钮1", "超级按钮2", "按钮8"})
            QVERIFY2(!control<QPushButton>(window, name)->isEnabled(), name);
        QVERIFY(!control<QSlider>(window, "滑块条1")->isEnabled());
        QVERIFY(!control<QTableView>(window, "高级表格1")->isEnabled());
        // The grid has its 25 columns even with no session; 26 questions need a second row, as
        // gridAndSliderPickTheQuestion shows.
        QCOMPARE(control<QTableView>(window, "高级表格1")->model()->columnCount(), 25);
        // 标签3 shows the current question number and 标签5 the question count, both 0 while idle.
        QCOMPARE(shown(window, "标签3"), QStringLiteral("0"));
        QCOMPARE(shown(window, "标签5"), QStringLiteral("0"));
        QCOMPARE(shown(window, "标签8"), qtText(text::kIdleClock));
        QCOMPARE(shown(window, "标签10"), qtText(text::kIdleRate));
        QCOMPARE(control<QGroupBox>(window, "分组框6")->title(), qtText(text::kHallCaption));
        QCOMPARE(shown(window, "窗格0"), qtText(companyPane()));
        QCOMPARE(shown(window, "窗格2"), qtText(candidatePane(fixture.state)));
        // Only 时钟1 runs while idle; 时钟3 is the clock that answer() stops and navigation keeps
        // active.
        QVERIFY(control<QTimer>(window, "时钟1")->isActive());
        QVERIFY(!control<QTimer>(window, "时钟2")->isActive());
        QVERIFY(!control<QTimer>(window, "时钟3")->isActive());
        // The parameters were written from an empty SysPara, so the loaded school name must equal
        // the default one.
        QCOMPARE(fixture.state.parameters.schoolName, SysPara{}.schoolName);

        // The working copy holds the class's questions, numbered.
        QVERIFY(fixture.store().openTable(store::tables::kWorkingCopy));
        QCOMPARE(fixture.store().recordCount(), 2);
    }

    void candidateBoxShowsTheClassAndStationOnly_data() {
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<QString>("station");
        // From kc-pc07 the trailing digits give station 7, the leading zero dropped.
        QTest::newRow("a host name ending in digits numbers the station") << "kc-pc07"
                                                                          << "第7考台";
        QTest::newRow("a host name without digits leaves the station out") << "classroom"
                                                                           << "";
    }
    void candidateBoxShowsTheClassAndStationOnly() {
        QFETCH(QString, hostName);
        QFETCH(QString, station);
        SignedIn fixture;
        QVERIFY(fixture.ready);
        // A class text containing a space checks that it is shown whole.
        fixture.state.candidateClass = "A2 B2";
        fixture.state.hostName = hostName.toStdString();
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.show();

        auto* candidateBox = control<QGroupBox>(window, "分组框7");
        // Only visible labels with text count, so the box must show the class caption and the
        // class and nothing more.
        QStringList shownTexts;
        for (const QLabel* label : candidateBox->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                shownTexts << label->text();
        QCOMPARE(shownTexts, QStringList({qtText(text::kLicenceClassLabel), "A2 B2"}));
        QCOMPARE(shown(window, "标签22"), QStringLiteral("A2 B2"));
        // No photo frame waits for a photo the program never has.
        QVERIFY(!window.findChild<QLabel*>(QStringLiteral("图片框2")));

        auto* stationLine = control<QLabel>(window, "标签19");
        // 标签19 is visible only when the host name yields a station.
        QCOMPARE(stationLine->isVisible(), !station.isEmpty());
        if (!station.isEmpty())
            QCOMPARE(stationLine->text(), station);
    }

    void startupFailureIsReportedAndEndsTheClient_data() {
        QTest::addColumn<QString>("missingTable");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("informationIcon");
        // Each row removes one table; only the missing parameter table is reported with an
        // information icon.
        QTest::newRow("missing parameter table")
            << qtText(store::tables::kSysPara) << qtText(text::kOpenParametersFailed) << true;
        QTest::newRow("missing exam scheme")
            << qtText(store::tables::kExamScheme) << qtText(text::kOpenSchemeFailed) << false;
        QTest::newRow("missing question bank")
            << qtText(store::tables::kCarBank) << qtText(text::kOpenBankFailed) << false;
    }
    void startupFailureIsReportedAndEndsTheClient() {
        QFETCH(QString, missingTable);
        QFETCH(QString, message);
        QFETCH(bool, informationIcon);
        SignedIn fixture;
        QVERIFY(fixture.ready);
        QVERIFY(testsupport::removeTable(fixture.store(), missingTable.toStdString()));
        // start() receives the sign-in window; a failed start must hide it, quit once and show one
        // Ok box with the row's message.
        QWidget signIn;
        signIn.show();

        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start(&signIn);

        QVERIFY(!window.startedUp());
        QCOMPARE(fixture.quits, 1);
        QVERIFY(!signIn.isVisible());
        QCOMPARE(fixture.fake.messageBoxes.shown().size(), std::size_t{1});
        const platform::Message& shownBox = fixture.fake.messageBoxes.shown().front();
        QCOMPARE(shownBox.text, message);
        QCOMPARE(shownBox.icon == platform::Icon::Information, informationIcon);
        QCOMPARE(shownBox.buttons, platform::Buttons::Ok);
    }

    void parametersDecideHintAndKeypad_data() {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("keypad");
        QTest::addColumn<bool>("hintShown");
        QTest::addColumn<bool>("hotkeysOn");
        // In these rows only 否 hides the hint, and only keypad 0 registers keys and turns Num Lock
        // on.
        QTest::newRow("hint 否 hides the hint, keypad 0 registers") << "否"
                                                                    << "0" << false << true;
        QTest::newRow("empty hint shows it, keypad 1 registers nothing") << ""
                                                                         << "1" << true << false;
        QTest::newRow("hint 是 shows it, empty keypad registers nothing") << "是"
                                                                          << "" << true << false;
    }
    void parametersDecideHintAndKeypad() {
        QFETCH(QString, hint);
        QFETCH(QString, keypad);
        QFETCH(bool, hintShown);
        QFETCH(bool, hotkeysOn);
        SignedIn fixture({.hint = hint.toStdString(), .keypad = keypad.toStdString()});
        QVERIFY(fixture.ready);
        // The working directory is moved elsewhere so the test can see the window put it back to
        // programDir.
        fixture.fake.directories.setWorkingDir(QStringLiteral("/somewhere/else"));
        {
            // The inner scope destroys the window before the checks after it.
            MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
            window.start();
            window.show();
            QVERIFY(window.startedUp());
            QCOMPARE(control<QLabel>(window, "标签11")->isVisible(), hintShown);
            // The eleven of sys_para, then the aids' keypad keys.
            std::vector<int> registered;
            // Expected order: the default hotkey codes, then the keypad code of each aid key, with
            // aidKeys given those codes narrowed to int16.
            if (hotkeysOn) {
                registered = store::tables::defaultHotkeyCodes();
                const std::vector<int>& codes = registered;
                const std::vector<std::int16_t> shipped(codes.begin(), codes.end());
                for (const AidKey& key : aidKeys(true, shipped))
                    registered.push_back(key.keypadCode);
            }
            QCOMPARE(fixture.fake.hotkeys.registeredKeys(), registered);
            QCOMPARE(fixture.fake.numLock.isOn(), hotkeysOn);
            // Num Lock is toggled exactly once when the keypad is on and never when it is off.
            QCOMPARE(fixture.fake.numLock.toggles(), hotkeysOn ? 1 : 0);
            // Switching Num Lock on when the window did not checks that destruction turns it off
            // anyway.
            if (!hotkeysOn)
                fixture.fake.numLock.setOn(true);
        }
        // Gone: Num Lock off, no key captured, back in the program directory.
        QVERIFY(!fixture.fake.numLock.isOn());
        QVERIFY(fixture.fake.hotkeys.registeredKeys().empty());
        QCOMPARE(fixture.fake.directories.workingDir(), QStringLiteral("/opt/examsuite"));
    }

    void keypadDrivesAnswersAndNavigation() {
        SignedIn fixture({.keypad = "0"});
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        QVERIFY(startSession(fixture, window, {{.correct = "C"}, {.correct = "A"}},
                             SessionMode::Sequential));
        // After the skip the counter reads 2, so the hint that follows is for question 2, whose
        // correct answer is A.
        const std::vector<int>& codes = store::tables::defaultHotkeyCodes();

        QVERIFY(fixture.fake.hotkeys.pressKey(codes[2]));  // c
        QCOMPARE(fixture.store().readText(field::kAnswer), std::string("C"));
        QVERIFY(fixture.fake.hotkeys.pressKey(codes[8]));  // 不会做
        QCOMPARE(shown(window, "标签3"), QStringLiteral("2"));
        QVERIFY(fixture.fake.hotkeys.pressKey(codes[9]));  // 帮助
        QCOMPARE(shown(window, "标签11"), qtText(hintText("A")));
        QVERIFY(fixture.fake.hotkeys.pressKey(codes[6]));  // 上一题
        QCOMPARE(shown(window, "标签3"), QStringLiteral("1"));
    }

    void titleClockShowsDateWeekdayAndTime() {
        SignedIn fixture;
        QVERIFY(fixture.ready);
        // The date reads in Chinese whatever the process locale.
        const QLocale before;
        QLocale::setDefault(QLocale::c());
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        fixture.fake.clock.set(QDateTime(QDate(2024, 3, 10), QTime(9, 5, 3)));  // a Sunday

        window.onTitleClockTick();
        // Restored straight after the tick so the tests that follow keep the process's own locale.
        QLocale::setDefault(before);

        // The fake clock's year, month and day are joined with 年, 月 and 日, followed by 星期 and the
        // weekday and then the time with zero-padded fields and full-width colons, all after the
        // kTitleToday prefix.
        QCOMPARE(window.windowTitle(),
                 qtText(text::kTitleToday) + QStringLiteral("2024年3月10日 星期日 09：05：03"));
    }

    void showQuestionPresentsTheRecord_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("correct");
        QTest::addColumn<int>("sessionMode");
        QTest::addColumn<QString>("answerLine");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("cellText");
        // Type 0 is true/false (A shown as √, B as ×) and type 1 a choice; modes 1 and 2 are
        // practice, 4 the exam and 9 the review. In the exam a wrong answer keeps the cell yellow
        // with no verdict or hint; elsewhere an answered cell turns blue or red and the hint names
        // the correct answer.
        const QColor white(Qt::white), yellow(255, 255, 0), blue(0, 0, 255), red(255, 0, 0);
        // kCellLabelGap joins the question number and the chosen answer in a cell, giving 1, the
        // gap, then B.
        const QString gap = qtText(text::kCellLabelGap);
        QTest::newRow("unanswered choice in practice") << 1 << ""
                                                       << "B" << 1 << "您选择的答案：　"
                                                       << "" << white << "1";
        QTest::newRow("right choice in practice turns blue")
            << 1 << "B"
            << "B" << 1 << "您选择的答案：B  正确"
            << "正确答案：B" << blue << "1" + gap + "B";
        QTest::newRow("wrong true/false in practice turns red")
            << 0 << "A"
            << "B" << 2 << "您选择的答案：√  错误"
            << "正确答案：×" << red << "1" + gap + "√";
        QTest::newRow("wrong answer in the exam stays yellow and hidden")
            << 1 << "C"
            << "B" << 4 << "您选择的答案：　C"
            << "" << yellow << "1" + gap + "C";
        QTest::newRow("true/false in review shows the verdict")
            << 0 << "B"
            << "B" << 9 << "您选择的答案：×  正确"
            << "正确答案：×" << blue << "1" + gap + "×";
    }
    void showQuestionPresentsTheRecord() {
        QFETCH(int, type);
        QFETCH(QString, answer);
        QFETCH(QString, correct);
        QFETCH(int, sessionMode);
        QFETCH(QString, answerLine);
        QFETCH(QString, hint);
        QFETCH(QColor, colour);
        QFETCH(QString, cellText);
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.show();

        // The second, empty question makes the count 2.
        QVERIFY(startSession(fixture, window,
                             {{.type = type,
                               .text = "Is it so? A right B wrong",
                               .answer = answer.toStdString(),
                               .correct = correct.toStdString()},
                              {}},
                             static_cast<SessionMode>(sessionMode)));

        QCOMPARE(shown(window, "编辑框2"), answerLine);
        QCOMPARE(shown(window, "标签11"), hint);
        QCOMPARE(shown(window, "标签3"), QStringLiteral("1"));
        QCOMPARE(shown(window, "标签5"), QStringLiteral("2"));
        // A true/false question's text is cut where its options begin, so "Is it so? A right B
        // wrong" shows as "Is it so? ".
        QCOMPARE(shown(window, "编辑框3"), type == 0 ? QStringLiteral("Is it so? ")
                                                     : QStringLiteral("Is it so? A right B wrong"));
        // True/false hides 按钮1, and 按钮2 then carries kMarkRight in place of kButtonB.
        QCOMPARE(control<QPushButton>(window, "按钮1")->isVisible(), type != 0);
        QCOMPARE(control<QPushButton>(window, "按钮2")->text(),
                 qtText(type == 0 ? text::kMarkRight : text::kButtonB));
        const std::optional<GridCellSeen> first = cell(window, 0, 0);
        QVERIFY(first);
        QCOMPARE(first->text(), cellText);
        // A cell without a brush counts as white.
        QCOMPARE(first->background().style() == Qt::NoBrush ? QColor(Qt::white)
                                                            : first->background().color(),
                 colour);
        // The current question's cell is bold and its neighbour is not.
        QVERIFY(first->font().bold());
        QVERIFY(!cell(window, 0, 1)->font().bold());
    }

    void rateCountsRightAmongAnswered() {
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        QVERIFY(startSession(fixture, window,
                             {{.answer = "A"}, {.answer = "A"}, {.answer = "B"}, {}},
                             SessionMode::Sequential));
        // Three of the four are answered and two of those count as right, so 2/3 shows as 67%; the
        // unanswered fourth stays out of the rate.
        QCOMPARE(shown(window, "标签10"), QStringLiteral("67%"));
    }

    void pictureShowsOnlyARealImage() {
        const QByteArray png = testsupport::pngOf(QSize(8, 6), Qt::green);
        QVERIFY(!png.isEmpty());
        const store::Bytes pngBytes(png.begin(), png.end());
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.show();
        QVERIFY(startSession(fixture, window,
                             {{.picture = pngBytes}, {.picture = store::Bytes{'n', 'o', 't'}}},
                             SessionMode::Sequential));
        auto* picture = control<QLabel>(window, "图片框1");
        // Drawn larger, in its own shape.
        const QSize drawn = picture->pixmap().size();
        QVERIFY(drawn.width() > 8);
        // An 8x6 image drawn w by h keeps its shape when w*6 and h*8 differ by less than 8; 80x60
        // gives 480 and 480.
        QVERIFY(qAbs(drawn.width() * 6 - drawn.height() * 8) < 8);

        // The second question's bytes "not" are no image, so the label is left without a pixmap.
        window.nextQuestion();

        QVERIFY(picture->pixmap().isNull());
    }

    void answerStoresLetterKnownAndSound_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("sessionMode");
        QTest::addColumn<int>("secondsSpent");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("known");
        QTest::addColumn<QString>("sound");
        // True/false maps button 2 (√) to A and 3 (×) to B, a choice maps 1 to A and 2 to B, and
        // button 4 stores D even on true/false. Known is 1 only for a right answer inside
        // familiarSeconds (10): 3 seconds qualifies, 10 does not. Practice plays yes.wav or
        // no.wav, the exam (4) yn.wav.
        QTest::newRow("√ stores A, right and quick is known")
            << 0 << 2 << 1 << 3 << "A" << 1 << "/opt/examsuite/wav/yes.wav";
        QTest::newRow("× stores B, wrong")
            << 0 << 3 << 1 << 3 << "B" << 0 << "/opt/examsuite/wav/no.wav";
        QTest::newRow("hidden Ｄ on true/false stores D")
            << 0 << 4 << 1 << 0 << "D" << 0 << "/opt/examsuite/wav/no.wav";
        QTest::newRow("choice Ｂ stores B")
            << 1 << 2 << 2 << 0 << "B" << 0 << "/opt/examsuite/wav/no.wav";
        QTest::newRow("right after the familiar time is not known")
            << 1 << 1 << 1 << 10 << "A" << 0 << "/opt/examsuite/wav/yes.wav";
        QTest::newRow("exam answers sound neutral")
            << 1 << 1 << 4 << 0 << "A" << 1 << "/opt/examsuite/wav/yn.wav";
    }
    void answerStoresLetterKnownAndSound() {
        QFETCH(int, type);
        QFETCH(int, button);
        QFETCH(int, sessionMode);
        QFETCH(int, secondsSpent);
        QFETCH(QString, letter);
        QFETCH(int, known);
        QFETCH(QString, sound);
        SignedIn fixture({.familiarSeconds = 10});
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        QVERIFY(startSession(fixture, window, {{.type = type, .correct = "A"}, {}},
                             static_cast<SessionMode>(sessionMode)));
        // questionSeconds is the time already spent on the question, and 时钟3 is started so
        // answer() can be seen to stop it.
        fixture.state.questionSeconds = static_cast<std::int16_t>(secondsSpent);
        control<QTimer>(window, "时钟3")->start();

        window.answer(static_cast<AnswerButton>(button));

        QCOMPARE(QString::fromStdString(fixture.store().readText(field::kAnswer)), letter);
        QCOMPARE(fixture.store().readInt16(field::kKnown), known);
        QCOMPARE(fixture.fake.sound.played(), std::vector<QString>{sound});
        QVERIFY(!control<QTimer>(window, "时钟3")->isActive());
        // Without 自动跳题 the question stays.
        QTest::qWait(kAutoAdvanceDelayMs + 50);
        QCOMPARE(shown(window, "标签3"), QStringLiteral("1"));
    }

    void answerMovesOnAfterADelayWhenAsked() {
        // 是 for autoNext turns on the delayed move after an answer.
        SignedIn fixture({.autoNext = "是"});
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        QVERIFY(startSession(fixture, window, {{}, {}}, SessionMode::Sequential));

        control<QPushButton>(window, "按钮1")->click();
        // The move waits; the window stays responsive meanwhile.
        QCOMPARE(shown(window, "标签3"), QStringLiteral("1"));
        // QTRY_COMPARE polls with the event loop running until the move after kAutoAdvanceDelayMs
        // has shown question 2.
        QTRY_COMPARE(shown(window, "标签3"), QStringLiteral("2"));
        QCOMPARE(control<QSlider>(window, "滑块条1")->value(), 2);

        // On the last question the move shows the last question again.
        control<QPushButton>(window, "按钮1")->click();
        QTest::qWait(kAutoAdvanceDelayMs + 100);
        QCOMPARE(shown(window, "标签3"), QStringLiteral("2"));
    }

    void navigationStopsAtBothEnds() {
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        QVERIFY(startSession(fixture, window, {{}, {}, {}}, SessionMode::Random));
        auto* questionClock = control<QTimer>(window, "时钟3");

        // Previous on the first question stays there and plays di.wav.
        control<QPushButton>(window, "超级按钮1")->click();
        QCOMPARE(shown(window, "标签3"), QStringLiteral("1"));
        QCOMPARE(fixture.fake.sound.played(),
                 std::vector<QString>{QStringLiteral("/opt/examsuite/wav/di.wav")});

        // Two Next clicks reach question 3 of 3; the third leaves the number at 3 yet zeroes
        // questionSeconds and keeps 时钟3 active.
        control<QPushButton>(window, "超级按钮2")->click();
        control<QPushButton>(window, "超级按钮2")->click();
        fixture.state.questionSeconds = 7;
        control<QPushButton>(window, "超级按钮2")->click();
        QCOMPARE(shown(window, "标签3"), QStringLiteral("3"));
        QCOMPARE(control<QSlider>(window, "滑块条1")->value(), 3);
        QCOMPARE(fixture.state.questionSeconds, 0);
        QVERIFY(questionClock->isActive());

        // Going back keeps the seconds counted.
        fixture.state.questionSeconds = 4;
        control<QPushButton>(window, "超级按钮1")->click();
        QCOMPARE(shown(window, "标签3"), QStringLiteral("2"));
        QCOMPARE(fixture.state.questionSeconds, 4);
    }

    void gridAndSliderPickTheQuestion() {
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        // 26 questions at 25 a row: row 0 holds 1 to 25, row 1 only 26, so cell (1, 1) does not
        // exist.
        std::vector<Question> questions(26);
        for (int i = 0; i < 26; ++i)
            questions[static_cast<std::size_t>(i)].text = "q" + std::to_string(i + 1);
        QVERIFY(startSession(fixture, window, questions, SessionMode::Sequential));
        auto* grid = control<QTableView>(window, "高级表格1");
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(cell(window, 1, 0)->text(), QStringLiteral("26"));
        QVERIFY(!cell(window, 1, 1));

        // Cell (1, 0) is question 1*25 + 0 + 1 = 26, and the slider follows to 26.
        window.onGridCellClicked(1, 0);
        QCOMPARE(shown(window, "编辑框3"), QStringLiteral("q26"));
        QCOMPARE(control<QSlider>(window, "滑块条1")->value(), 26);

        // Slider value 5 shows q5 and moves the grid's current cell to row 0, column 4.
        control<QSlider>(window, "滑块条1")->setValue(5);
        QCOMPARE(shown(window, "编辑框3"), QStringLiteral("q5"));
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(grid->currentIndex().column(), 4);

        // A cell beyond the last question goes to the first.
        window.onGridCellClicked(1, 3);
        QCOMPARE(shown(window, "编辑框3"), QStringLiteral("q1"));
    }

    void idleIgnoresAnswersAndNavigation() {
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        QVERIFY(startSession(fixture, window, {{}, {}}, SessionMode::Sequential));
        // resetToIdle sets the mode to Idle; the session table is opened again so the later read
        // of kAnswer comes from it.
        window.resetToIdle();
        QCOMPARE(fixture.state.sessionMode, SessionMode::Idle);
        QVERIFY(fixture.store().openTable(kSession));

        // Every call below is made while idle and must leave no sound, no stored answer, counter
        // 0, an empty grid and 按钮8 disabled.
        window.answer(AnswerButton::A);
        window.nextQuestion();
        window.previousQuestion();
        window.onSliderMoved(2);

        QVERIFY(fixture.fake.sound.played().empty());
        QCOMPARE(fixture.store().readText(field::kAnswer), std::string());
        QCOMPARE(shown(window, "标签3"), QStringLiteral("0"));
        QCOMPARE(control<QTableView>(window, "高级表格1")->model()->rowCount(), 0);
        QVERIFY(!control<QPushButton>(window, "按钮8")->isEnabled());
    }

    void toolbarGatesAndTools_data() {
        QTest::addColumn<int>("sessionMode");
        QTest::addColumn<bool>("mayChange");
        // The boxes shown for the settings, the scheme and the editor, in order.
        QTest::addColumn<QStringList>("refusals");
        const QString busy = qtText(text::kBusy);
        // Review (9) and practice (1) refuse the settings and the scheme with kBusy yet still
        // start the bank editor; without the right to change school tables all three are refused,
        // each with its own subject.
        QTest::newRow("idle lets the settings through") << 0 << true << QStringList();
        QTest::newRow("review refuses the settings") << 9 << true << QStringList{busy, busy};
        QTest::newRow("practice refuses the settings") << 1 << true << QStringList{busy, busy};
        QTest::newRow("an account outside the administrators' group is refused all three")
            << 0 << false
            << QStringList{qtText(platform::noRightToChange(platform::kSettingsSubject)),
                           qtText(platform::noRightToChange(platform::kSchemeSubject)),
                           qtText(platform::noRightToChange(platform::kBanksSubject))};
    }
    void toolbarGatesAndTools() {
        QFETCH(int, sessionMode);
        QFETCH(bool, mayChange);
        QFETCH(QStringList, refusals);
        SignedIn fixture;
        QVERIFY(fixture.ready);
        platform::Installation installed;
        installed.layout = platform::Layout::Installed;
        installed.mayChangeSchoolTables = false;
        // The installed layout without mayChangeSchoolTables applies only to the row whose
        // mayChange is false.
        if (!mayChange)
            fixture.fake.directories.setInstallation(installed);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.show();
        fixture.state.sessionMode = static_cast<SessionMode>(sessionMode);
        auto* toolbar = control<QToolBar>(window, "工具条1");
        auto action = [&](std::string_view caption) {
            return toolbar->findChild<QAction*>(qtText(caption));
        };
        QCOMPARE(action(text::kSequentialCaption)->toolTip(), qtText(text::kSequentialTip));
        QVERIFY(!action(text::kQuitCaption)->icon().isNull());

        // Let through, each opens its window modally; it is closed at once.
        QVERIFY(fixture.store().createTable(store::tables::kCategories,
                                            store::tables::categoryLayout()));
        QVERIFY(fixture.store().openTable(store::tables::kCategories));
        QVERIFY(fixture.store().appendRecord({"category one", 1}));
        fixture.store().closeAllTables();
        QStringList opened;
        {
            // seen() gives the titles of the windows it met, in the order they opened.
            ModalWatcher closeWhatOpened;
            action(text::kSettingsCaption)->trigger();
            action(text::kSchemeCaption)->trigger();
            opened = closeWhatOpened.seen();
        }
        QCOMPARE(opened, !refusals.isEmpty() ? QStringList()
                                             : QStringList({qtText(config::text::kSettingsTitle),
                                                            qtText(config::text::kTitle)}));

        // The fake program start fails, yet an allowed editor still counts as started by its
        // caption, and no further box joins the refusals.
        fixture.fake.programs.setResult(false);
        action(text::kBankEditorCaption)->trigger();
        QCOMPARE(fixture.fake.programs.started(),
                 mayChange ? std::vector<QString>{qtText(text::kBankEditorCaption)}
                           : std::vector<QString>{});
        QCOMPARE(fixture.messages(), refusals);
        QVERIFY(window.isVisible());

        // Quit hides the window.
        action(text::kQuitCaption)->trigger();
        QVERIFY(!window.isVisible());
    }

    void layoutShowsTheWholeGridAtAnySize_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    }
    void layoutShowsTheWholeGridAtAnySize() {
        QFETCH(QSize, size);
        SignedIn fixture;
        QVERIFY(fixture.ready);
        MainWindow window(fixture.state, fixture.store(), fixture.platform(), fixture.quit());
        window.start();
        window.resize(size);
        window.show();
        // 100 questions fill four rows of 25.
        QVERIFY(startSession(fixture, window, std::vector<Question>(100), SessionMode::Sequential));
        auto* grid = control<QTableView>(window, "高级表格1");

        // All 25 columns and four rows must fit inside the viewport without scrolling, and the
        // last column is as wide as the first.
        QVERIFY(grid->columnWidth(0) * 25 <= grid->viewport()->width());
        QVERIFY(grid->rowHeight(0) * 4 <= grid->viewport()->height());
        QCOMPARE(grid->columnWidth(24), grid->columnWidth(0));
        const QRect legend = control<QGroupBox>(window, "分组框5")->geometry();
        // 分组框5 starts just right of 分组框4 and ends inside the window; 按钮7 lies right of 分组框1, also
        // inside.
        QCOMPARE(legend.left(), control<QGroupBox>(window, "分组框4")->geometry().right() + 1);
        QVERIFY(legend.right() < size.width());
        const QRect start = control<QPushButton>(window, "按钮7")->geometry();
        QVERIFY(start.left() > control<QGroupBox>(window, "分组框1")->geometry().right());
        QVERIFY(start.right() < size.width());
    }
};

// Generates main for this test object; the moc include gives the class its meta-object code.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
