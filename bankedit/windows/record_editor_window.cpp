/*
 * Builds the fixed-layout record editor and wires each button to a handler that calls one store
 * operation and then shows the current record again. start() must run before exec(). It restores
 * the working directory, fills the category box and opens the bank at the start record, and only
 * on success marks the window ready; otherwise exec() returns Rejected at once. Each move or edit
 * handler ends in showRecord(), which reads the store's current record into the controls and notes
 * the 编号 shown and its record number. serialInBox() compares against those notes to tell a 编号
 * typed by hand from one that followed its record.
 */
#include "bankedit/windows/record_editor_window.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <cmath>

#include "bankedit/logic/texts.h"
#include "bankedit/windows/qt_text.h"
#include "bankedit/windows/texts.h"

namespace bankedit {

namespace {

constexpr QSize kWindowSize{810, 571};

// A number typed into an edit box; text that is not a number counts as 0,
// since typed values are taken as they are, not checked.
double numberIn(const QLineEdit* box) {
    bool ok = false;
    const double number = box->text().trimmed().toDouble(&ok);
    // "12" gives 12 and " 3.5 " gives 3.5; "abc", an empty box, and a text that parses to infinity
    // or NaN all give 0.
    return ok && std::isfinite(number) ? number : 0;
}

QLabel* makeLabel(QWidget* parent, const char* name, std::string_view text, const QRect& at,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(qtText(text), parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(at);
    label->setAlignment(alignment);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, std::string_view text, const QRect& at) {
    auto* button = new QPushButton(qtText(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(at);
    // Not auto-default, so Enter in an edit box does not press whichever button last had focus.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* makeLineEdit(QWidget* parent, const char* name, const QRect& at) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(at);
    return box;
}

// The integer edit boxes take digits and a leading minus sign only.
void acceptIntegersOnly(QLineEdit* box) {
    // At most nine digits keeps every accepted value within int. A lone "-" or an empty box is
    // accepted too, and numberIn reads either as 0.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,9}")), box));
}

}  // namespace

RecordEditorWindow::RecordEditorWindow(EditorState& state, store::RecordStore& store,
                                       platform::Platform platform, QWidget* parent)
    : QDialog(parent), m_state(state), m_store(store), m_platform(platform) {
    createControls();
    connectButtons();
}

// Returns whether the bank opened; after a false return exec() rejects without showing the window.
bool RecordEditorWindow::start() {
    onCreated();
    return m_ready;
}

int RecordEditorWindow::exec() {
    if (!m_ready)
        return QDialog::Rejected;
    return QDialog::exec();
}

// Accept, reject, Escape and close() all end in done(), so the store's tables are closed however
// the editor ends.
void RecordEditorWindow::done(int result) {
    m_store.closeAllTables();
    QDialog::done(result);
}

void RecordEditorWindow::createControls() {
    setObjectName(QStringLiteral("RecordEditorWindow"));
    setWindowTitle(qtText(text::kEditorTitle));
    // Fixed size, because every control below is placed at absolute pixel positions inside this
    // 810×571 window.
    setFixedSize(kWindowSize);

    // ---- Left: the question ----
    m_editorBox = new QGroupBox(qtText(text::kEditorBox), this);
    m_editorBox->setObjectName(QStringLiteral("分组框1"));
    m_editorBox->setGeometry(8, 6, 552, 512);
    QWidget* box = m_editorBox;

    QLabel* heading =
        makeLabel(box, "标签7", text::kEditorHeading, {10, 20, 532, 36}, Qt::AlignCenter);
    QFont headingFont = heading->font();
    // The heading is bold and seven points larger than the default font.
    headingFont.setPointSize(headingFont.pointSize() + 7);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    makeLabel(box, "标签1", text::kSerialLabel, {8, 66, 86, 26}, right);
    m_serial = makeLineEdit(box, "编辑框1", {96, 66, 100, 26});
    makeLabel(box, "标签4", text::kCorrectAnswerLabel, {8, 100, 86, 26}, right);
    m_correctAnswer = makeLineEdit(box, "编辑框3", {96, 100, 100, 26});
    makeLabel(box, "标签5", text::kTypeLabel, {8, 134, 86, 26}, right);
    m_type = makeLineEdit(box, "编辑框4", {96, 134, 60, 26});
    makeLabel(box, "标签8", text::kTypeHint, {162, 134, 210, 26});
    makeLabel(box, "标签6", text::kCategoryLabel, {8, 168, 86, 26}, right);
    m_category = new QComboBox(box);
    m_category->setObjectName(QStringLiteral("组合框1"));
    m_category->setGeometry(96, 168, 170, 26);
    makeLabel(box, "标签9", text::kCategoryHint, {272, 168, 106, 26});

    m_pictureBox = new QLabel(box);
    m_pictureBox->setObjectName(QStringLiteral("图片框1"));
    m_pictureBox->setGeometry(384, 62, 156, 100);
    m_pictureBox->setFrameShape(QFrame::StyledPanel);
    m_pictureBox->setAlignment(Qt::AlignCenter);
    m_pickPicture = makeButton(box, "按钮1", text::kPickPicture, {384, 166, 156, 30});

    m_insert = makeButton(box, "按钮7", text::kInsert, {12, 210, 90, 40});
    m_delete = makeButton(box, "按钮8", text::kDelete, {12, 262, 90, 40});
    m_append = makeButton(box, "按钮10", text::kAppend, {12, 314, 90, 40});
    m_text = new QPlainTextEdit(box);
    m_text->setObjectName(QStringLiteral("编辑框2"));
    m_text->setGeometry(110, 208, 322, 234);
    m_save = makeButton(box, "按钮11", text::kSave, {440, 208, 100, 234});

    m_first = makeButton(box, "按钮3", text::kFirstRecord, {12, 456, 100, 40});
    m_last = makeButton(box, "按钮4", text::kLastRecord, {118, 456, 100, 40});
    m_previous = makeButton(box, "按钮5", text::kPreviousRecord, {224, 456, 100, 40});
    m_next = makeButton(box, "按钮6", text::kNextRecord, {330, 456, 100, 40});
    m_close = makeButton(box, "按钮9", text::kCloseEditor, {436, 456, 104, 40});

    // ---- Right: search above, the other tools below ----
    m_searchBox = new QGroupBox(qtText(text::kSearchBox), this);
    m_searchBox->setObjectName(QStringLiteral("分组框3"));
    m_searchBox->setGeometry(570, 6, 232, 254);
    makeLabel(m_searchBox, "标签14", text::kSearchTextLabel, {12, 24, 208, 22});
    m_searchText = new QPlainTextEdit(m_searchBox);
    m_searchText->setObjectName(QStringLiteral("编辑框6"));
    m_searchText->setGeometry(12, 48, 208, 92);
    m_find = makeButton(m_searchBox, "按钮2", text::kFind, {12, 148, 100, 32});
    m_findNext = makeButton(m_searchBox, "按钮12", text::kFindNext, {120, 148, 100, 32});
    makeLabel(m_searchBox, "标签12", text::kFoundAtLabel, {12, 190, 208, 22});
    m_foundAt = makeLineEdit(m_searchBox, "编辑框7", {12, 214, 208, 26});
    m_foundAt->setReadOnly(true);

    m_toolsBox = new QGroupBox(qtText(text::kToolsBox), this);
    m_toolsBox->setObjectName(QStringLiteral("分组框2"));
    m_toolsBox->setGeometry(570, 268, 232, 250);
    makeLabel(m_toolsBox, "标签2", text::kJumpLabel, {12, 30, 64, 26});
    m_jumpTo = makeLineEdit(m_toolsBox, "编辑框8", {78, 30, 80, 26});
    acceptIntegersOnly(m_jumpTo);
    m_go = makeButton(m_toolsBox, "按钮13", text::kGo, {164, 28, 56, 30});
    m_copy = makeButton(m_toolsBox, "按钮15", text::kCopy, {12, 80, 100, 34});
    m_paste = makeButton(m_toolsBox, "按钮16", text::kPaste, {120, 80, 100, 34});
    makeLabel(m_toolsBox, "标签13", text::kRangeFrom, {12, 138, 34, 26});
    m_rangeFirst = makeLineEdit(m_toolsBox, "编辑框9", {46, 138, 66, 26});
    acceptIntegersOnly(m_rangeFirst);
    makeLabel(m_toolsBox, "标签3", text::kRangeTo, {112, 138, 26, 26}, Qt::AlignCenter);
    m_rangeLast = makeLineEdit(m_toolsBox, "编辑框10", {138, 138, 66, 26});
    acceptIntegersOnly(m_rangeLast);
    m_rangeDelete = makeButton(m_toolsBox, "按钮14", text::kRangeDelete, {12, 184, 208, 34});

    // ---- The status line along the bottom ----
    makeLabel(this, "标签10", text::kStatusLabel, {14, 532, 50, 26});
    m_status = makeLabel(this, "标签11", {}, {64, 532, 736, 26});
}

void RecordEditorWindow::connectButtons() {
    // Each handler takes no arguments; connect drops the checked flag that clicked carries.
    const std::pair<QPushButton*, void (RecordEditorWindow::*)()> handlers[] = {
        {m_save, &RecordEditorWindow::onSave},
        {m_first, &RecordEditorWindow::onFirst},
        {m_last, &RecordEditorWindow::onLast},
        {m_previous, &RecordEditorWindow::onPrevious},
        {m_next, &RecordEditorWindow::onNext},
        {m_go, &RecordEditorWindow::onGo},
        {m_find, &RecordEditorWindow::onFind},
        {m_findNext, &RecordEditorWindow::onFindNext},
        {m_pickPicture, &RecordEditorWindow::onPickPicture},
        {m_close, &RecordEditorWindow::onCloseEditor},
        {m_insert, &RecordEditorWindow::onInsert},
        {m_append, &RecordEditorWindow::onAppend},
        {m_delete, &RecordEditorWindow::onDelete},
        {m_rangeDelete, &RecordEditorWindow::onRangeDelete},
        {m_copy, &RecordEditorWindow::onCopy},
        {m_paste, &RecordEditorWindow::onPaste},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, handler);
}

void RecordEditorWindow::onCreated() {
    // Every table is opened by bare name, and the file dialog of an earlier
    // visit may have left the process in another directory.
    if (!m_state.workDir.empty())
        m_platform.directories.setWorkingDir(qtText(m_state.workDir));
    // Item i of the category box is store category i+1, the numbering that onSave writes back.
    for (const std::string& category : readCategories(m_store))
        m_category->addItem(qtText(category));
    // On failure the window stays not ready, and the message has no parent because the window is
    // not yet visible.
    if (!openBankAt(m_store, m_state.bankName, m_state.startRecord)) {
        showMessage(text::kBankOpenFailed);
        return;
    }
    m_ready = true;
    showRecord();
}

void RecordEditorWindow::showRecord() {
    const std::optional<RecordFields> record = readRecord(m_store);
    const RecordFields fields = record.value_or(RecordFields{});
    // With no current record the number boxes are left empty rather than showing 0, and the
    // category box shows no item (index -1).
    m_serial->setText(record ? qtText(numberText(fields.serial)) : QString());
    m_text->setPlainText(qtText(fields.text));
    m_correctAnswer->setText(qtText(fields.correctAnswer));
    m_type->setText(record ? qtText(numberText(fields.type)) : QString());
    m_category->setCurrentIndex(record ? categoryItemFor(fields.category, m_category->count())
                                       : -1);
    setPicture(fields.picture);
    // The 编号 just shown and its record number become the reference for serialInBox().
    noteShownSerial();
}

void RecordEditorWindow::noteShownSerial() {
    m_shownSerial = m_serial->text();
    m_shownAt = m_store.recordNumber();
}

double RecordEditorWindow::serialInBox() {
    // The box counts as untouched when its text still equals the text last shown; serialMeant gets
    // that flag, the typed number and the record number noted with it.
    return serialMeant(m_store, numberIn(m_serial), m_serial->text() == m_shownSerial, m_shownAt);
}

void RecordEditorWindow::setPicture(store::Bytes bytes) {
    m_picture = std::move(bytes);
    QPixmap picture;
    // An empty picture, or bytes Qt cannot decode, clears the box; the bytes stay in m_picture
    // either way and are saved with the record.
    const bool shown = !m_picture.empty() &&
                       picture.loadFromData(m_picture.data(), static_cast<uint>(m_picture.size()));
    if (shown)
        m_pictureBox->setPixmap(picture.scaled(m_pictureBox->contentsRect().size(),
                                               Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_pictureBox->clear();
}

void RecordEditorWindow::onSave() {
    // Box index i is stored as category i+1, so index 0 gives 1, and no item chosen (-1) gives 0.
    const RecordFields fields{
        .serial = serialInBox(),
        .text = stdText(m_text->toPlainText()),
        .correctAnswer = stdText(m_correctAnswer->text()),
        .type = numberIn(m_type),
        .category = static_cast<double>(m_category->currentIndex() + 1),
        .picture = m_picture,
    };
    if (!saveRecord(m_store, fields)) {
        showMessage(text::kSaveFailed);
        return;
    }
    // A 编号 that followed its record is shown as stored; one typed by hand
    // stays as the user wrote it.
    if (fields.serial != numberIn(m_serial))
        m_serial->setText(qtText(numberText(fields.serial)));
    // The text now in the box becomes the new reference, so a second save with no further change
    // counts the box as untouched.
    noteShownSerial();
    showMessage(text::kSaved);
}

void RecordEditorWindow::onFirst() {
    showStep(stepFirst(m_store));
}

void RecordEditorWindow::onLast() {
    showStep(stepLast(m_store));
}

void RecordEditorWindow::onPrevious() {
    showStep(stepPrevious(m_store));
}

void RecordEditorWindow::onNext() {
    showStep(stepNext(m_store));
}

void RecordEditorWindow::showStep(Step step) {
    // Reaching either end is reported as information, and the record is shown again either way.
    if (step == Step::AtFirst)
        showMessage(text::kAtFirstRecord, true);
    else if (step == Step::AtLast)
        showMessage(text::kAtLastRecord, true);
    showRecord();
}

void RecordEditorWindow::onGo() {
    // The jump target is read as typed; an empty box or a lone "-" means record 0.
    if (goToRecord(m_store, numberIn(m_jumpTo)))
        showRecord();
    else
        showMessage(text::kNotFound);
}

void RecordEditorWindow::onFind() {
    // Searches from the start: 0 stands where 查找下一个 passes the last record found.
    showFound(findText(m_store, stdText(m_searchText->toPlainText()), 0));
}

void RecordEditorWindow::onFindNext() {
    // Continues after the number in the read-only found box, truncated toward zero; with the box
    // empty this is 0, the same as 查找.
    const auto after = static_cast<std::int64_t>(std::trunc(numberIn(m_foundAt)));
    showFound(findText(m_store, stdText(m_searchText->toPlainText()), after));
}

void RecordEditorWindow::showFound(std::optional<std::int64_t> found) {
    if (!found) {
        showMessage(text::kNotFound);
        return;
    }
    // The found record's number stays in the box for the next 查找下一个.
    m_foundAt->setText(QString::number(*found));
    showRecord();
}

void RecordEditorWindow::onPickPicture() {
    const QString path = m_platform.fileChooser.openFile(
        this, {.title = qtText(text::kPictureDialogTitle), .filter = qtText(text::kPictureFilter)});
    // A cancelled dialog, or a file that cannot be read, leaves the picture
    // as it was rather than clearing it.
    if (!path.isEmpty()) {
        if (const std::optional<QByteArray> bytes = m_platform.directories.readFile(path))
            setPicture(store::Bytes(bytes->begin(), bytes->end()));
    }
    // The file dialog may change the working directory and each table is opened by bare name, so
    // the directory is restored whatever the dialog did.
    if (!m_state.workDir.empty())
        m_platform.directories.setWorkingDir(qtText(m_state.workDir));
}

void RecordEditorWindow::onCloseEditor() {
    m_store.closeAllTables();
    // close() also ends in done().
    close();
}

void RecordEditorWindow::onInsert() {
    showEdit(insertEmptyRecord(m_store), text::kInsertFailed);
}

void RecordEditorWindow::onAppend() {
    showEdit(appendEmptyRecord(m_store), text::kInsertFailed);
}

void RecordEditorWindow::onPaste() {
    showEdit(pasteClipboard(m_store), text::kInsertFailed);
}

void RecordEditorWindow::onDelete() {
    // The record is shown again whether or not the delete succeeded, so the boxes show whatever is
    // now current.
    const Edit result = deleteCurrentRecord(m_store);
    if (result == Edit::Done)
        showMessage(text::kDeleted);
    else
        showMessage(text::kDeleteFailed);
    showRecord();
}

void RecordEditorWindow::onRangeDelete() {
    // The bounds are taken as typed, and empty boxes read as 0. The record is shown before the
    // message, so the boxes are already updated when the message box appears.
    const Edit result = deleteRange(m_store, numberIn(m_rangeFirst), numberIn(m_rangeLast));
    showRecord();
    showMessage(result == Edit::Done ? text::kRangeDeleted : text::kDeleteFailed);
}

void RecordEditorWindow::onCopy() {
    // Copies the record that the 编号 box stands for, worked out the same way as for 保存.
    if (!copyToClipboard(m_store, serialInBox()))
        showMessage(text::kCopyFailed);
}

// Done shows no message; Failed shows the caller's `failure`; the other two results have fixed
// messages. The record is shown again in every case.
void RecordEditorWindow::showEdit(Edit result, std::string_view failure) {
    switch (result) {
        case Edit::Done:
            break;
        case Edit::ScratchFailed:
            showMessage(text::kInsertTableFailed);
            break;
        case Edit::DeleteFailed:
            showMessage(text::kDeleteFailed);
            break;
        case Edit::Failed:
            showMessage(failure);
            break;
    }
    showRecord();
}

void RecordEditorWindow::showMessage(std::string_view text, bool information) {
    // Before the window is visible, as when the bank fails to open in start(), the box has no
    // parent. `information` selects the Information icon; otherwise the icon is Plain.
    m_platform.messageBoxes.show(
        isVisible() ? this : nullptr,
        {.text = qtText(text),
         .icon = information ? platform::Icon::Information : platform::Icon::Plain});
}

}  // namespace bankedit
