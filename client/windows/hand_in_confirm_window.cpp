#include "client/windows/hand_in_confirm_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/logic/texts.h"
#include "client/windows/qt_text.h"

namespace client {

namespace {

constexpr QSize kWindowSize(406, 392);
// Result codes of exec(): the close box and Escape reject (0).
constexpr int kHandInCode = QDialog::Accepted;
constexpr int kContinueCode = 2;

// The fixed texts keep the DOS line ends of the form; a label breaks on "\n".
QString labelText(std::string_view text) {
    return qtText(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QLabel* makeLabel(QWidget* parent, const char* name, std::string_view text) {
    auto* label = new QLabel(labelText(text), parent);
    label->setObjectName(QString::fromUtf8(name));
    return label;
}

}  // namespace

HandInConfirmWindow::HandInConfirmWindow(QWidget* parent) : QDialog(parent) {
    createControls();
}

void HandInConfirmWindow::createControls() {
    setFixedSize(kWindowSize);
    setWindowTitle(QString());
    setModal(true);

    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("分组框1"));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_frame);

    QLabel* heading = makeLabel(m_frame, "标签1", text::kConfirmHeading);
    QFont headingFont = heading->font();
    headingFont.setPointSize(headingFont.pointSize() * 3 / 2);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    QLabel* subheading = makeLabel(m_frame, "标签2", text::kConfirmSubheading);
    QLabel* instructions = makeLabel(m_frame, "标签3", text::kConfirmInstructions);
    QLabel* spacer = makeLabel(m_frame, "标签4", {});

    m_handInButton = new QPushButton(qtText(text::kConfirmHandIn), m_frame);
    m_handInButton->setObjectName(QStringLiteral("按钮1"));
    m_continue = new QPushButton(qtText(text::kConfirmContinue), m_frame);
    m_continue->setObjectName(QStringLiteral("按钮2"));
    for (QPushButton* button : {m_handInButton, m_continue}) {
        button->setMinimumHeight(40);
        button->setAutoDefault(false);
    }

    auto* column = new QVBoxLayout(m_frame);
    column->addWidget(heading);
    column->addWidget(subheading);
    column->addWidget(instructions);
    column->addWidget(spacer, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_handInButton);
    buttons->addWidget(m_continue);
    column->addLayout(buttons);

    // Not a control of the form: the keypad's keys, shown only when they act.
    m_keyLine = new QLabel(m_frame);
    m_keyLine->setObjectName(QStringLiteral("键位提示"));
    m_keyLine->setAlignment(Qt::AlignCenter);
    m_keyLine->hide();
    column->addWidget(m_keyLine);

    connect(m_handInButton, &QPushButton::clicked, this, &HandInConfirmWindow::onHandInClicked);
    connect(m_continue, &QPushButton::clicked, this, &HandInConfirmWindow::onContinueClicked);
}

ConfirmChoice HandInConfirmWindow::ask() {
    switch (exec()) {
        case kHandInCode:
            return ConfirmChoice::HandIn;
        case kContinueCode:
            return ConfirmChoice::Continue;
        default:
            return ConfirmChoice::Closed;
    }
}

void HandInConfirmWindow::setKeyLine(const QString& line) {
    m_keyLine->setText(line);
    m_keyLine->setVisible(!line.isEmpty());
    if (line.isEmpty()) {
        m_keypad.reset();
        m_handInButton->setDefault(false);
        m_continue->setDefault(false);
        return;
    }
    m_keypad.emplace(kButtonCount);
    showChosen(m_handInButton);
}

bool HandInConfirmWindow::pressDialogKey(platform::DialogKey key) {
    if (!m_keypad)
        return false;
    QPushButton* const buttons[kButtonCount] = {m_handInButton, m_continue};
    const int before = m_keypad->chosen();
    if (const std::optional<int> pressed = m_keypad->press(key)) {
        buttons[*pressed]->click();
        return true;
    }
    if (m_keypad->chosen() == before)
        return false;
    showChosen(buttons[m_keypad->chosen()]);
    return true;
}

void HandInConfirmWindow::showChosen(QPushButton* button) {
    // Drawn as the default button, as in the message boxes, so that the
    // choice shows even while the window is not the active one. Enter on the
    // window then presses it too, which is what the key line says Enter does;
    // without the key line no button is the default and Enter presses none.
    button->setDefault(true);
    button->setFocus();
}

void HandInConfirmWindow::onHandInClicked() {
    done(kHandInCode);
}

void HandInConfirmWindow::onContinueClicked() {
    done(kContinueCode);
}

}  // namespace client
