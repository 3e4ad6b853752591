// The administration console: the administrator signs in, then edits the
// system parameters, the exam scheme and the password, with the help page
// alongside.
#include <QApplication>

#include "console/logic/console_state.h"
#include "console/windows/console_window.h"
#include "platform/exit_status.h"
#include "platform/qt_translations.h"
#include "platform/real_platform.h"
#include "store/record_store.h"
#include "store/temporary_files.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    platform::installQtTranslations(application);
    platform::RealPlatform platform;
    platform::Directories& directories = platform.platform().directories;
    directories.setWorkingDir(directories.programDir());
    // The school's tables wherever the installation keeps them.
    const platform::Installation& installation = directories.installation();
    // What writers killed half-way (a power cut, a kill) left beside the tables.
    store::removeAbandonedTemporaries(installation.schoolDir);
    console::ConsoleState state;
    store::RecordStore store(installation.schoolDir, {.workingDirectory = installation.workingDir});
    console::ConsoleWindow window(state, store, platform.platform());
    window.show();
    if (!window.start())
        return state.startFailed ? platform::kFailureExitStatus : 0;
    return application.exec();
}
