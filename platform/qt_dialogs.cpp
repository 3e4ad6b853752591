#include "platform/qt_dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <limits>

namespace platform {

namespace {

QString titleOrDefault(const QString& title) {
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

struct ButtonChoice {
    QMessageBox::StandardButton button;
    Answer answer;
    const QString& label;
};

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

}  // namespace

Answer QtMessageBoxes::show(QWidget* parent, const Message& message) {
    QMessageBox box(parent);
    box.setWindowTitle(titleOrDefault(message.title));
    box.setText(message.text);
    box.setIcon(message.icon == Icon::Information ? QMessageBox::Information : QMessageBox::NoIcon);
    const std::vector<ButtonChoice> choices = buttonsOf(message.buttons);
    for (const ButtonChoice& choice : choices) {
        box.addButton(choice.button)->setText(choice.label);
    }
    // Enter presses the first button, Escape the last (the negative one).
    box.setDefaultButton(choices.front().button);
    box.setEscapeButton(box.button(choices.back().button));
    box.exec();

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
    dialog.setIntRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    dialog.setIntValue(request.initialText.trimmed().toInt());
    dialog.setOkButtonText(kOkLabel);
    dialog.setCancelButtonText(kCancelLabel);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.intValue();
}

QString QtFileChooser::openFile(QWidget* parent, const OpenFileRequest& request) {
    return QFileDialog::getOpenFileName(parent, titleOrDefault(request.title), request.startDir,
                                        request.filter);
}

}  // namespace platform
