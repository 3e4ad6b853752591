// The question-bank editor: pick a bank, browse it by category, edit its
// questions.
#include <QApplication>

#include "bankedit/logic/editor_state.h"
#include "bankedit/windows/bank_select_window.h"
#include "platform/exit_status.h"
#include "platform/program_launcher.h"
#include "platform/qt_translations.h"
#include "platform/real_platform.h"
#include "store/record_store.h"
#include "store/temporary_files.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Started through the installed command, whose name is in ASCII, its
    // windows and message boxes still bear the program's own name.
    QApplication::setApplicationName(platform::kBankEditorProgram);
    platform::installQtTranslations(application);
    platform::RealPlatform platform;
    platform::Directories& directories = platform.platform().directories;
    directories.setWorkingDir(directories.programDir());
    // The school's banks and this account's scratch tables, wherever the
    // installation keeps them, whoever started the program from wherever.
    const platform::Installation& installation = directories.installation();
    // What writers killed half-way (a power cut, a kill) left beside the tables.
    store::removeAbandonedTemporaries(installation.schoolDir);
    store::removeAbandonedTemporaries(installation.workingDir);
    bankedit::EditorState state;
    store::RecordStore store(installation.schoolDir, {.workingDirectory = installation.workingDir});
    bankedit::BankSelectWindow window(state, store, platform.platform());
    if (!window.start())
        return platform::kFailureExitStatus;
    QObject::connect(&window, &QDialog::finished, &application, &QApplication::quit);
    window.show();
    return application.exec();
}
