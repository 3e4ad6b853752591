/*
 * Implements the Qt message box, integer input box and file dialogs. show() builds a
 * KeypadMessageBox from the Message, adding one Chinese-labelled button per ButtonChoice. When the
 * message has a key line, it hands the buttons to the box so keypad keys can move the default
 * button or click one. It then runs the box modally and maps the clicked standard button back to
 * an Answer. The input box and file dialogs mainly fill in their fields, with the same title
 * fallback.
 */
#include "platform/qt_dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <limits>
#include <optional>

#include "platform/dialog_keys.h"

namespace platform {

namespace {

// An empty title becomes the application's display name, the default title that a Message and the
// requests stand for.
QString titleOrDefault(const QString& title) {
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

// Ties a Qt standard button to the Answer it yields and to its label; label refers to one of the
// inline label constants, which last for the whole program.
struct ButtonChoice {
    QMessageBox::StandardButton button;
    Answer answer;
    const QString& label;
};

// Buttons in display order, affirmative first and negative last; show() takes its default and
// escape buttons from the ends, and the keypad's indices follow this order.
std::vector<ButtonChoice> buttonsOf(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return {{QMessageBox::Ok, Answer::Ok, kOkLabel}};
        case Buttons::OkCancel:
            return {{QMessageBox::Ok, Answer::Ok, kOkLabel},
                    {QMessageBox::Cancel, Answer::Cancel, kCancelLabel}};
        case Buttons::YesNo:
            return {{QMessageBox::Yes, Answer::Yes, kYesLabel},
                    {QMessageBox::No, Answer::No, kNoLabel}};
    }
    return {};
}

// A box that the keypad answers once it has been given its buttons in
// their order and a key line to show.
class KeypadMessageBox final : public QMessageBox, public KeypadDriven {
public:
    using QMessageBox::QMessageBox;

    // Keeps the buttons in buttonsOf order and makes a KeypadChoice over that many; until this is
    // called, pressDialogKey returns false for every key.
    void takeKeypad(std::vector<QPushButton*> buttons) {
        m_buttons = std::move(buttons);
        m_choice.emplace(static_cast<int>(m_buttons.size()));
    }

    // Returns whether the key was used. A key that picks a button clicks it, which closes the box.
    // A key that only moves the choice makes the newly chosen button the default. A key that
    // changes nothing returns false.
    bool pressDialogKey(DialogKey key) override {
        if (!m_choice)
            return false;
        const int before = m_choice->chosen();
        if (const std::optional<int> pressed = m_choice->press(key)) {
            m_buttons[static_cast<std::size_t>(*pressed)]->click();
            return true;
        }
        if (m_choice->chosen() == before)
            return false;
        // The default button is drawn marked, so the candidate sees the choice
        // even while the box is not the active window.
        QPushButton* chosen = m_buttons[static_cast<std::size_t>(m_choice->chosen())];
        setDefaultButton(chosen);
        // Focus as well as default, so the keyboard's own activation acts on the button the keypad
        // chose.
        chosen->setFocus();
        return true;
    }

private:
    std::vector<QPushButton*> m_buttons;
    std::optional<KeypadChoice> m_choice;
};

}  // namespace

Answer QtMessageBoxes::show(QWidget* parent, const Message& message) {
    KeypadMessageBox box(parent);
    box.setWindowTitle(titleOrDefault(message.title));
    box.setText(message.text);
    box.setIcon(message.icon == Icon::Information ? QMessageBox::Information : QMessageBox::NoIcon);
    const std::vector<ButtonChoice> choices = buttonsOf(message.buttons);
    std::vector<QPushButton*> buttons;
    for (const ButtonChoice& choice : choices) {
        QPushButton* button = box.addButton(choice.button);
        button->setText(choice.label);
        buttons.push_back(button);
    }
    // Enter presses the first button, Escape the last (the negative one).
    box.setDefaultButton(choices.front().button);
    // setEscapeButton takes the button itself, so it is looked up from the standard button; in an
    // Ok box the single button is both default and escape.
    box.setEscapeButton(box.button(choices.back().button));
    if (!message.keyLine.isEmpty()) {
        // The key line is shown as Qt's informative text, under the main text.
        box.setInformativeText(message.keyLine);
        // One line, as short as it is: broken at the width of a short
        // question it would part a key from what it does.
        if (auto* line = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            line->setWordWrap(false);
        // Only boxes with a key line take keypad keys; the buttons vector is moved here and not
        // used again below.
        box.takeKeypad(std::move(buttons));
    }
    // exec() runs a nested event loop until the box closes, so timers and other events keep
    // running meanwhile.
    box.exec();

    // When what was clicked matches no offered button, the loop finds nothing and the answer is
    // the box's negative one, as for a box closed without a button.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const ButtonChoice& choice : choices) {
        if (choice.button == pressed) {
            return choice.answer;
        }
    }
    return negativeAnswer(message.buttons);
}

std::optional<int> QtInputBox::askInteger(QWidget* parent, const InputRequest& request) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(titleOrDefault(request.title));
    dialog.setLabelText(request.prompt);
    dialog.setInputMode(QInputDialog::IntInput);
    // The full int range lets any integer through, negatives included.
    dialog.setIntRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // Surrounding spaces are trimmed first, so " 12 " starts the box at 12; empty or non-numeric
    // text makes toInt give 0.
    dialog.setIntValue(request.initialText.trimmed().toInt());
    dialog.setOkButtonText(kOkLabel);
    dialog.setCancelButtonText(kCancelLabel);
    // Cancel or closing the dialog yields nullopt, never a value.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.intValue();
}

QString QtFileChooser::openFile(QWidget* parent, const OpenFileRequest& request) {
    return QFileDialog::getOpenFileName(parent, titleOrDefault(request.title), request.startDir,
                                        request.filter);
}

// DontConfirmOverwrite: picking an existing file returns its path with no question about replacing
// it.
QString QtFileChooser::saveFile(QWidget* parent, const OpenFileRequest& request) {
    return QFileDialog::getSaveFileName(parent, titleOrDefault(request.title), request.startDir,
                                        request.filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

}  // namespace platform
