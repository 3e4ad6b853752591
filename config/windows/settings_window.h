// SettingsWindow: the modal dialog in which the single sys_para record is
// shown and changed. Both the exam client and the console open it with
// exec(); it returns nothing but its effect on sys_para.
#pragma once

#include <QDialog>
#include <array>
#include <string_view>
#include <vector>

#include "config/logic/settings.h"
#include "platform/platform.h"
#include "store/record_store.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace config {

class SettingsWindow final : public QDialog {
public:
    // Shows the values of a fresh installation until start() loads.
    // `store` and the services behind `platform` must outlive the window.
    SettingsWindow(store::RecordStore& store, platform::Platform platform,
                   QWidget* parent = nullptr);

    // Loads sys_para and tells the user of any trouble through the platform's
    // message boxes. Returns loaded().
    bool start();

    // False when the load found nothing to edit (sys_para did not open or
    // holds no record); the window then refuses to show.
    bool loaded() const { return m_loaded; }

    // Shows the window modally until 确定 stores or it is closed without
    // storing. Returns Rejected at once, without showing anything, when
    // nothing was loaded: the user has already been told why.
    int exec() override;

    // ---- Event handlers ----
    void onOkClicked();
    void onExitClicked();
    void onKeypadOnClicked(bool checked);
    void onKeypadOffClicked(bool checked);
    void onFamiliarTimeStepped(int step);
    void onExamTimeStepped(int step);

private:
    void createControls();
    void load();
    void showSettings(const SystemParameters& settings);
    SystemParameters readControls() const;
    void showMessages(QWidget* over, const std::vector<std::string_view>& messages);

    store::RecordStore& m_store;
    platform::Platform m_platform;
    bool m_loaded = false;

    QLineEdit* m_familiarTime = nullptr;                   // 编辑框1
    QLineEdit* m_examTime = nullptr;                       // 编辑框2
    QLineEdit* m_fullScore = nullptr;                      // 编辑框14
    QLineEdit* m_passMark = nullptr;                       // 编辑框13
    QRadioButton* m_autoNextYes = nullptr;                 // 单选框1
    QRadioButton* m_autoNextNo = nullptr;                  // 单选框2
    QCheckBox* m_answerHint = nullptr;                     // 选择框1
    QCheckBox* m_readAloud = nullptr;                      // 选择框2
    QCheckBox* m_shuffleOptions = nullptr;                 // 选择框3
    QRadioButton* m_keypadOn = nullptr;                    // 单选框3
    QRadioButton* m_keypadOff = nullptr;                   // 单选框4
    QGroupBox* m_hotkeyGroup = nullptr;                    // 分组框2
    std::array<QLineEdit*, kHotkeyCount> m_hotkeyCodes{};  // order of hotkeyFields()
    QPushButton* m_ok = nullptr;                           // 按钮1
    QPushButton* m_exit = nullptr;                         // 按钮2
};

}  // namespace config
