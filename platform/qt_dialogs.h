// Message boxes, the input box and the open-file dialog on Qt Widgets. Each
// needs a QApplication. Buttons are labelled in Chinese whatever the locale,
// like every other text of the programs.
#pragma once

#include "platform/file_chooser.h"
#include "platform/input_box.h"
#include "platform/message_boxes.h"

namespace platform {

// Button labels of the boxes.
inline const QString kOkLabel = QStringLiteral("确定");
inline const QString kCancelLabel = QStringLiteral("取消");
inline const QString kYesLabel = QStringLiteral("是");
inline const QString kNoLabel = QStringLiteral("否");

class QtMessageBoxes final : public MessageBoxes {
public:
    Answer show(QWidget* parent, const Message& message) override;
};

// An integer spin box over the whole range of int.
class QtInputBox final : public InputBox {
public:
    std::optional<int> askInteger(QWidget* parent, const InputRequest& request) override;
};

// The desktop's own file dialog where Qt has one, Qt's otherwise.
class QtFileChooser final : public FileChooser {
public:
    QString openFile(QWidget* parent, const OpenFileRequest& request) override;
    QString saveFile(QWidget* parent, const OpenFileRequest& request) override;
};

}  // namespace platform
