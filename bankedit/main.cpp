// The question-bank editor: pick a bank, browse it by category, edit its
// questions.
#include <QApplication>

#include "bankedit/logic/editor_state.h"
#include "bankedit/windows/bank_select_window.h"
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
    bankedit::EditorState state;
    store::RecordStore store;
    bankedit::BankSelectWindow window(state, store, platform.platform());
    QObject::connect(&window, &QDialog::finished, &application, &QApplication::quit);
    window.show();
    return application.exec();
}
