// The import's preview: what the file holds (counts per category and kind,
// pictures, questions the bank cannot hold, problems), a choice of an
// existing category for each one the bank does not have, and the go-ahead.
// The window writes only through interchange::importFile, once the
// administrator agreed.
#pragma once

#include <QDialog>
#include <optional>

#include "interchange/import.h"
#include "platform/platform.h"
#include "store/record_store.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace bankedit {

class ImportWindow final : public QDialog {
public:
    // `preview` is of the file to import into its bank; store and platform
    // services must outlive the window.
    ImportWindow(store::RecordStore& store, platform::Platform platform,
                 interchange::Preview preview, QWidget* parent = nullptr);

    // The choices as the controls show them now.
    interchange::ImportChoices choices() const;
    // 导入: says why not when it cannot go ahead, asks before replacing the
    // bank, imports, tells the outcome and closes once imported.
    void goAhead();
    // The outcome of the last go-ahead, if any.
    const std::optional<interchange::ImportOutcome>& outcome() const { return m_outcome; }

private:
    void showPreview();

    store::RecordStore& m_store;
    platform::Platform m_platform;
    interchange::Preview m_preview;
    std::optional<interchange::ImportOutcome> m_outcome;

    QPlainTextEdit* m_text = nullptr;
    QTableWidget* m_mapping = nullptr;
    // One per unknown category, in the order of m_preview.unknownCategories().
    std::vector<QComboBox*> m_mappingChoices;
    QCheckBox* m_skip = nullptr;
    QCheckBox* m_replace = nullptr;
    QPushButton* m_goAhead = nullptr;
};

// 考目编修 → 导入题目…: picks the file, reads its preview and shows it in an
// ImportWindow. True when questions were imported.
bool importQuestions(store::RecordStore& store, platform::Platform platform,
                     const std::string& bank, QWidget* parent);

}  // namespace bankedit
