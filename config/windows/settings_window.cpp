/*
 * Builds the settings dialog's controls once, fills them with initialSettings(), and replaces
 * those values with stored ones when start() runs load(). exec() refuses to show the window until
 * a load has succeeded. showSettings() writes a SystemParameters into the member controls and
 * readControls() reads one back, so the two must stay in step field by field. 确定 passes the read
 * settings to storeSettings() and closes or stays open by the outcome, while the exit button
 * closes every store table and rejects. Messages from loading and storing appear through the
 * platform's message boxes.
 */
#include "config/windows/settings_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <limits>

#include "config/logic/texts.h"
#include "platform/qt_text.h"

namespace config {

namespace {

// The dialog is fixed to this size in createControls(), so every row added there has to fit inside
// it.
constexpr QSize kWindowSize(581, 449);
constexpr int kNumberBoxWidth = 56;
// Key codes have at most three digits in practice; six pairs must fit a row.
constexpr int kHotkeyBoxWidth = 42;
// Each hotkey takes two grid columns, its label and then its box, so a full row spans twice this
// many columns.
constexpr int kHotkeysPerRow = 6;

// Form names of the hotkey labels and boxes, in the order of hotkeyFields().
constexpr const char* kHotkeyLabelNames[kHotkeyCount] = {"标签6",  "标签7",  "标签8",  "标签9",
                                                         "标签10", "标签11", "标签12", "标签13",
                                                         "标签14", "标签15", "标签16"};
// Index i here, kHotkeyLabelNames[i], text::kHotkeyLabels[i] and m_hotkeyCodes[i] all describe the
// same hotkey.
constexpr const char* kHotkeyBoxNames[kHotkeyCount] = {
    "编辑框3", "编辑框4", "编辑框5",  "编辑框15", "编辑框6", "编辑框7",
    "编辑框8", "编辑框9", "编辑框10", "编辑框11", "编辑框12"};

QString qt(std::string_view text) {
    return platform::qtText(text);
}

// Returns the same pointer, so a new-expression can be wrapped and named in one step. The names
// are read as UTF-8 because the form names are not ASCII.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

QLabel* makeLabel(QWidget* parent, const char* name, std::string_view text) {
    return named(new QLabel(qt(text), parent), name);
}

QLineEdit* makeNumberBox(QWidget* parent, const char* name) {
    auto* box = named(new QLineEdit(parent), name);
    // A fixed width keeps the rows' stretch items from widening the box.
    box->setFixedWidth(kNumberBoxWidth);
    return box;
}

// Integer text in the 16-bit range that the programs read the fields in.
QLineEdit* makeIntegerBox(QWidget* parent, const char* name) {
    QLineEdit* box = makeNumberBox(parent, name);
    // The validator is parented to the box and is deleted with it. Text the box accepts stays
    // within -32768 to 32767.
    box->setValidator(new QIntValidator(std::numeric_limits<std::int16_t>::min(),
                                        std::numeric_limits<std::int16_t>::max(), box));
    return box;
}

// The form's up-down control: two arrow buttons, no value of its own. It
// reports +1 for up and -1 for down and leaves the number to its box.
class SpinControl final : public QWidget {
public:
    SpinControl(QWidget* parent, const char* name, std::function<void(int)> onStep)
        : QWidget(parent) {
        setObjectName(QString::fromUtf8(name));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        const std::pair<Qt::ArrowType, int> arrows[] = {{Qt::UpArrow, +1}, {Qt::DownArrow, -1}};
        for (const auto& [arrow, step] : arrows) {
            auto* button = new QToolButton(this);
            button->setObjectName(step > 0 ? QStringLiteral("up") : QStringLiteral("down"));
            button->setArrowType(arrow);
            // While a button is held down, auto-repeat emits clicked again and again, so each
            // repeat applies one more step.
            button->setAutoRepeat(true);
            button->setFixedSize(18, 12);
            // A structured binding cannot be captured directly, so step is copied into an
            // init-capture. Each button keeps its own +1 or -1.
            connect(button, &QToolButton::clicked, this, [onStep, step = step] { onStep(step); });
            column->addWidget(button);
        }
    }
};

void stepBox(QLineEdit& box, int step) {
    // stepped() turns the current text and the step into the new number, which is written back as
    // text. The time boxes are read-only, so this is the only way their values change.
    box.setText(QString::number(stepped(box.text().toStdString(), step)));
}

}  // namespace

SettingsWindow::SettingsWindow(store::RecordStore& store, platform::Platform platform,
                               QWidget* parent)
    : QDialog(parent), m_store(store), m_platform(platform) {
    // The controls must exist before showSettings() writes into them. Until start() loads, they
    // hold the fresh-installation values.
    createControls();
    showSettings(initialSettings());
}

bool SettingsWindow::start() {
    // This must run before exec(). Otherwise m_loaded stays false and exec() rejects without
    // showing the window.
    load();
    return m_loaded;
}

void SettingsWindow::createControls() {
    setWindowTitle(qt(text::kSettingsTitle));
    setModal(true);
    setFixedSize(kWindowSize);

    auto* frame = named(new QGroupBox(qt(text::kSettingsFrame), this), "分组框1");

    // The two times, changed only with their spin controls.
    auto* times = new QHBoxLayout;
    m_familiarTime = makeNumberBox(frame, "编辑框1");
    m_examTime = makeNumberBox(frame, "编辑框2");
    // Read-only, so only the spin controls' stepBox() path can change these values.
    m_familiarTime->setReadOnly(true);
    m_examTime->setReadOnly(true);
    times->addWidget(makeLabel(frame, "标签1", text::kFamiliarTimeLabel));
    times->addWidget(m_familiarTime);
    times->addWidget(
        new SpinControl(frame, "调节器1", [this](int step) { onFamiliarTimeStepped(step); }));
    times->addSpacing(24);
    times->addWidget(makeLabel(frame, "标签2", text::kExamTimeLabel));
    times->addWidget(m_examTime);
    times->addWidget(
        new SpinControl(frame, "调节器2", [this](int step) { onExamTimeStepped(step); }));
    times->addStretch();

    auto* scores = new QHBoxLayout;
    m_fullScore = makeIntegerBox(frame, "编辑框14");
    m_fullScore->setText(qt(text::kFullScore));
    m_passMark = makeIntegerBox(frame, "编辑框13");
    scores->addWidget(makeLabel(frame, "标签3", text::kFullScoreLabel));
    scores->addWidget(m_fullScore);
    scores->addSpacing(24);
    scores->addWidget(makeLabel(frame, "标签19", text::kPassMarkLabel));
    scores->addWidget(m_passMark);
    scores->addStretch();

    auto* choices = new QHBoxLayout;
    m_autoNextYes = named(new QRadioButton(qt(text::kYes), frame), "单选框1");
    m_autoNextNo = named(new QRadioButton(qt(text::kNo), frame), "单选框2");
    m_answerHint = named(new QCheckBox(qt(text::kAnswerHintBox), frame), "选择框1");
    choices->addWidget(makeLabel(frame, "标签4", text::kAutoNextLabel));
    choices->addWidget(m_autoNextYes);
    choices->addWidget(m_autoNextNo);
    choices->addSpacing(24);
    choices->addWidget(makeLabel(frame, "标签5", text::kAnswerHintLabel));
    choices->addWidget(m_answerHint);
    choices->addStretch();

    // Beside the other switches, in a row of their own: the window is as
    // wide as the first row already.
    auto* aids = new QHBoxLayout;
    m_readAloud = named(new QCheckBox(qt(text::kAnswerHintBox), frame), "选择框2");
    m_shuffleOptions = named(new QCheckBox(qt(text::kAnswerHintBox), frame), "选择框3");
    aids->addWidget(makeLabel(frame, "标签20", text::kReadAloudLabel));
    aids->addWidget(m_readAloud);
    aids->addSpacing(24);
    aids->addWidget(makeLabel(frame, "标签21", text::kShuffleOptionsLabel));
    aids->addWidget(m_shuffleOptions);
    aids->addStretch();

    auto* keypad = named(new QGroupBox(qt(text::kKeypadFrame), frame), "分组框3");
    // These radio buttons get the keypad group box as their parent. Auto-exclusive radio buttons
    // share one exclusive set per parent, so on frame they would join the auto-next pair.
    m_keypadOn = named(new QRadioButton(qt(text::kKeypadOnCaption), keypad), "单选框3");
    m_keypadOff = named(new QRadioButton(qt(text::kKeypadOffCaption), keypad), "单选框4");
    auto* keypadRow = new QHBoxLayout(keypad);
    keypadRow->addWidget(m_keypadOn);
    keypadRow->addWidget(m_keypadOff);
    keypadRow->addStretch();

    m_hotkeyGroup = named(new QGroupBox(qt(text::kHotkeyFrame), frame), "分组框2");
    auto* hotkeys = new QGridLayout(m_hotkeyGroup);
    // Example with six per row: i = 7 gives row 7 / 6 = 1 and column 7 % 6 * 2 = 2, so the label
    // sits at (1, 2) and the box at (1, 3).
    for (std::size_t i = 0; i < kHotkeyCount; ++i) {
        const int row = static_cast<int>(i) / kHotkeysPerRow;
        const int column = static_cast<int>(i) % kHotkeysPerRow * 2;
        m_hotkeyCodes[i] = makeIntegerBox(m_hotkeyGroup, kHotkeyBoxNames[i]);
        m_hotkeyCodes[i]->setFixedWidth(kHotkeyBoxWidth);
        QLabel* label = makeLabel(m_hotkeyGroup, kHotkeyLabelNames[i], text::kHotkeyLabels[i]);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        hotkeys->addWidget(label, row, column);
        hotkeys->addWidget(m_hotkeyCodes[i], row, column + 1);
    }

    hotkeys->setHorizontalSpacing(4);
    hotkeys->setVerticalSpacing(10);

    // The rows stack in this order, and the final stretch takes any spare height below the
    // hotkeys.
    auto* column = new QVBoxLayout(frame);
    column->setSpacing(14);
    column->addLayout(times);
    column->addLayout(scores);
    column->addLayout(choices);
    column->addLayout(aids);
    column->addWidget(keypad);
    column->addWidget(m_hotkeyGroup);
    column->addStretch();

    m_ok = named(new QPushButton(qt(text::kOkButton), this), "按钮1");
    m_exit = named(new QPushButton(qt(text::kExitButton), this), "按钮2");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_ok, m_exit}) {
        // Enter in a box must not store half-typed settings.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    outer->addLayout(buttons);

    // The keypad handlers receive clicked's checked flag. They toggle whether the hotkey group can
    // be edited.
    connect(m_ok, &QPushButton::clicked, this, &SettingsWindow::onOkClicked);
    connect(m_exit, &QPushButton::clicked, this, &SettingsWindow::onExitClicked);
    connect(m_keypadOn, &QRadioButton::clicked, this, &SettingsWindow::onKeypadOnClicked);
    connect(m_keypadOff, &QRadioButton::clicked, this, &SettingsWindow::onKeypadOffClicked);
}

void SettingsWindow::load() {
    const LoadResult result = loadSettings(m_store);
    // Not shown yet: the messages belong over whoever opened the window.
    showMessages(parentWidget(), result.messages);
    // Without settings nothing is shown, and the controls keep their earlier values.
    m_loaded = result.settings.has_value();
    if (m_loaded)
        showSettings(*result.settings);
}

int SettingsWindow::exec() {
    if (!m_loaded) {
        // setResult() keeps result() consistent with the returned value, even though the event
        // loop never runs.
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void SettingsWindow::showSettings(const SystemParameters& settings) {
    m_familiarTime->setText(QString::number(settings.familiarSeconds));
    m_examTime->setText(QString::number(settings.examMinutes));
    m_passMark->setText(QString::number(settings.passMark));
    (settings.autoNextOn() ? m_autoNextYes : m_autoNextNo)->setChecked(true);
    m_answerHint->setChecked(settings.hintTicked());
    m_readAloud->setChecked(settings.readAloudOn());
    m_shuffleOptions->setChecked(settings.shuffleOptionsOn());
    for (std::size_t i = 0; i < kHotkeyCount; ++i)
        m_hotkeyCodes[i]->setText(QString::number(settings.hotkeyCodes[i]));
    (settings.keypadOn() ? m_keypadOn : m_keypadOff)->setChecked(true);
    // This matches the stored keypad choice. After that, onKeypadOnClicked() and
    // onKeypadOffClicked() keep the group in step with the radio buttons.
    m_hotkeyGroup->setEnabled(settings.keypadOn());
}

SystemParameters SettingsWindow::readControls() const {
    // Each box's text is converted by wholeNumber(). The hotkey boxes are read in the same index
    // order that showSettings() fills them.
    const auto number = [](const QLineEdit* box) { return wholeNumber(box->text().toStdString()); };
    SystemParameters settings;
    settings.familiarSeconds = number(m_familiarTime);
    settings.examMinutes = number(m_examTime);
    settings.passMark = number(m_passMark);
    settings.setAutoNext(m_autoNextYes->isChecked());
    settings.setHintTicked(m_answerHint->isChecked());
    settings.setKeypadOn(m_keypadOn->isChecked());
    settings.setReadAloud(m_readAloud->isChecked());
    settings.setShuffleOptions(m_shuffleOptions->isChecked());
    for (std::size_t i = 0; i < kHotkeyCount; ++i)
        settings.hotkeyCodes[i] = number(m_hotkeyCodes[i]);
    return settings;
}

void SettingsWindow::showMessages(QWidget* over, const std::vector<std::string_view>& messages) {
    for (std::string_view message : messages)
        m_platform.messageBoxes.show(over, {.text = qt(message)});
}

void SettingsWindow::onOkClicked() {
    // Messages go over this window because it is on screen by now.
    const StoreResult result = storeSettings(m_store, readControls());
    showMessages(this, result.messages);
    switch (result.outcome) {
        case StoreOutcome::Stored:
            accept();
            break;
        // When the table cannot be used, the window closes without storing, just as the exit
        // button does.
        case StoreOutcome::TableUnusable:
            reject();
            break;
        case StoreOutcome::WriteFailed:
            // The edits stay on screen for another try or 退出.
            break;
    }
}

void SettingsWindow::onExitClicked() {
    // The tables are closed before reject() ends exec().
    m_store.closeAllTables();
    reject();
}

void SettingsWindow::onKeypadOnClicked(bool checked) {
    // The argument is true when this button becomes the checked one. The group is not changed when
    // checked is false.
    if (checked)
        m_hotkeyGroup->setEnabled(true);
}

void SettingsWindow::onKeypadOffClicked(bool checked) {
    if (checked)
        m_hotkeyGroup->setEnabled(false);
}

void SettingsWindow::onFamiliarTimeStepped(int step) {
    stepBox(*m_familiarTime, step);
}

void SettingsWindow::onExamTimeStepped(int step) {
    stepBox(*m_examTime, step);
}

}  // namespace config
