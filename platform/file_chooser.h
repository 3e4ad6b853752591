// The open-file and save-file dialogs.
#pragma once

#include <QString>

class QWidget;

namespace platform {

// What one dialog shows. `filter` uses Qt's syntax, one filter per ";;"
// ("图片文件 (*.bmp *.jpg);;所有文件 (*)"); empty shows every file. An empty
// `startDir` starts in the working directory.
struct OpenFileRequest {
    QString title{};
    QString filter{};
    QString startDir{};

    bool operator==(const OpenFileRequest&) const = default;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;

    // Lets the user pick one existing file and waits until they do or cancel.
    // Returns its absolute path, or "" when the user cancelled. The working
    // directory is left as it was.
    virtual QString openFile(QWidget* parent, const OpenFileRequest& request) = 0;
    // Lets the user name a file to write, new or existing, and waits until
    // they do or cancel. Returns its absolute path, or "" when the user
    // cancelled. Replacing an existing file is not asked here: the caller
    // asks, through its own message box, once it knows what it will write.
    virtual QString saveFile(QWidget* parent, const OpenFileRequest& request) = 0;
};

}  // namespace platform
