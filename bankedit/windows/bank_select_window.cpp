/*
 * Builds a fixed-size dialog holding three bank radio buttons, a sign-in button and a quit button,
 * all wired up in the constructor. Call start() before showing it: it returns false after showing
 * the reason when the installation may not change school tables or fails its check. Sign-in stores
 * the chosen bank's name in the shared editor state, tries to update that bank in the store, then
 * runs the category window modally with the same state, store and platform. Quit closes every
 * store table before closing the dialog.
 */
#include "bankedit/windows/bank_select_window.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <string>

#include "bankedit/logic/record_editing.h"
#include "bankedit/windows/category_window.h"
#include "bankedit/windows/qt_text.h"
#include "bankedit/windows/texts.h"
#include "platform/installation.h"
#include "platform/vendor.h"

namespace bankedit {

namespace {

constexpr QSize kWindowSize{403, 278};

}  // namespace

BankSelectWindow::BankSelectWindow(EditorState& state, store::RecordStore& store,
                                   platform::Platform platform, QWidget* parent)
    : QDialog(parent), m_state(state), m_store(store), m_platform(platform) {
    createControls();
    connect(m_signIn, &QPushButton::clicked, this, &BankSelectWindow::signIn);
    connect(m_quit, &QPushButton::clicked, this, &BankSelectWindow::quit);
}

void BankSelectWindow::createControls() {
    setObjectName(QStringLiteral("BankSelectWindow"));
    setWindowTitle(
        qtText(std::string(text::kBankSelectTitlePrefix) + std::string(platform::kVendorPhone)));
    setFixedSize(kWindowSize);

    m_bankBox = new QGroupBox(qtText(text::kBankBox), this);
    m_bankBox->setObjectName(QStringLiteral("分组框1"));
    m_bankBox->setGeometry(24, 16, 355, 170);

    const std::string_view captions[] = {text::kCarBank, text::kMotorcycleBank,
                                         text::kRestorationBank};
    // Button index i is the choice that chosenBank() returns and bankForChoice() maps to a bank
    // name, so the captions must keep this order.
    for (int i = 0; i < 3; ++i) {
        m_banks[i] = new QRadioButton(qtText(captions[i]), m_bankBox);
        m_banks[i]->setObjectName(QStringLiteral("单选框%1").arg(i + 1));
        m_banks[i]->move(96, 36 + 44 * i);
        // Sized to its caption: a click beside the caption does not choose it.
        m_banks[i]->adjustSize();
    }
    // The buttons share one group box, so they exclude each other and one stays checked from here
    // on.
    m_banks[0]->setChecked(true);

    m_signIn = new QPushButton(qtText(text::kSignIn), this);
    m_signIn->setObjectName(QStringLiteral("按钮1"));
    m_signIn->setGeometry(64, 208, 110, 40);
    m_signIn->setDefault(true);

    m_quit = new QPushButton(qtText(text::kQuit), this);
    m_quit->setObjectName(QStringLiteral("按钮2"));
    m_quit->setGeometry(229, 208, 110, 40);
}

bool BankSelectWindow::start() {
    const platform::Installation& installation = m_platform.directories.installation();
    // Stays empty only when both checks pass, and then the editor may go on.
    std::optional<std::string> refusal;
    if (!installation.mayChangeSchoolTables)
        refusal = platform::noRightToChange(platform::kBanksSubject);
    else
        refusal = platform::checkInstallation(installation, kSchoolTablesUsed);
    if (!refusal)
        return true;
    m_platform.messageBoxes.show(this, {.text = qtText(*refusal)});
    return false;
}

int BankSelectWindow::chosenBank() const {
    for (int i = 0; i < 3; ++i)
        if (m_banks[i]->isChecked())
            return i;
    // Reached only if no button is checked, and then it falls back to the first bank.
    return 0;
}

void BankSelectWindow::signIn() {
    m_state.bankName = std::string(bankForChoice(chosenBank()));
    // A bank that cannot be converted is edited as it is (see the routine).
    static_cast<void>(bringBankUpToDate(m_store, m_state.bankName));
    CategoryWindow categories(m_state, m_store, m_platform, this);
    // start() fills the category tree and sizes the window, so it must run before exec() shows it.
    categories.start();
    categories.exec();
}

void BankSelectWindow::quit() {
    m_store.closeAllTables();
    close();
}

}  // namespace bankedit
