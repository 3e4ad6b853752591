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
    // The tables lie beside the program and are opened by bare name, whoever
    // started it from wherever.
    const QString programDir = platform.platform().directories.programDir();
    platform.platform().directories.setWorkingDir(programDir);
    // What writers killed half-way (a power cut, a kill) left beside the tables.
    store::removeAbandonedTemporaries(programDir.toStdString());
    client::RunState state;
    // The station number shown to the candidate belongs to this PC.
    state.hostName = QSysInfo::machineHostName().toStdString();
    store::RecordStore store;
    client::CandidateSignInWindow signIn(state, store, platform.platform());
    signIn.start();
    signIn.show();
    return application.exec();
}
