// Pictures of the main window with questions on screen, for looking at the
// layout at the screen sizes classrooms have:
//
//   client_screens <program dir> <output dir>
//
// Works on a copy of the program directory: signs in to the first licence
// class, answers a few questions of the start-up working copy the way a
// practice would, and writes main-<width>x<height>.png for each size.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "client/windows/main_window.h"
#include "platform/fake_platform.h"
#include "store/record_store.h"
#include "store/tables.h"

namespace {

namespace tables = store::tables;

bool copyDirectory(const QString& from, const QString& to) {
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files))
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            return false;
    return true;
}

// Answers so that the grid shows every colour: right, wrong, unanswered.
void answerSome(client::MainWindow& window, store::RecordStore& store) {
    for (int question = 1; question <= 6; ++question) {
        const bool right = question % 3 != 0;
        const std::string correct = store.readText(tables::field::kCorrectAnswer);
        const bool trueFalse = store.readInt16(tables::field::kQuestionType) == tables::kTrueFalse;
        client::AnswerButton button = client::AnswerButton::A;
        if (trueFalse)
            button = (correct == "A") == right ? client::AnswerButton::B : client::AnswerButton::C;
        else if (!right)
            button = correct == "A" ? client::AnswerButton::B : client::AnswerButton::A;
        else
            button = static_cast<client::AnswerButton>(correct[0] - 'A' + 1);
        window.answer(button);
        window.nextQuestion();
    }
    window.nextQuestion();
    // Stop on a question with a picture, if there is one soon.
    for (int step = 0; step < 100 && store.readBytes(tables::field::kPicture).empty(); ++step)
        window.nextQuestion();
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: client_screens <program dir> <output dir>\n");
        return 2;
    }
    QTemporaryDir work;
    if (!copyDirectory(QString::fromLocal8Bit(argv[1]), work.path())) {
        std::fprintf(stderr, "client_screens: cannot copy %s\n", argv[1]);
        return 1;
    }
    store::RecordStore store(work.path().toStdString());
    client::RunState state;
    state.programDir = work.path().toStdString();
    state.candidateClass = std::string(tables::licenceClassGroups().front());
    state.bankFile = std::string(tables::kCarBank);
    platform::FakePlatform fake;
    client::MainWindow window(state, store, fake.platform(), [] {});
    if (!window.startedUp()) {
        std::fprintf(stderr, "client_screens: start-up failed\n");
        return 1;
    }
    store.openTable(tables::kWorkingCopy);
    state.sessionMode = client::mode::kSequential;
    window.resetAnswerControls();
    window.buildAnswerGrid();
    window.showQuestion();
    window.show();
    answerSome(window, store);

    const QSize sizes[] = {{1280, 1024}, {1366, 768}, {1920, 1080}};
    for (const QSize& size : sizes) {
        window.setGeometry(QRect(QPoint(0, 0), size));
        QApplication::processEvents();
        const QString file =
            QDir(QString::fromLocal8Bit(argv[2]))
                .filePath(QStringLiteral("main-%1x%2.png").arg(size.width()).arg(size.height()));
        if (!window.grab().save(file)) {
            std::fprintf(stderr, "client_screens: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
