/*
 * The exam client's main window builds its controls, mostly at fixed design-time coordinates, and
 * wires their signals. It then runs the candidate's sessions (exam, sequential, random and
 * targeted practice, and review) by calling the client logic functions and applying what they
 * return to the widgets. All session state lives in the RunState and RecordStore references held
 * from construction. The navigation functions return a NavigationResult that applyNavigation turns
 * into hint, sound, slider, grid and question updates. Construction only creates and connects
 * controls; start must then run with a non-empty candidate class and bank file, and it calls the
 * quit callback if anything fails.
 */
#include "client/windows/main_window.h"

#include "config/logic/system_parameters.h"
#include "config/windows/scheme_window.h"
#include "config/windows/settings_window.h"
#include "contract/expects.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <span>
#include <tuple>

#include "client/logic/display_sizes.h"
#include "client/logic/flags.h"
#include "client/logic/practice.h"
#include "client/logic/presentation.h"
#include "client/logic/rate_cache.h"
#include "client/logic/reading.h"
#include "client/logic/scoring.h"
#include "client/logic/session_clock.h"
#include "client/logic/startup.h"
#include "client/logic/texts.h"
#include "client/logic/window_layout.h"
#include "client/windows/aid_key_bindings.h"
#include "client/windows/answer_grid_model.h"
#include "client/windows/candidate_sign_in_window.h"
#include "client/windows/flag_mark.h"
#include "client/windows/grid_cell_delegate.h"
#include "client/windows/hand_in_confirm_window.h"
#include "client/windows/picture_box.h"
#include "client/windows/qt_text.h"
#include "client/windows/reading_aloud.h"
#include "client/windows/toolbar_icons.h"
#include "store/tables.h"

namespace client {

namespace {

// One period shared by all three timers; the session and question clocks also pass it to start()
// each time they are restarted.
constexpr int kTickMs = 1000;
// Lower bound for the toolbar's height, used when its size hint comes out lower.
constexpr int kToolbarHeight = 28;

// Creates a named label under parent, sized to its text at the given point; Qt's parent ownership
// deletes it, so callers keep the pointer only when they must change the label later.
QLabel* makeLabel(QWidget* parent, const char* name, std::string_view text, QPoint at) {
    auto* label = new QLabel(qtText(text), parent);
    label->setObjectName(QString::fromUtf8(name));
    label->move(at);
    label->adjustSize();
    return label;
}

QGroupBox* makeGroup(QWidget* parent, const char* name, std::string_view title, QRect rect) {
    auto* group = new QGroupBox(qtText(title), parent);
    group->setObjectName(QString::fromUtf8(name));
    group->setGeometry(rect);
    return group;
}

QPushButton* makeButton(QWidget* parent, const char* name, std::string_view caption, QRect rect) {
    auto* button = new QPushButton(qtText(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(rect);
    return button;
}

// A colour with no RGB value falls back to white, so the cell still gets a background.
QColor cellColour(CellColour colour) {
    const std::optional<Rgb> rgb = colourValue(colour);
    if (!rgb)
        return QColor(Qt::white);
    return QColor(rgb->red, rgb->green, rgb->blue);
}

// Pure red and blue want white text; Qt's lightness puts red just under the
// middle, the eye does not.
bool needsLightText(CellColour colour) {
    return colour == CellColour::Red || colour == CellColour::Blue;
}

// The background comes from cellColour, and the text is white on red or blue and black on every
// other colour; a nullopt text is handed to paint unchanged.
void paintCell(AnswerGridModel& cells, GridCell cell, CellColour colour,
               const std::optional<QString>& text) {
    cells.paint(cell.row, cell.column, cellColour(colour),
                needsLightText(colour) ? QColor(Qt::white) : QColor(Qt::black), text);
}

// Setting a text edit's text lays the whole text out again even when it is
// the same; answering shows the same question again.
void showText(QPlainTextEdit& edit, const QString& text) {
    if (edit.toPlainText() != text)
        edit.setPlainText(text);
}

void showText(QLineEdit& line, const QString& text) {
    if (line.text() != text)
        line.setText(text);
}

// Only the pixel size changes; the control's current family and weight are kept.
void setPixelSize(QWidget& control, int pixels) {
    QFont font = control.font();
    font.setPixelSize(pixels);
    control.setFont(font);
}

}  // namespace

// An empty quit function is replaced by quitAfterFailure, so failStartup always has something to
// call; nothing is read from the store until start runs.
MainWindow::MainWindow(RunState& state, store::RecordStore& store, platform::Platform platform,
                       std::function<void()> quit)
    : QWidget(nullptr),
      m_state(state),
      m_store(store),
      m_platform(platform),
      m_quit(quit ? std::move(quit) : std::function<void()>(quitAfterFailure)) {
    createControls();
    connectControls();
}

// Returns false when start-up failed, by which time the quit callback has already run; m_startedUp
// keeps the outcome.
bool MainWindow::start(QWidget* signInWindow) {
    EXPECTS(!m_state.candidateClass.empty());
    EXPECTS(!m_state.bankFile.empty());
    m_startedUp = onMainWindowCreated(signInWindow);
    return m_startedUp;
}

// Undoes what start set up: Num Lock, the aid keys, reading aloud, open tables, registered hotkeys
// and the working directory.
MainWindow::~MainWindow() {
    onMainWindowDestroyed();
}

// ---- Controls at their design-time places ----

void MainWindow::createControls() {
    // The design-time size; onMainWindowCreated later stretches the window over the primary screen
    // and resizeEvent lays everything out again.
    resize(981, 865);
    // The order matters: createAids needs the cell delegate made by createGridArea, and
    // connectControls, run after this, needs every button, timer and the picture box.
    createToolbar();
    createLeftColumn();
    createMainArea();
    createGridArea();
    createStatusBar();
    createTimers();
    createAids();

    // Receives the keypad notifications; never seen by the candidate.
    m_hotkeyLabel = makeLabel(this, "标签12", text::kHotkeyLabel, {700, 740});
    m_hotkeyLabel->hide();
}

void MainWindow::createLeftColumn() {
    // The left column starts 7 px left of the window's edge, so part of its frame lies outside the
    // window.
    m_leftColumn = makeGroup(this, "分组框2", {}, {-7, 37, 159, 480});
    m_hallBox = makeGroup(m_leftColumn, "分组框6", {}, {10, 12, 145, 52});
    // "第n考台", filled by the start-up from the PC's host name.
    m_station = makeLabel(m_hallBox, "标签19", {}, {0, 24});
    // The label spans the whole hall box, so its centred alignment centres the station text within
    // the box.
    m_station->setFixedWidth(m_hallBox->width());
    m_station->setAlignment(Qt::AlignHCenter);

    // The program knows the candidate's class only: no name, photo or exam
    // number waits to be filled in.
    m_candidateBox = makeGroup(m_leftColumn, "分组框7", text::kCandidateBox, {10, 70, 145, 186});
    makeLabel(m_candidateBox, "标签20", text::kLicenceClassLabel, {12, 30});
    m_candidateClass = makeLabel(m_candidateBox, "标签22", {}, {12, 54});
    // The box width minus a 12 px margin on each side (145 − 24 = 121 px), so word wrap breaks
    // long class names inside the box.
    m_candidateClass->setFixedWidth(m_candidateBox->width() - 2 * 12);
    m_candidateClass->setWordWrap(true);
    QFont classFont = m_candidateClass->font();
    // One and a half times the default size in integer arithmetic: a 9 pt font becomes 13 pt.
    classFont.setPointSize(classFont.pointSize() * 3 / 2);
    classFont.setBold(true);
    m_candidateClass->setFont(classFont);

    m_clockBox = makeGroup(m_leftColumn, "分组框8", text::kRemainingTimeBox, {10, 283, 145, 80});
    m_clock = makeLabel(m_clockBox, "标签8", text::kIdleClock, {30, 30});
    QFont clockFont = m_clock->font();
    clockFont.setPointSize(clockFont.pointSize() * 2);
    clockFont.setBold(true);
    m_clock->setFont(clockFont);
    // The minimum width keeps the clock from shrinking as its text gets shorter; adjustSize still
    // widens it for longer text.
    m_clock->setMinimumWidth(100);
    m_clock->adjustSize();
}

void MainWindow::createMainArea() {
    m_mainArea = makeGroup(this, "分组框1", {}, {151, 37, 616, 480});
    // The question number line sits at the top of the main area, in the
    // question box's caption row between the caption and the picture.
    m_numberLine = new QWidget(m_mainArea);
    // Unlike the rest of the window, the number line is arranged by a layout, so the positions
    // given to these labels are overridden by it.
    auto* numberRow = new QHBoxLayout(m_numberLine);
    numberRow->setContentsMargins(0, 0, 0, 0);
    numberRow->setSpacing(2);
    numberRow->addWidget(makeLabel(m_numberLine, "标签2", text::kNumberBefore, {}));
    m_questionNumber = makeLabel(m_numberLine, "标签3", text::kIdleCount, {});
    numberRow->addWidget(m_questionNumber);
    numberRow->addWidget(makeLabel(m_numberLine, "标签4", text::kNumberBetween, {}));
    m_questionCount = makeLabel(m_numberLine, "标签5", text::kIdleCount, {});
    numberRow->addWidget(m_questionCount);
    numberRow->addWidget(makeLabel(m_numberLine, "标签6", text::kNumberAfter, {}));
    // Room for six digits (practice sets of the largest banks), so the line
    // keeps its width as the numbers grow.
    for (QLabel* number : {m_questionNumber, m_questionCount}) {
        number->setMinimumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("888888")));
        number->setAlignment(Qt::AlignCenter);
    }
    m_numberLine->adjustSize();

    // The question box must exist before the number line can be placed against it; raise is needed
    // because the box is created later and would otherwise be stacked over the line.
    createQuestionBox(m_mainArea);
    // 100 px in from the box's left edge and level with its top, which puts the line in the
    // caption row.
    m_numberLine->move(m_questionBox->x() + 100, m_questionBox->y());
    m_numberLine->raise();

    m_hintBox = makeGroup(m_mainArea, "分组框11", text::kHintBox, {425, 13, 120, 64});
    m_hint = makeLabel(m_hintBox, "标签11", {}, {6, 24});
    m_hint->setMinimumWidth(108);

    m_instructionBox = makeGroup(m_mainArea, "分组框10", text::kInstructionBox, {2, 283, 272, 50});
    m_instruction = makeLabel(m_instructionBox, "标签28", {}, {6, 22});
    m_instruction->setMinimumWidth(260);

    m_previous = makeButton(m_mainArea, "超级按钮1", text::kPrevious, {304, 292, 112, 50});
    m_next = makeButton(m_mainArea, "超级按钮2", text::kNext, {415, 292, 112, 50});
    m_handIn = makeButton(m_mainArea, "按钮8", text::kHandIn, {528, 280, 90, 50});

    // A child of the window rather than the main area, so its rectangle is in window coordinates.
    m_start = makeButton(this, "按钮7", text::kStart, {672, 224, 88, 48});
}

void MainWindow::createQuestionBox(QWidget* mainArea) {
    m_questionBox = makeGroup(mainArea, "分组框9", text::kQuestionBox, {2, 13, 421, 246});

    m_questionText = new QPlainTextEdit(m_questionBox);
    m_questionText->setObjectName(QStringLiteral("编辑框3"));
    // Below the box's caption, which Qt draws inside the frame.
    m_questionText->setGeometry(8, 18, 252, 192);
    m_questionText->setReadOnly(true);

    m_picture = new PictureBox(m_questionBox);
    m_picture->setGeometry(279, 8, 136, 126);

    // Both line edits are read-only: only the program writes the answer line and the prompt.
    m_answerLine = new QLineEdit(qtText(text::kAnswerLineInitial), m_questionBox);
    m_answerLine->setObjectName(QStringLiteral("编辑框2"));
    m_answerLine->setGeometry(8, 152, 231, 31);
    m_answerLine->setReadOnly(true);

    m_prompt = new QLineEdit(qtText(text::kPrompt), m_questionBox);
    m_prompt->setObjectName(QStringLiteral("编辑框1"));
    m_prompt->setGeometry(287, 152, 79, 31);
    m_prompt->setReadOnly(true);

    // Four 65 px buttons at 66 px steps (x = 2, 68, 134, 200), leaving a 1 px gap between
    // neighbours.
    m_answerButtons = makeGroup(m_questionBox, "分组框3", {}, {63, 190, 268, 56});
    m_buttonA = makeButton(m_answerButtons, "按钮1", text::kButtonA, {2, 8, 65, 43});
    m_buttonB = makeButton(m_answerButtons, "按钮2", text::kButtonB, {68, 8, 65, 43});
    m_buttonC = makeButton(m_answerButtons, "按钮3", text::kButtonC, {134, 8, 65, 43});
    m_buttonD = makeButton(m_answerButtons, "按钮4", text::kButtonD, {200, 8, 65, 43});
}

void MainWindow::createGridArea() {
    m_gridBox = makeGroup(this, "分组框4", text::kAnswerGridBox, {4, 523, 608, 189});
    m_grid = new QTableView(m_gridBox);
    m_grid->setObjectName(QStringLiteral("高级表格1"));
    // The model has a fixed column count and is parented to the view; its row count follows the
    // question count set in buildAnswerGrid and showIdleControls.
    m_cells = new AnswerGridModel(kGridColumns, m_grid);
    m_grid->setModel(m_cells);
    m_grid->setGeometry(4, 16, 600, 169);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // A minimum section size of 1 lets layoutMainWindow make cells smaller than Qt's default
    // minimum on small screens.
    m_grid->horizontalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The cell colours are the answer: a selection highlight would hide them.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    // The delegate draws each cell; it gets its question count from buildAnswerGrid, its cell size
    // from layoutMainWindow and its flagged test from createAids.
    m_cellDelegate = new GridCellDelegate(*m_grid);
    m_grid->setItemDelegate(m_cellDelegate);

    m_legendBox = makeGroup(this, "分组框5", text::kLegendBox, {649, 523, 120, 163});
    const std::tuple<const char*, std::string_view, CellColour> legend[] = {
        {"标签18", text::kLegendYellow, CellColour::Yellow},
        {"标签17", text::kLegendRed, CellColour::Red},
        {"标签16", text::kLegendBlue, CellColour::Blue},
        {"标签15", text::kLegendWhite, CellColour::White}};
    // Legend labels stack 30 px apart from y = 24: yellow at 24, red at 54, blue at 84, white at
    // 114.
    int y = 24;
    for (const auto& [name, caption, colour] : legend) {
        QLabel* label = makeLabel(m_legendBox, name, caption, {8, y});
        const QColor background = cellColour(colour);
        const bool dark = needsLightText(colour);
        // A style sheet, because the group box's palette would win over the label's.
        label->setStyleSheet(
            QStringLiteral("background-color: %1; color: %2;")
                .arg(background.name(), dark ? QStringLiteral("white") : QStringLiteral("black")));
        y += 30;
    }

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("滑块条1"));
    m_slider->setGeometry(-8, 725, 526, 24);
    // Range 1 to 1 while idle; resetAnswerControls widens it to the session's question count.
    m_slider->setRange(1, 1);

    m_rateCaption = makeLabel(this, "标签9", text::kRateLabel, {540, 730});
    m_rate = makeLabel(this, "标签10", text::kIdleRate, {581, 728});
    m_rate->setMinimumWidth(50);
}

void MainWindow::createToolbar() {
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("工具条1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolbar->setIconSize(QSize(16, 16));
    // Each item is either a separator or an action; the lambda captures the action by value, so
    // every QAction reports its own ToolbarAction to onToolbarClick.
    for (const ToolbarItem& item : toolbarItems()) {
        if (item.isSeparator()) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction* action = m_toolbar->addAction(toolbarIcon(*item.action), qtText(item.caption));
        // The caption also serves as the action's object name.
        action->setObjectName(qtText(item.caption));
        action->setToolTip(qtText(item.tooltip));
        connect(action, &QAction::triggered, this,
                [this, clicked = *item.action] { onToolbarClick(clicked); });
    }
    // The arrangement's toolbar is narrower than its captions; keep them all visible.
    m_toolbar->setGeometry(0, 9, m_toolbar->sizeHint().width(),
                           std::max(kToolbarHeight, m_toolbar->sizeHint().height()));
}

void MainWindow::createStatusBar() {
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("状态条1"));
    m_statusBar->setSizeGripEnabled(false);
    m_companyPane = new QLabel(m_statusBar);
    m_companyPane->setObjectName(QStringLiteral("窗格0"));
    m_middlePane = new QLabel(m_statusBar);
    m_middlePane->setObjectName(QStringLiteral("窗格1"));
    m_candidatePane = new QLabel(m_statusBar);
    m_candidatePane->setObjectName(QStringLiteral("窗格2"));
    // Stretch factors 2 : 1 : 3 share the bar's width among the company, aid-key and candidate
    // panes.
    m_statusBar->addWidget(m_companyPane, 2);
    m_statusBar->addWidget(m_middlePane, 1);
    m_statusBar->addWidget(m_candidatePane, 3);
    const int height = m_statusBar->sizeHint().height();
    // Put at the bottom edge of the design-size window; layoutMainWindow moves it on each resize.
    m_statusBar->setGeometry(0, this->height() - height, width(), height);
}

void MainWindow::createTimers() {
    // The timers start stopped: the title clock starts in onMainWindowCreated, and the other two
    // start when a session begins.
    m_titleClock = new QTimer(this);
    m_titleClock->setObjectName(QStringLiteral("时钟1"));
    m_sessionClock = new QTimer(this);
    m_sessionClock->setObjectName(QStringLiteral("时钟2"));
    m_questionClock = new QTimer(this);
    m_questionClock->setObjectName(QStringLiteral("时钟3"));
    for (QTimer* timer : {m_titleClock, m_sessionClock, m_questionClock})
        timer->setInterval(kTickMs);
}

void MainWindow::connectControls() {
    // Clicks, hotkeys and toolbar entries all end in the same member functions, so each path runs
    // the same session checks.
    connect(m_buttonA, &QPushButton::clicked, this, [this] { answer(AnswerButton::A); });
    connect(m_buttonB, &QPushButton::clicked, this, [this] { answer(AnswerButton::B); });
    connect(m_buttonC, &QPushButton::clicked, this, [this] { answer(AnswerButton::C); });
    connect(m_buttonD, &QPushButton::clicked, this, [this] { answer(AnswerButton::D); });
    connect(m_next, &QPushButton::clicked, this, &MainWindow::nextQuestion);
    connect(m_previous, &QPushButton::clicked, this, &MainWindow::previousQuestion);
    connect(m_handIn, &QPushButton::clicked, this, &MainWindow::handIn);
    connect(m_start, &QPushButton::clicked, this, &MainWindow::startExam);
    connect(m_grid, &QTableView::clicked, this,
            [this](const QModelIndex& index) { onGridCellClicked(index.row(), index.column()); });
    connect(m_slider, &QSlider::valueChanged, this, &MainWindow::onSliderMoved);
    connect(m_titleClock, &QTimer::timeout, this, &MainWindow::onTitleClockTick);
    connect(m_sessionClock, &QTimer::timeout, this, &MainWindow::onSessionClockTick);
    connect(m_questionClock, &QTimer::timeout, this, &MainWindow::onQuestionTimerTick);
    // Hotkey ids from the platform arrive in onHotkey, which maps them to actions by their
    // position in m_state.hotkeyIds.
    connect(&m_platform.hotkeys, &platform::Hotkeys::activated, this, &MainWindow::onHotkey);
    // The shortcut belongs to the window but enlarges the picture; onHotkey closes the enlarged
    // picture again.
    connect(new QShortcut(QKeySequence(kEnlargePictureKey), this), &QShortcut::activated, m_picture,
            &PictureBox::enlarge);
}

// ---- Start and end ----

bool MainWindow::onMainWindowCreated(QWidget* signInWindow) {
    // The sign-in window is hidden, not closed or deleted; it still belongs to the caller.
    if (signInWindow)
        signInWindow->hide();
    // Without a primary screen the window keeps its design-time geometry.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(0, 0, screen->size().width(), screen->size().height());
    m_hallBox->setTitle(qtText(text::kHallCaption));
    m_station->setText(qtText(stationCaption(m_state)));
    // The station label is hidden when stationCaption yields no text.
    m_station->setVisible(!m_station->text().isEmpty());
    m_candidateClass->setText(qtText(m_state.candidateClass));
    m_candidateClass->adjustSize();
    showIdleControls();
    // The direct call fills the title at once instead of after the first one-second tick.
    m_titleClock->start();
    onTitleClockTick();

    // The parameters come first because hint visibility, keypad hotkeys, the aids and the panes
    // below all read m_state.parameters.
    const std::optional<config::SysParaContents> sysPara = config::readSystemParameters(m_store);
    if (!sysPara) {
        showBox(nullptr,
                {.text = qtText(text::kOpenParametersFailed), .icon = platform::Icon::Information});
        // This path closes the tables itself before quitting; the working-copy failure below does
        // not.
        m_store.closeAllTables();
        failStartup();
        return false;
    }
    m_state.parameters = sysPara->values;
    m_hint->setVisible(m_state.parameters.hintShown());
    m_hint->clear();
    if (m_state.parameters.keypadOn())
        registerKeypadHotkeys(m_state.parameters.hotkeyCodes);
    startAids();
    m_companyPane->setText(qtText(companyPane()));
    m_candidatePane->setText(qtText(candidatePane(m_state)));

    // Building the working copy is the last step; any message for its result counts as failure and
    // quits.
    const StartupResult result = buildWorkingCopy(m_store, m_state);
    if (const auto message = startupMessage(result)) {
        showBox(nullptr, {.text = qtText(*message)});
        failStartup();
        return false;
    }
    return true;
}

// Stops the title clock so the title is no longer updated once the quit callback has run; callers
// stop the session timers they started.
void MainWindow::failStartup() {
    m_titleClock->stop();
    m_quit();
}

// Num Lock is switched on when it is off, and onMainWindowDestroyed switches it off again.
void MainWindow::registerKeypadHotkeys(std::span<const std::int16_t> codes) {
    if (!m_platform.numLock.isOn())
        m_platform.numLock.toggle();
    // The order of the sys_para key fields: a, b, c, d, 开始, 结束, 上一题,
    // 下一题, 不会做, 帮助, 交卷.
    m_hotkeyActions = {
        &MainWindow::answerA,           &MainWindow::answerB,      &MainWindow::answerC,
        &MainWindow::answerD,           &MainWindow::startExam,    &MainWindow::handIn,
        &MainWindow::previousQuestion,  &MainWindow::nextQuestion, &MainWindow::nextQuestion,
        &MainWindow::showCorrectAnswer, &MainWindow::handIn};
    m_state.hotkeyIds.clear();
    // One id per code, in code order, so a position in hotkeyIds is also the position of its code
    // and of its action above.
    for (std::int16_t code : codes)
        m_state.hotkeyIds.push_back(m_platform.hotkeys.registerHotkey(code));
    // The modal keypad gets the same codes and ids, so message boxes and the confirm window can
    // show the key line and take the keys.
    m_modalKeypad.setKeys(codes, m_state.hotkeyIds);
}

void MainWindow::onMainWindowDestroyed() {
    // Switches Num Lock off whenever it is on, whether or not start switched it on.
    if (m_platform.numLock.isOn())
        m_platform.numLock.toggle();
    // m_aidKeys is still null if start failed before startAids, and deleting null does nothing.
    delete m_aidKeys;
    m_aidKeys = nullptr;
    m_reading->cleared();
    m_store.closeAllTables();
    for (int id : m_state.hotkeyIds)
        m_platform.hotkeys.unregisterHotkey(id);
    m_state.hotkeyIds.clear();
    // Leaves the process in the program's directory.
    m_platform.directories.setWorkingDir(qtText(m_state.programDir));
}

// ---- Idle state and session set-up ----

void MainWindow::setAnswerControlsEnabled(bool enabled) {
    // These nine controls are switched together; the start button and the toolbar are not in the
    // list.
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_buttonA, m_buttonB, m_buttonC, m_buttonD, m_previous,
                                         m_next, m_handIn, m_slider, m_grid})
        control->setEnabled(enabled);
}

void MainWindow::showIdleControls() {
    setAnswerControlsEnabled(false);
    // The instruction (标签28) keeps the last question's text.
    const TypeSetup idle = setQuestionType(QuestionKind::Choice);
    m_buttonA->setVisible(idle.buttons1And4Visible);
    m_buttonD->setVisible(idle.buttons1And4Visible);
    m_buttonB->setText(qtText(idle.caption2));
    m_buttonC->setText(qtText(idle.caption3));
    // setSliderPosition blocks signals, so returning to 1 triggers no navigation.
    setSliderPosition(1);
    m_hint->clear();
    m_questionText->clear();
    m_answerLine->clear();
    m_questionNumber->setText(qtText(text::kIdleCount));
    m_questionCount->setText(qtText(text::kIdleCount));
    m_clock->setText(qtText(text::kIdleClock));
    m_rate->setText(qtText(text::kIdleRate));
    m_picture->setImage({});
    m_shownPicture.clear();
    // A count of zero empties the answer grid.
    m_cells->setQuestionCount(0);
}

// Closes the tables, drops the exam record and flags, zeroes the clock counters and stops both
// session timers; the title clock keeps running.
void MainWindow::resetToIdle() {
    m_store.closeAllTables();
    m_state.sessionMode = SessionMode::Idle;
    m_state.examRecord = {};
    m_state.flags.clear();
    m_reading->cleared();
    m_state.questionSeconds = 0;
    m_state.clockSeconds = 0;
    m_state.clockMinutes = 0;
    m_sessionClock->stop();
    m_questionClock->stop();
    showIdleControls();
    // One repaint of the whole window after the many control changes.
    update();
}

void MainWindow::resetAnswerControls() {
    setAnswerControlsEnabled(true);
    applyTypeSetup(setQuestionType(QuestionKind::Choice));
    // The session's question count is derived from the record count of the table now open.
    m_state.sessionQuestionCount = sessionCount(m_store.recordCount());
    m_questionCount->setText(QString::number(m_state.sessionQuestionCount));
    // Both ends at once: a maximum below the minimum (a session without
    // questions) would drag the minimum down with it for every later session.
    const QSignalBlocker blocker(m_slider);
    m_slider->setRange(1, std::max(1, m_state.sessionQuestionCount));
    m_slider->setValue(1);
}

void MainWindow::buildAnswerGrid() {
    // The model and the delegate must both get the same count, or the delegate would draw a
    // different number of cells than the model holds.
    const std::int64_t count = m_store.recordCount();
    m_cells->setQuestionCount(count);
    m_cellDelegate->setQuestionCount(count);
    m_grid->setEnabled(true);
    // The first cell is made current because showQuestion emphasises and paints the grid's current
    // index.
    setCurrentCell({0, 0});
}

// setCurrentIndex does not emit clicked, so moving the cell from code starts no navigation.
void MainWindow::setCurrentCell(GridCell cell) {
    m_grid->setCurrentIndex(m_cells->index(cell.row, cell.column));
}

// ---- Question on screen ----

void MainWindow::applyTypeSetup(const TypeSetup& setup) {
    m_buttonA->setVisible(setup.buttons1And4Visible);
    m_buttonD->setVisible(setup.buttons1And4Visible);
    m_buttonB->setText(qtText(setup.caption2));
    m_buttonC->setText(qtText(setup.caption3));
    m_instruction->setText(qtText(setup.instruction));
}

// Leave keeps whatever hint is showing, which differs from clearing it.
void MainWindow::applyHint(const HintUpdate& hint) {
    switch (hint.action) {
        case HintUpdate::Action::Leave:
            break;
        case HintUpdate::Action::Clear:
            m_hint->clear();
            break;
        case HintUpdate::Action::Set:
            m_hint->setText(qtText(hint.text));
            break;
    }
}

void MainWindow::showPicture(const store::Bytes& bytes) {
    // Answering shows the same question again; decoding its picture again
    // would be most of the cost of an answer.
    if (bytes == m_shownPicture)
        return;
    // The bytes are remembered before decoding, so bytes that fail to decode are not decoded again
    // either.
    m_shownPicture = bytes;
    QPixmap picture;
    // Bytes that are no image show no picture rather than a stale one.
    if (bytes.empty() || !picture.loadFromData(bytes.data(), static_cast<uint>(bytes.size())))
        picture = {};
    m_picture->setImage(picture);
}

// Reads the current record and shows it; the same call redraws a question after its answer, which
// is why the text and picture helpers skip unchanged content.
void MainWindow::showQuestion() {
    EXPECTS(!m_store.currentTableName().empty());
    // When targeted practice has no questions left, the window goes back to idle before any record
    // is read.
    if (targetedPracticeFinished(m_state)) {
        showMessage(text::kAllPassed);
        resetToIdle();
        return;
    }
    const QuestionRecord question = readQuestion(m_store, m_state);
    // presentQuestion gets the slider's current value along with the record and mode.
    const QuestionView view = presentQuestion(question, m_state.sessionMode, m_slider->value());
    // Stored for readShownQuestion; this function itself never starts reading.
    m_spokenQuestion = spokenText(questionKind(question.type), question.text);
    m_questionNumber->setText(QString::number(question.recordNumber));
    applyTypeSetup(view.type);
    showText(*m_questionText, qtText(view.questionText));
    showPicture(question.picture);

    const QModelIndex current = m_grid->currentIndex();
    // An invalid current index has row and column −1; clamping both to 0 emphasises and paints the
    // first cell instead.
    const GridCell cell{std::max(0, current.row()), std::max(0, current.column())};
    m_cells->emphasise(cell.row, cell.column);
    // Only a view that carries a cell paints it; otherwise the cell keeps its colour and text.
    if (view.cell)
        paintCell(*m_cells, cell, view.cell->colour, qtText(view.cell->text));
    showText(*m_answerLine, qtText(view.answerLine));
    applyHint(view.hint);
    // The rate is worked out again after every display, including after an answer.
    m_rate->setText(qtText(rateText(m_rateCache.counts(m_store))));
}

// ---- Answers and navigation ----

void MainWindow::answer(AnswerButton button) {
    // Reading stops before the answer is recorded.
    m_reading->interrupt();
    const std::optional<AnswerOutcome> outcome = m_rateCache.recordAnswer(m_store, m_state, button);
    // With no outcome the screen and the question clock stay as they are.
    if (!outcome)
        return;
    m_questionClock->stop();
    playSound(outcome->sound);
    // Every control showQuestion changes schedules its own repaint; redrawing
    // the whole window on top would cost more than the answer itself.
    showQuestion();
    // A timer rather than a wait keeps the window and the clocks running.
    if (outcome->autoAdvance)
        QTimer::singleShot(kAutoAdvanceDelayMs, this, &MainWindow::nextQuestion);
}

// The order matters: the slider and the grid's current cell move first (the slider silently), then
// showQuestion reads the record and emphasises the cell now current.
void MainWindow::applyNavigation(const NavigationResult& result) {
    applyHint(result.hint);
    if (result.playClick)
        playSound(text::kSoundClick);
    if (result.restartQuestionClock)
        m_questionClock->start(kTickMs);
    setSliderPosition(result.sliderPosition);
    setCurrentCell(result.cell);
    if (result.showQuestion) {
        showQuestion();
        readShownQuestion();
    }
}

// The qualified call reaches the logic function of the same name, not this member again; a null
// result leaves everything as it is.
void MainWindow::nextQuestion() {
    if (const auto result = client::nextQuestion(m_store, m_state, m_slider->value()))
        applyNavigation(*result);
}

void MainWindow::previousQuestion() {
    if (const auto result = client::previousQuestion(m_store, m_state, m_slider->value()))
        applyNavigation(*result);
}

void MainWindow::onGridCellClicked(int row, int column) {
    // The logic receives the clicked cell's text and finds the question from it.
    const std::string cellText = stdText(m_cells->text(row, column));
    if (const auto result = client::onGridCellClicked(m_store, m_state, cellText))
        applyNavigation(*result);
}

void MainWindow::onSliderMoved(int position) {
    if (const auto result = client::onSliderMoved(m_store, m_state, position))
        applyNavigation(*result);
}

void MainWindow::showCorrectAnswer() {
    // Shows nothing in modes where helpAllowed refuses help.
    if (!helpAllowed(m_state.sessionMode))
        return;
    const AnswerPair answers = currentAnswers(m_store, m_state);
    m_hint->setText(qtText(correctAnswerHint(answers.kind, answers.correctAnswer)));
}

// ---- Session starts ----

void MainWindow::startExam() {
    // Under the hand-in a new paper would be scored or reviewed in the old one's place.
    if (handInBusy() || !confirm(text::kAskStartExam))
        return;
    // The toolbar is hidden for the exam; presentSession then sets it by mode, and endSession and
    // startReview show it again.
    m_toolbar->hide();
    m_hint->clear();
    m_rateCaption->setText(qtText(text::kProgressLabel));
    // During the exam the rate caption shows the progress label and the rate value is hidden.
    m_rate->hide();
    // If the session tables cannot be made, the client quits inside sessionTablesReady.
    if (!sessionTablesReady(startExamTables(m_store, m_state, m_platform.random)))
        return;
    // The exam clock's starting text is set before the session clock starts ticking.
    m_clock->setText(qtText(startExamClock(m_state)));
    m_sessionClock->start(kTickMs);
    presentSession();
}

void MainWindow::showPracticeLabels() {
    m_hint->clear();
    m_rateCaption->setText(qtText(text::kRateLabel));
    m_rate->show();
}

void MainWindow::startSequentialPractice() {
    if (handInBusy() || !confirm(text::kAskSequential))
        return;
    showPracticeLabels();
    if (!sessionTablesReady(client::startSequentialPractice(m_store, m_state, m_platform.random)))
        return;
    m_sessionClock->start(kTickMs);
    presentSession();
}

void MainWindow::startRandomPractice() {
    if (handInBusy() || !confirm(text::kAskRandom))
        return;
    showPracticeLabels();
    if (!sessionTablesReady(client::startRandomPractice(m_store, m_state, m_platform.random)))
        return;
    m_sessionClock->start(kTickMs);
    presentSession();
}

// Continuing targeted practice neither asks nor restarts the session clock; the question clock
// restarts on both paths.
void MainWindow::startTargetedPractice() {
    if (handInBusy())
        return;
    showPracticeLabels();
    if (targetedPracticeContinues(m_state)) {
        if (!sessionTablesReady(continueTargetedPractice(m_store, m_state)))
            return;
    } else {
        // Confirmation is asked only for a fresh targeted start.
        if (!confirm(text::kAskTargeted) ||
            !sessionTablesReady(client::startTargetedPractice(m_store, m_state, m_platform.random)))
            return;
        m_sessionClock->start(kTickMs);
    }
    m_questionClock->start(kTickMs);
    presentSession();
}

// A session table that cannot be made ends the client; a stale table of an
// earlier start must not be practised or scored instead.
bool MainWindow::sessionTablesReady(DrawResult result) {
    const auto message = drawMessage(result);
    if (!message)
        return true;
    showMessage(*message);
    m_sessionClock->stop();
    m_questionClock->stop();
    failStartup();
    return false;
}

// resetAnswerControls sets the slider range from the record count before buildAnswerGrid sizes the
// grid and selects the first cell; only then is the question shown and read.
void MainWindow::presentSession() {
    // A counting-down clock already has its text; every other mode shows the minutes and seconds
    // held in the state.
    if (!clockCountsDown(m_state.sessionMode))
        m_clock->setText(qtText(clockText(m_state.clockMinutes, m_state.clockSeconds)));
    m_toolbar->setVisible(toolbarVisible(m_state.sessionMode));
    resetAnswerControls();
    buildAnswerGrid();
    activateWindow();
    showQuestion();
    readShownQuestion();
}

// ---- Hand-in ----

void MainWindow::handIn() {
    m_reading->interrupt();
    // handInStep picks the step from the session mode alone.
    switch (handInStep(m_state.sessionMode)) {
        case HandInStep::Ignore:
            return;
        case HandInStep::AskQuit:
            if (confirm(text::kAskQuit))
                endSession();
            return;
        case HandInStep::Confirm: {
            // A second 交卷 (its hotkey) while the window or the report is up:
            // they answer.
            if (handInBusy())
                return;
            // The window lives on the stack; m_confirmWindow points at it only while ask() runs,
            // so a time-up in onSessionClockTick can reject it.
            HandInConfirmWindow window(this);
            // The key line covers as many keys as the window has buttons.
            window.setKeyLine(m_modalKeypad.line(HandInConfirmWindow::kButtonCount));
            m_confirmWindow = &window;
            const ConfirmChoice choice = window.ask();
            m_confirmWindow = nullptr;
            // Whether the choice leads to scoring is decided by scoreAfterConfirmation from the
            // choice and the state.
            if (scoreAfterConfirmation(choice, m_state))
                scorePaper();
            return;
        }
        case HandInStep::Score:
            scorePaper();
            return;
    }
}

void MainWindow::scorePaper() {
    // When beginScoring refuses, nothing is counted or shown.
    if (!beginScoring(m_state))
        return;
    // The paper is in: a time-up under the result report must not hand it in again.
    m_sessionClock->stop();
    m_questionClock->stop();
    const PaperCounts counts = countPaper(m_state.examRecord);
    // m_scoring stays set while the result box and report box are up.
    m_scoring = true;
    showMessage(resultMessage(counts, m_state.parameters.passMark));
    const platform::Answer answer = showBox(this, {.text = qtText(reportMessage(counts)),
                                                   .title = qtText(text::kReportTitle),
                                                   .buttons = platform::Buttons::YesNo});
    m_scoring = false;
    // The report's Yes or No sets the next mode; only Review starts a review, any other mode ends
    // the session.
    m_state.sessionMode = modeAfterReport(answer == platform::Answer::Yes);
    if (m_state.sessionMode == SessionMode::Review)
        startReview();
    else
        endSession();
}

// Every cell of the exam record is repainted and emphasised, then the store, grid and slider all
// return to the first question.
void MainWindow::startReview() {
    m_sessionClock->stop();
    m_toolbar->show();
    m_grid->setEnabled(true);
    for (const ReviewCell& review : prepareReview(m_state.examRecord)) {
        paintCell(*m_cells, review.cell, review.colour,
                  review.text ? std::optional(qtText(*review.text)) : std::nullopt);
        // The whole paper is under review, not only the questions visited.
        m_cells->emphasise(review.cell.row, review.cell.column);
    }
    // Store, grid cell and slider are set to the first question together, so showQuestion reads
    // and marks the same one.
    m_store.goFirst();
    setCurrentCell({0, 0});
    setSliderPosition(1);
    showQuestion();
    readShownQuestion();
}

void MainWindow::endSession() {
    m_toolbar->show();
    resetToIdle();
}

void MainWindow::setSliderPosition(int position) {
    // A position set by the program is not a move by the candidate.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(position);
}

void MainWindow::playSound(std::string_view name) {
    // The sound file lies under the installation directory; QFile::decodeName turns the path into
    // a QString using the local file-name encoding.
    m_reading->playEffect(
        QFile::decodeName(m_platform.directories.installation().soundFile(name).c_str()));
}

void MainWindow::showMessage(std::string_view message) {
    showBox(this, {.text = qtText(message)});
}

bool MainWindow::confirm(std::string_view question) {
    return showBox(this, {.text = qtText(question), .buttons = platform::Buttons::OkCancel}) ==
           platform::Answer::Ok;
}

// Every box goes through the modal keypad, which adds the key line so the keypad keys can answer
// it.
platform::Answer MainWindow::showBox(QWidget* parent, const platform::Message& message) {
    return m_platform.messageBoxes.show(parent, m_modalKeypad.withKeyLine(message));
}

// ---- Toolbar, hotkeys and timers ----

void MainWindow::onToolbarClick(ToolbarAction action) {
    // A refusal for the current mode, or for a school-table change the installation does not
    // allow, shows its message and does nothing else.
    if (const auto refusal =
            toolbarRefusal(action, m_state.sessionMode,
                           m_platform.directories.installation().mayChangeSchoolTables)) {
        showMessage(*refusal);
        return;
    }
    switch (action) {
        case ToolbarAction::BankEditor:
            // A missing editor leaves the client as it was.
            m_platform.programs.start(platform::kBankEditorProgram);
            break;
        case ToolbarAction::Quit:
            // Ends through the window's normal close.
            close();
            break;
        case ToolbarAction::SequentialPractice:
            startSequentialPractice();
            break;
        case ToolbarAction::RandomPractice:
            startRandomPractice();
            break;
        case ToolbarAction::TargetedPractice:
            startTargetedPractice();
            break;
        case ToolbarAction::Exam:
            startExam();
            break;
        case ToolbarAction::Settings: {
            // Both dialogs live on the stack and open only when their start succeeds.
            config::SettingsWindow settings(m_store, m_platform, this);
            if (settings.start())
                settings.exec();
            break;
        }
        case ToolbarAction::Scheme: {
            config::SchemeWindow scheme(m_store, m_platform, config::SchemeHost::ExamClient, this);
            if (scheme.start())
                scheme.exec();
            break;
        }
    }
}

void MainWindow::onHotkey(int id) {
    // The enlarged picture lasts until the next key, which does nothing else.
    if (m_picture->closeEnlarged())
        return;
    const auto found = std::find(m_state.hotkeyIds.begin(), m_state.hotkeyIds.end(), id);
    // Ids that are not registered here, and kNoHotkey, are ignored.
    if (id == platform::Hotkeys::kNoHotkey || found == m_state.hotkeyIds.end())
        return;
    // The id's index is also its code's index, used both for the modal roles and for the action
    // table.
    const auto position = static_cast<std::size_t>(found - m_state.hotkeyIds.begin());
    m_reading->interrupt();
    // Under a modal window the keys answer that window and nothing else: no
    // answer to the question under it, no second window over it.
    if (position < kHotkeyRoles.size() && m_modalKeypad.takeHotkey(kHotkeyRoles[position]))
        return;
    if (position < m_hotkeyActions.size())
        (this->*m_hotkeyActions[position])();
}

void MainWindow::onTitleClockTick() {
    const QDateTime now = m_platform.clock.now();
    const QDate date = now.date();
    const QTime time = now.time();
    setWindowTitle(qtText(titleClockText({.year = date.year(),
                                          .month = date.month(),
                                          .day = date.day(),
                                          .weekday = date.dayOfWeek() % 7,
                                          .hour = time.hour(),
                                          .minute = time.minute(),
                                          .second = time.second()})));
}

void MainWindow::onSessionClockTick() {
    // The logic advances the clock in the state; a stop result stops the timer without changing
    // the text.
    const ClockTick tick = client::onSessionClockTick(m_state);
    if (tick.stop) {
        m_sessionClock->stop();
        return;
    }
    m_clock->setText(qtText(tick.text));
    if (!tick.timeUp)
        return;
    m_sessionClock->stop();
    m_questionClock->stop();
    // Disables every answer control, then enables hand-in again, so it is the only one left
    // working.
    setAnswerControlsEnabled(false);
    m_handIn->setEnabled(true);
    // The candidate has not confirmed; the forced hand-in below scores the
    // paper, and the window's own hand-in then finds it scored.
    if (m_confirmWindow)
        m_confirmWindow->reject();
    showMessage(text::kTimeUp);
    // Runs after the time-up message box has been closed.
    handIn();
}

// Only the per-question counter in the state changes; nothing on screen does.
void MainWindow::onQuestionTimerTick() {
    client::onQuestionTimerTick(m_state);
}

// ---- The candidate's aids ----

void MainWindow::createAids() {
    // The reading aid belongs to the window and watches its keys from the start.
    m_reading = new ReadingAloud(m_platform.sound, m_platform.speech, this);
    m_reading->watchKeys(*this);
    // A cell names its question by the number its text begins with, as for a click.
    m_cellDelegate->setFlagged([this](const QModelIndex& cell) {
        // Asked for every cell the delegate paints, so flag marks follow m_state.flags on each
        // repaint.
        return m_state.flags.isFlagged(cellNumber(stdText(cell.data().toString())));
    });
}

// After the parameters and the eleven hotkeys: the aids take no key of theirs.
void MainWindow::startAids() {
    m_reading->setOn(m_state.parameters.readAloudOn());
    // The aid keys depend on the keypad setting and its codes; the window deletes them in its
    // destructor.
    m_aidKeys =
        new AidKeyBindings(*this, m_platform.hotkeys,
                           aidKeys(m_state.parameters.keypadOn(), m_state.parameters.hotkeyCodes),
                           [this](AidAction action) { onAidKey(action); });
    showAidKeys();
}

void MainWindow::onAidKey(AidAction action) {
    switch (action) {
        case AidAction::ToggleReading:
            m_reading->toggle();
            // The middle pane shows the reading state, so it is refreshed after each toggle.
            showAidKeys();
            return;
        case AidAction::RepeatReading:
            m_reading->repeat();
            return;
        case AidAction::ToggleFlag:
            m_reading->interrupt();
            // The grid repaints only when toggleFlag returns true, and the delegate then draws the
            // changed flag mark.
            if (client::toggleFlag(m_store, m_state))
                m_grid->viewport()->update();
            return;
        case AidAction::NextFlagged:
            m_reading->interrupt();
            if (const auto result = nextFlaggedQuestion(m_store, m_state))
                applyNavigation(*result);
            return;
    }
}

void MainWindow::showAidKeys() {
    m_middlePane->setText(
        qtText(aidKeyLine(aidKeys(m_state.parameters.keypadOn(), m_state.parameters.hotkeyCodes),
                          m_reading->isOn())));
}

// A question put on screen anew; a question shown again after its answer is
// not read again.
void MainWindow::readShownQuestion() {
    // Nothing is read while idle.
    if (m_state.sessionMode != SessionMode::Idle)
        m_reading->questionShown(m_spokenQuestion);
}

// ---- Layout ----

void MainWindow::resizeEvent(QResizeEvent* event) {
    // Runs on every size change, including the full-screen geometry set in onMainWindowCreated.
    QWidget::resizeEvent(event);
    layoutMainWindow();
}

// Reads the current rectangles into MainWindowAreas through member pointers, lets layOutMainWindow
// compute new ones, and writes them back through the same table; controls missing from the table
// keep their place.
void MainWindow::layoutMainWindow() {
    const struct {
        QWidget* control;
        Rect MainWindowAreas::*area;
    } controls[] = {
        {m_leftColumn, &MainWindowAreas::leftColumn},
        {m_candidateBox, &MainWindowAreas::candidateBox},
        {m_clockBox, &MainWindowAreas::clockBox},
        {m_mainArea, &MainWindowAreas::mainArea},
        {m_questionBox, &MainWindowAreas::questionBox},
        {m_questionText, &MainWindowAreas::questionText},
        {m_instructionBox, &MainWindowAreas::instructionBox},
        {m_picture, &MainWindowAreas::picture},
        {m_hintBox, &MainWindowAreas::hintBox},
        {m_answerLine, &MainWindowAreas::answerLine},
        {m_prompt, &MainWindowAreas::prompt},
        {m_answerButtons, &MainWindowAreas::answerButtons},
        {m_gridBox, &MainWindowAreas::gridBox},
        {m_legendBox, &MainWindowAreas::legendBox},
        {m_grid, &MainWindowAreas::grid},
        {m_slider, &MainWindowAreas::slider},
        {m_rateCaption, &MainWindowAreas::rateCaption},
        {m_rate, &MainWindowAreas::rate},
        {m_handIn, &MainWindowAreas::handIn},
        {m_next, &MainWindowAreas::next},
        {m_previous, &MainWindowAreas::previous},
        {m_start, &MainWindowAreas::start},
        {m_statusBar, &MainWindowAreas::statusBar},
    };
    MainWindowAreas areas;
    for (const auto& [control, area] : controls) {
        const QRect rect = control->geometry();
        areas.*area = {rect.x(), rect.y(), rect.width(), rect.height()};
    }
    // The question box's frame margins go in as well, so the layout can place its children inside
    // the frame.
    const QMargins frame = m_questionBox->contentsMargins();
    areas.questionBoxFrame = {frame.left(), frame.top(), frame.right(), frame.bottom()};
    // The toolbar's real height is passed, since its geometry may be taller than kToolbarHeight.
    const WindowMetrics metrics{.width = width(),
                                .height = height(),
                                .statusBarHeight = m_statusBar->sizeHint().height(),
                                .toolbarHeight = m_toolbar->height()};
    areas = layOutMainWindow(metrics, areas);
    for (const auto& [control, area] : controls) {
        const Rect& rect = areas.*area;
        control->setGeometry(rect.left, rect.top, rect.width, rect.height);
    }

    m_picture->setImageRoom(areas.pictureImage);
    // The question text and the four answer buttons share one pixel size derived from the window
    // width.
    const int questionPixels = questionPixelSize(width());
    for (QWidget* control : std::initializer_list<QWidget*>{m_questionText, m_buttonA, m_buttonB,
                                                            m_buttonC, m_buttonD})
        setPixelSize(*control, questionPixels);
    // The delegate's cell size matches the section sizes set below.
    m_cellDelegate->setCellSize(areas.gridColumnWidth, areas.gridRowHeight);

    m_grid->horizontalHeader()->setDefaultSectionSize(areas.gridColumnWidth);
    m_grid->verticalHeader()->setDefaultSectionSize(areas.gridRowHeight);
    // Existing columns and rows get explicit sizes as well as the new default, so every cell takes
    // the new size.
    for (int column = 0; column < m_cells->columnCount(); ++column)
        m_grid->setColumnWidth(column, areas.gridColumnWidth);
    for (int row = 0; row < m_cells->rowCount(); ++row)
        m_grid->setRowHeight(row, areas.gridRowHeight);
}

}  // namespace client
