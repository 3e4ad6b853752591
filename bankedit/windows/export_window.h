// The export's choices: the format, the whole bank or one category, and the
// file; then the export, which says what the format left out.
#pragma once

#include <QDialog>
#include <optional>

#include "interchange/export.h"
#include "platform/platform.h"
#include "store/record_store.h"

class QComboBox;
class QLineEdit;

namespace bankedit {

class ExportWindow final : public QDialog {
public:
    // Offers bank `bank`'s export into `folder` (the file named after the
    // bank). Store and platform services must outlive the window.
    ExportWindow(store::RecordStore& store, platform::Platform platform, std::string bank,
                 const QString& folder, QWidget* parent = nullptr);

    interchange::ExportRequest request() const;
    // 导出: asks before replacing a file, exports, tells the outcome (with
    // what the format left out) and closes once written.
    void exportNow();
    const std::optional<interchange::ExportOutcome>& outcome() const { return m_outcome; }

private:
    // The file's suffix follows the format chosen.
    void onFormatChosen();
    // 浏览…: the file named in the save dialog, when one is.
    void chooseFile();

    store::RecordStore& m_store;
    platform::Platform m_platform;
    std::string m_bank;
    std::optional<interchange::ExportOutcome> m_outcome;

    QComboBox* m_format = nullptr;
    QComboBox* m_category = nullptr;
    QLineEdit* m_file = nullptr;
};

}  // namespace bankedit
