// The exam client: the candidate signs in, then practises or sits a mock exam.
#include <QApplication>
#include <QSysInfo>

#include "client/logic/run_state.h"
#include "client/windows/candidate_sign_in_window.h"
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
    // The school's tables and this account's working tables, wherever the
    // installation keeps them, whoever started the program from wherever.
    const platform::Installation& installation = directories.installation();
    // What writers killed half-way (a power cut, a kill) left beside the tables.
    store::removeAbandonedTemporaries(installation.schoolDir);
    store::removeAbandonedTemporaries(installation.workingDir);
    client::RunState state;
    // The station number shown to the candidate belongs to this PC.
    state.hostName = QSysInfo::machineHostName().toStdString();
    store::RecordStore store(installation.schoolDir, {.workingDirectory = installation.workingDir});
    client::CandidateSignInWindow signIn(state, store, platform.platform());
    signIn.start();
    signIn.show();
    return application.exec();
}
