// The exam client's main window: question, answer buttons, answer grid,
// navigation, the toolbar of modes and tools, and the three one-second timers.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "client/logic/aid_keys.h"
#include "client/logic/answers.h"
#include "client/logic/exam_draw.h"
#include "client/logic/modes.h"
#include "client/logic/navigation.h"
#include "client/logic/presentation.h"
#include "client/logic/rate_cache.h"
#include "client/logic/run_state.h"
#include "client/windows/hand_in_confirm_window.h"
#include "client/windows/modal_keypad.h"
#include "platform/platform.h"
#include "store/record_store.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QStatusBar;
class QTableView;
class QTimer;
class QToolBar;

namespace client {

class AidKeyBindings;
class AnswerGridModel;
class GridCellDelegate;
class PictureBox;
class ReadingAloud;

class MainWindow final : public QWidget {
public:
    // Builds the controls at their design-time places; start() brings the
    // window up. `quit` ends the program after a failed start-up (by default
    // the event loop quits).
    MainWindow(RunState& state, store::RecordStore& store, platform::Platform platform,
               std::function<void()> quit = {});
    // Leaves Num Lock off, releases the hotkeys and returns to the program
    // directory.
    ~MainWindow() override;

    // The start-up: full screen, parameters, keypad hotkeys, status bar and
    // the candidate's first working copy. Precondition (checked):
    // state.candidateClass and state.bankFile are set. `signInWindow`, if
    // given, is hidden. True when the window is ready to show; otherwise the
    // failure has been reported, `quit` has been called and the caller
    // discards the window without showing it.
    bool start(QWidget* signInWindow = nullptr);
    bool startedUp() const { return m_startedUp; }

    // Puts the current record of the current table on screen. Precondition:
    // the session table is current (checked) and positioned on the question
    // whose grid cell is current and whose number the slider shows (not
    // checked: another program's change to the table may renumber it
    // meanwhile, which the store's contract allows).
    void showQuestion();
    // No session: tables closed, answer controls disabled and cleared.
    void resetToIdle();
    // Called in this order by every session start, with the session table
    // current and on its first record.
    void resetAnswerControls();
    void buildAnswerGrid();
    void setCurrentCell(GridCell cell);

    void layoutMainWindow();

    void answer(AnswerButton button);
    void nextQuestion();
    void previousQuestion();
    void showCorrectAnswer();
    // The session starts: each asks its confirmation, then replaces whatever
    // runs. 有的放矢 while it runs goes on with its next pass unasked.
    void startExam();
    void startSequentialPractice();
    void startRandomPractice();
    void startTargetedPractice();
    // 交卷: quits a practice or review after asking; in the exam scores the
    // paper once the candidate confirmed, or at once when the time is up.
    void handIn();
    void onSessionClockTick();
    void onGridCellClicked(int row, int column);
    void onSliderMoved(int position);
    void onToolbarClick(ToolbarAction action);
    void onHotkey(int id);
    void onTitleClockTick();
    void onQuestionTimerTick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void createLeftColumn();
    void createMainArea();
    void createQuestionBox(QWidget* mainArea);
    void createGridArea();
    void createToolbar();
    void createStatusBar();
    void createTimers();
    void connectControls();

    bool onMainWindowCreated(QWidget* signInWindow);
    void failStartup();
    void registerKeypadHotkeys(std::span<const std::int16_t> codes);
    void onMainWindowDestroyed();

    void showIdleControls();
    void setAnswerControlsEnabled(bool enabled);
    void applyTypeSetup(const TypeSetup& setup);
    void applyHint(const HintUpdate& hint);
    void applyNavigation(const NavigationResult& result);
    void showPicture(const store::Bytes& bytes);
    void setSliderPosition(int position);
    void playSound(std::string_view name);
    void answerA() { answer(AnswerButton::A); }
    void answerB() { answer(AnswerButton::B); }
    void answerC() { answer(AnswerButton::C); }
    void answerD() { answer(AnswerButton::D); }
    void showMessage(std::string_view text);
    bool confirm(std::string_view question);
    // Every box of the main window: with the line of the keypad keys that answer it.
    platform::Answer showBox(QWidget* parent, const platform::Message& message);

    // The candidate's aids: reading aloud, flags and their keys.
    void createAids();
    void startAids();
    void onAidKey(AidAction action);
    void showAidKeys();
    void readShownQuestion();

    void showPracticeLabels();
    bool sessionTablesReady(DrawResult result);
    void presentSession();
    void scorePaper();
    void startReview();
    void endSession();

    RunState& m_state;
    store::RecordStore& m_store;
    platform::Platform m_platform;
    std::function<void()> m_quit;
    bool m_startedUp = false;
    // The action of each registered hotkey, in the order of m_state.hotkeyIds.
    std::vector<void (MainWindow::*)()> m_hotkeyActions;
    // The hotkeys while a modal window is open.
    ModalKeypad m_modalKeypad;

    QToolBar* m_toolbar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_companyPane = nullptr;
    QLabel* m_middlePane = nullptr;
    QLabel* m_candidatePane = nullptr;

    QGroupBox* m_leftColumn = nullptr;    // 分组框2
    QGroupBox* m_hallBox = nullptr;       // 分组框6
    QLabel* m_station = nullptr;          // 标签19
    QGroupBox* m_candidateBox = nullptr;  // 分组框7
    QLabel* m_candidateClass = nullptr;   // 标签22
    QGroupBox* m_clockBox = nullptr;      // 分组框8
    QLabel* m_clock = nullptr;            // 标签8

    QGroupBox* m_mainArea = nullptr;           // 分组框1
    QWidget* m_numberLine = nullptr;           // 标签2..标签6
    store::Bytes m_shownPicture;               // what 图片框1 shows
    RateCache m_rateCache;                     // for 标签10
    QLabel* m_questionNumber = nullptr;        // 标签3
    QLabel* m_questionCount = nullptr;         // 标签5
    QGroupBox* m_questionBox = nullptr;        // 分组框9
    QPlainTextEdit* m_questionText = nullptr;  // 编辑框3
    PictureBox* m_picture = nullptr;           // 图片框1
    QLineEdit* m_answerLine = nullptr;         // 编辑框2
    QLineEdit* m_prompt = nullptr;             // 编辑框1
    QGroupBox* m_answerButtons = nullptr;      // 分组框3
    QPushButton* m_buttonA = nullptr;          // 按钮1..按钮4
    QPushButton* m_buttonB = nullptr;
    QPushButton* m_buttonC = nullptr;
    QPushButton* m_buttonD = nullptr;
    QGroupBox* m_hintBox = nullptr;         // 分组框11
    QLabel* m_hint = nullptr;               // 标签11
    QGroupBox* m_instructionBox = nullptr;  // 分组框10
    QLabel* m_instruction = nullptr;        // 标签28
    QPushButton* m_previous = nullptr;      // 超级按钮1
    QPushButton* m_next = nullptr;          // 超级按钮2
    QPushButton* m_handIn = nullptr;        // 按钮8
    QPushButton* m_start = nullptr;         // 按钮7

    QGroupBox* m_gridBox = nullptr;  // 分组框4
    QTableView* m_grid = nullptr;    // 高级表格1
    AnswerGridModel* m_cells = nullptr;
    GridCellDelegate* m_cellDelegate = nullptr;
    QGroupBox* m_legendBox = nullptr;  // 分组框5
    QSlider* m_slider = nullptr;       // 滑块条1
    QLabel* m_rateCaption = nullptr;   // 标签9
    QLabel* m_rate = nullptr;          // 标签10
    QLabel* m_hotkeyLabel = nullptr;   // 标签12

    ReadingAloud* m_reading = nullptr;
    AidKeyBindings* m_aidKeys = nullptr;
    std::string m_spokenQuestion;  // the question on screen, as read aloud

    QTimer* m_titleClock = nullptr;     // 时钟1
    QTimer* m_sessionClock = nullptr;   // 时钟2
    QTimer* m_questionClock = nullptr;  // 时钟3

    // Open while the candidate is asked to confirm the hand-in; the time-up
    // closes it, and nothing may start a session under it.
    QPointer<HandInConfirmWindow> m_confirmWindow;
    // True from the scoring until the result report is answered: a hand-in
    // or start pressed under the report waits for it.
    bool m_scoring = false;

    bool handInBusy() const { return m_confirmWindow || m_scoring; }
};

}  // namespace client
