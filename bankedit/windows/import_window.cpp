/*
 * Shows an import preview that was read before the window opened, and turns the administrator's
 * choices into an ImportChoices. Each file category the bank lacks gets one grid row with a combo
 * box. The combo boxes, the skip box and the replace box all feed choices(), which showPreview()
 * recomputes on every change to rewrite the summary and any refusals. goAhead() checks the same
 * refusals and asks before replacing the bank; only then does it call interchange::importFile,
 * keeping the outcome. importQuestions() drives the whole path from the file dialog to the
 * window's close and reports whether anything was imported.
 */
#include "bankedit/windows/import_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include "bankedit/windows/qt_text.h"
#include "bankedit/windows/texts.h"
#include "interchange/texts.h"

namespace bankedit {

namespace {

constexpr QSize kWindowSize{720, 560};

// Joins the lines with newlines into one text for a message box or the preview box; an empty list
// gives an empty text.
QString joined(const std::vector<std::string>& lines) {
    QStringList all;
    for (const std::string& line : lines)
        all << QString::fromStdString(line);
    return all.join(u'\n');
}

// Shows `text` in a message box whose only button is Ok.
void tell(platform::Platform& platform, QWidget* parent, const QString& text) {
    platform.messageBoxes.show(parent, {text, {}, platform::Buttons::Ok});
}

}  // namespace

ImportWindow::ImportWindow(store::RecordStore& store, platform::Platform platform,
                           interchange::Preview preview, QWidget* parent)
    : QDialog(parent), m_store(store), m_platform(platform), m_preview(std::move(preview)) {
    setWindowTitle(qtText(text::kImportTitle));
    resize(kWindowSize);
    auto* layout = new QVBoxLayout(this);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(qtText(text::kPreviewBox));
    m_text->setReadOnly(true);
    // A stretch of 3 against the mapping grid's 1 gives the preview text three quarters of the
    // spare height.
    layout->addWidget(m_text, 3);

    // The grid's row order follows unknownCategories(). choices() calls it again and indexes
    // m_mappingChoices by the same row, so both calls must list the same categories in the same
    // order.
    const std::vector<const interchange::CategoryTally*> unknown = m_preview.unknownCategories();
    m_mapping = new QTableWidget(static_cast<int>(unknown.size()), 2, this);
    m_mapping->setObjectName(qtText(text::kMappingGrid));
    m_mapping->setHorizontalHeaderLabels(
        {qtText(text::kMappingFileCategory), qtText(text::kMappingBankCategory)});
    m_mapping->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_mapping->verticalHeader()->hide();
    for (std::size_t row = 0; row < unknown.size(); ++row) {
        auto* name = new QTableWidgetItem(
            QString::fromStdString(interchange::categoryLabel(unknown[row]->ref)));
        // Only enabled, so the file's category name can be neither edited nor selected.
        name->setFlags(Qt::ItemIsEnabled);
        m_mapping->setItem(static_cast<int>(row), 0, name);
        // Item 0 maps nothing, so that no category is taken without a choice.
        auto* choice = new QComboBox(m_mapping);
        choice->addItem(qtText(text::kNotMapped), 0);
        // Bank category k is offered as "k name" with data k; with three bank categories each box
        // holds four items, data 0 to 3.
        for (std::size_t k = 0; k < m_preview.categories.size(); ++k)
            choice->addItem(
                QString::number(k + 1) + u' ' + QString::fromStdString(m_preview.categories[k]),
                static_cast<int>(k + 1));
        // A change of mapping may add or lift a refusal, so the preview text is rewritten at once.
        connect(choice, &QComboBox::currentIndexChanged, this, &ImportWindow::showPreview);
        m_mapping->setCellWidget(static_cast<int>(row), 1, choice);
        m_mappingChoices.push_back(choice);
    }
    // With no unknown categories the grid has zero rows and is hidden.
    m_mapping->setVisible(!unknown.empty());
    layout->addWidget(m_mapping, 1);

    m_skip = new QCheckBox(qtText(text::kSkipUnsupported), this);
    m_skip->setObjectName(qtText(text::kSkipUnsupported));
    // Shown only when the file holds questions the bank cannot take; while hidden it stays
    // unchecked, so skipUnsupported stays false.
    m_skip->setVisible(m_preview.unsupportedCount > 0);
    layout->addWidget(m_skip);
    m_replace = new QCheckBox(qtText(text::kReplaceBank), this);
    m_replace->setObjectName(qtText(text::kReplaceBank));
    layout->addWidget(m_replace);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_goAhead = new QPushButton(qtText(text::kGoAhead), this);
    m_goAhead->setObjectName(qtText(text::kGoAhead));
    auto* cancel = new QPushButton(qtText(text::kCancel), this);
    cancel->setObjectName(qtText(text::kCancel));
    buttons->addWidget(m_goAhead);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_goAhead, &QPushButton::clicked, this, &ImportWindow::goAhead);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_skip, &QCheckBox::toggled, this, &ImportWindow::showPreview);
    // The text is filled once here, because the connected signals fire only on later changes.
    showPreview();
}

interchange::ImportChoices ImportWindow::choices() const {
    interchange::ImportChoices choices;
    const std::vector<const interchange::CategoryTally*> unknown = m_preview.unknownCategories();
    for (std::size_t row = 0; row < unknown.size(); ++row) {
        // Rows left at data 0 are left out of categoryMap rather than mapped to 0.
        const int category = m_mappingChoices[row]->currentData().toInt();
        if (category > 0)
            choices.categoryMap[unknown[row]->key] = category;
    }
    choices.skipUnsupported = m_skip->isChecked();
    choices.replaceBank = m_replace->isChecked();
    return choices;
}

void ImportWindow::showPreview() {
    const interchange::ImportChoices chosen = choices();
    // The refusals follow the summary after one blank line, so the preview shows why 导入 would be
    // refused before it is pressed.
    std::vector<std::string> lines = interchange::describePreview(m_preview, chosen);
    const std::vector<std::string> reasons = interchange::refusals(m_preview, chosen);
    if (!reasons.empty()) {
        lines.emplace_back();
        lines.insert(lines.end(), reasons.begin(), reasons.end());
    }
    m_text->setPlainText(joined(lines));
}

void ImportWindow::goAhead() {
    const interchange::ImportChoices chosen = choices();
    const std::vector<std::string> reasons = interchange::refusals(m_preview, chosen);
    // A refused import shows its reasons and writes nothing; m_outcome keeps whatever an earlier
    // go-ahead left there.
    if (!reasons.empty()) {
        tell(m_platform, this, joined(reasons));
        return;
    }
    if (chosen.replaceBank) {
        const platform::Answer answer = m_platform.messageBoxes.show(
            this, {qtText(text::kConfirmReplace).arg(m_preview.bankRecords),
                   {},
                   platform::Buttons::YesNo});
        if (answer != platform::Answer::Yes)
            return;
    }
    m_outcome = interchange::importFile(m_store, m_preview, chosen);
    // A failed import keeps the dialog open with its choices, and the outcome's reasons are joined
    // into the failure message.
    if (!m_outcome->imported) {
        tell(m_platform, this,
             QString::fromStdString(interchange::text::fill(
                 interchange::text::kImportFailed, {stdText(joined(m_outcome->reasons))})));
        return;
    }
    tell(m_platform, this,
         QString::fromStdString(interchange::text::fill(
             interchange::text::kImported,
             {std::to_string(m_outcome->written), std::to_string(m_outcome->bankRecords)})));
    accept();
}

bool importQuestions(store::RecordStore& store, platform::Platform platform,
                     const std::string& bank, QWidget* parent) {
    // An empty name means the dialog was cancelled; no file is read.
    const QString file = platform.fileChooser.openFile(
        parent, {qtText(text::kImportFileTitle), qtText(text::kImportFileFilter), {}});
    if (file.isEmpty())
        return false;
    // The format is judged from the file alone; an unrecognised one is reported, and no preview is
    // read.
    const std::optional<interchange::Format> format = interchange::formatOfFile(file);
    if (!format) {
        tell(platform, parent, qtText(text::kUnknownFileKind).arg(file));
        return false;
    }
    // The preview is read before the window is built. The window runs modally and is destroyed
    // when this function returns.
    ImportWindow window(store, platform, interchange::previewImport(store, bank, file, *format),
                        parent);
    window.exec();
    // True only when a go-ahead reached a successful import; a cancelled window, or a refused or
    // failed import, gives false.
    return window.outcome() && window.outcome()->imported;
}

}  // namespace bankedit
