// One question of the chosen bank at a time: shown in edit controls, stored
// with 保存数据, stepped through, searched, and inserted, appended, deleted,
// copied and pasted. The bank stays open, as the current table, for as long
// as the window is open; what the controls show is what 保存数据 writes.
#pragma once

#include <QDialog>
#include <string_view>

#include "bankedit/logic/editor_state.h"
#include "bankedit/logic/record_editing.h"
#include "platform/platform.h"
#include "store/record_store.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace bankedit {

class RecordEditorWindow final : public QDialog {
public:
    // Builds the controls; start() opens the bank. Store, platform services
    // and state must outlive the window.
    RecordEditorWindow(EditorState& state, store::RecordStore& store, platform::Platform platform,
                       QWidget* parent = nullptr);

    // Returns to state.workDir, fills the category list from fl and opens
    // state.bankName at state.startRecord. When the bank cannot be opened the
    // user has been told and ready() is false; exec() then returns Rejected
    // without showing. Returns ready().
    bool start();
    bool ready() const { return m_ready; }
    int exec() override;
    // Closing the window, however it happens, closes the bank.
    void done(int result) override;

    // The bytes 图片框1 holds: what 保存数据 stores as 图片.
    const store::Bytes& pictureBytes() const { return m_picture; }

    // Puts the current record into the controls; clears them when the bank
    // has no record to show.
    void showRecord();

    // Button handlers, public so that a test can drive them as the user would.
    void onSave();
    void onFirst();
    void onLast();
    void onPrevious();
    void onNext();
    void onGo();
    void onFind();
    void onFindNext();
    void onPickPicture();
    void onCloseEditor();
    void onInsert();
    void onAppend();
    void onDelete();
    void onRangeDelete();
    void onCopy();
    void onPaste();

private:
    void createControls();
    void connectButtons();
    void onCreated();
    void setPicture(store::Bytes bytes);
    void showStep(Step step);
    void showEdit(Edit result, std::string_view failure);
    void showFound(std::optional<std::int64_t> found);
    void showMessage(std::string_view text, bool information = false);
    void noteShownSerial();
    double serialInBox();

    EditorState& m_state;
    store::RecordStore& m_store;
    platform::Platform m_platform;
    bool m_ready = false;
    store::Bytes m_picture;
    // What 编辑框1 was last filled with and the record number it belonged to
    // then: another editor on the bank may renumber the record meanwhile.
    QString m_shownSerial;
    std::int64_t m_shownAt = 0;

    QGroupBox* m_editorBox = nullptr;        // 分组框1
    QLineEdit* m_serial = nullptr;           // 编辑框1
    QPlainTextEdit* m_text = nullptr;        // 编辑框2
    QLineEdit* m_correctAnswer = nullptr;    // 编辑框3
    QLineEdit* m_type = nullptr;             // 编辑框4
    QComboBox* m_category = nullptr;         // 组合框1
    QLabel* m_pictureBox = nullptr;          // 图片框1
    QPushButton* m_pickPicture = nullptr;    // 按钮1
    QPushButton* m_save = nullptr;           // 按钮11
    QPushButton* m_first = nullptr;          // 按钮3
    QPushButton* m_last = nullptr;           // 按钮4
    QPushButton* m_previous = nullptr;       // 按钮5
    QPushButton* m_next = nullptr;           // 按钮6
    QPushButton* m_close = nullptr;          // 按钮9
    QGroupBox* m_searchBox = nullptr;        // 分组框3
    QPlainTextEdit* m_searchText = nullptr;  // 编辑框6
    QPushButton* m_find = nullptr;           // 按钮2
    QPushButton* m_findNext = nullptr;       // 按钮12
    QLineEdit* m_foundAt = nullptr;          // 编辑框7
    QGroupBox* m_toolsBox = nullptr;         // 分组框2
    QLineEdit* m_jumpTo = nullptr;           // 编辑框8
    QPushButton* m_go = nullptr;             // 按钮13
    QPushButton* m_insert = nullptr;         // 按钮7
    QPushButton* m_delete = nullptr;         // 按钮8
    QPushButton* m_append = nullptr;         // 按钮10
    QPushButton* m_copy = nullptr;           // 按钮15
    QPushButton* m_paste = nullptr;          // 按钮16
    QLineEdit* m_rangeFirst = nullptr;       // 编辑框9
    QLineEdit* m_rangeLast = nullptr;        // 编辑框10
    QPushButton* m_rangeDelete = nullptr;    // 按钮14
    QLabel* m_status = nullptr;              // 标签11
};

}  // namespace bankedit
