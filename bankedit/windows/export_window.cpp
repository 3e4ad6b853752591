/*
 * Builds the export dialog: a format box filled from kFormats, a category box with the whole bank
 * as item 0 and each category of the store after it, and a file box whose default is the bank's
 * name in the given folder with the first format's suffix. Changing the format rewrites only the
 * file's suffix, and 浏览… replaces the file, adding the suffix when the chosen name has none.
 * request() gathers the three controls into an ExportRequest. exportNow() asks before an existing
 * file is replaced, hands that request to interchange::exportBank, reports the outcome and closes
 * the dialog only when the file was written.
 */
#include "bankedit/windows/export_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "bankedit/windows/qt_text.h"
#include "bankedit/windows/texts.h"
#include "interchange/import.h"

namespace bankedit {

namespace {

// The format box lists the formats in this order, and kFormats[0] gives the default file's suffix.
constexpr interchange::Format kFormats[] = {interchange::Format::Csv, interchange::Format::Aiken,
                                            interchange::Format::Gift,
                                            interchange::Format::MoodleXml};
constexpr int kFileWidth = 420;

}  // namespace

ExportWindow::ExportWindow(store::RecordStore& store, platform::Platform platform, std::string bank,
                           const QString& folder, QWidget* parent)
    : QDialog(parent), m_store(store), m_platform(platform), m_bank(std::move(bank)) {
    setWindowTitle(qtText(text::kExportTitle));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    m_format = new QComboBox(this);
    m_format->setObjectName(qtText(text::kFormatBox));
    for (const interchange::Format format : kFormats)
        m_format->addItem(QString::fromStdString(interchange::formatName(format)),
                          static_cast<int>(format));
    form->addRow(qtText(text::kFormatLabel), m_format);

    m_category = new QComboBox(this);
    m_category->setObjectName(qtText(text::kExportCategoryBox));
    // Item data 0 stands for the whole bank; the k-th category of readCategories shows as "k name"
    // with data k, so the third category carries data 3.
    m_category->addItem(qtText(text::kWholeBank), 0);
    const std::vector<std::string> categories = interchange::readCategories(m_store);
    for (std::size_t k = 0; k < categories.size(); ++k)
        m_category->addItem(QString::number(k + 1) + u' ' + QString::fromStdString(categories[k]),
                            static_cast<int>(k + 1));
    form->addRow(qtText(text::kExportCategoryLabel), m_category);

    // The default file is the bank's name plus '.' and the first format's suffix, inside `folder`.
    m_file = new QLineEdit(QDir(folder).filePath(QString::fromStdString(m_bank) + u'.' +
                                                 interchange::formatSuffix(kFormats[0])),
                           this);
    m_file->setObjectName(qtText(text::kFileBox));
    m_file->setMinimumWidth(kFileWidth);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    auto* browse = new QPushButton(qtText(text::kBrowse), this);
    browse->setObjectName(qtText(text::kBrowse));
    fileRow->addWidget(browse);
    form->addRow(qtText(text::kFileLabel), fileRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* go = new QPushButton(qtText(text::kExportNow), this);
    go->setObjectName(qtText(text::kExportNow));
    auto* cancel = new QPushButton(qtText(text::kCancel), this);
    cancel->setObjectName(qtText(text::kCancel));
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_format, &QComboBox::currentIndexChanged, this, &ExportWindow::onFormatChosen);
    connect(browse, &QPushButton::clicked, this, &ExportWindow::chooseFile);
    connect(go, &QPushButton::clicked, this, &ExportWindow::exportNow);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

interchange::ExportRequest ExportWindow::request() const {
    // Category and format are read from the items' data, not their positions. The file is trimmed
    // and made absolute against the process's working directory at the time of the call, so a bare
    // name lands in whatever directory is current then.
    return {m_bank, m_category->currentData().toInt(),
            static_cast<interchange::Format>(m_format->currentData().toInt()),
            QFileInfo(m_file->text().trimmed()).absoluteFilePath()};
}

void ExportWindow::onFormatChosen() {
    // Keeps the folder and everything before the last dot, and swaps only the suffix: "q.v1.txt"
    // keeps "q.v1" because completeBaseName drops only the last suffix. A name with no dot is kept
    // whole and gets the suffix appended.
    const QFileInfo file(m_file->text().trimmed());
    const auto format = static_cast<interchange::Format>(m_format->currentData().toInt());
    m_file->setText(
        QDir(file.path())
            .filePath(file.completeBaseName() + u'.' + interchange::formatSuffix(format)));
}

void ExportWindow::chooseFile() {
    const QFileInfo shown(m_file->text().trimmed());
    // The save dialog opens at the absolute form of the shown file; an empty answer means it was
    // cancelled, and the box is left unchanged.
    const QString chosen = m_platform.fileChooser.saveFile(
        this, {qtText(text::kExportFileTitle), {}, shown.absoluteFilePath()});
    if (chosen.isEmpty())
        return;
    m_file->setText(chosen);
    // A name typed without the format's suffix gets it, as the format's own
    // choice does.
    if (QFileInfo(chosen).suffix().isEmpty())
        onFormatChosen();
}

void ExportWindow::exportNow() {
    const interchange::ExportRequest chosen = request();
    // Replacing an existing file needs an explicit Yes; any other answer leaves the dialog open
    // with nothing exported.
    if (QFileInfo::exists(chosen.file)) {
        const platform::Answer answer = m_platform.messageBoxes.show(
            this, {qtText(text::kConfirmOverwrite).arg(chosen.file), {}, platform::Buttons::YesNo});
        if (answer != platform::Answer::Yes)
            return;
    }
    // The outcome is kept even when nothing was written, so outcome() can tell the caller what
    // happened. describeExport turns it into the lines of one message.
    m_outcome = interchange::exportBank(m_store, chosen);
    QStringList lines;
    for (const std::string& line : interchange::describeExport(chosen, *m_outcome))
        lines << QString::fromStdString(line);
    m_platform.messageBoxes.show(this, {lines.join(u'\n'), {}, platform::Buttons::Ok});
    // An export that wrote nothing leaves the dialog open, so the file or format can be changed
    // and tried again.
    if (m_outcome->written)
        accept();
}

}  // namespace bankedit
