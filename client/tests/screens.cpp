// Pictures of the main window with questions on screen, for looking at the
// layout at the screen sizes classrooms have:
//
//   client_screens <program dir> <output dir>
//
// Works on a copy of the program directory: signs in to the first licence
// class, answers a few questions of the start-up working copy the way a
// practice would, and writes main-<width>x<height>.png for each size. Then
// sits a mock exam at 1280x1024 with real message boxes, answering every
// question, and pictures each window that asks something (exam-<n>.png: the
// start confirmation, the hand-in confirmation, the result, the report with
// its review offer) and the review grid (review.png). Pictures of the whole
// screen need an X server (xvfb-run).
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "client/windows/main_window.h"
#include "platform/fake_platform.h"
#include "platform/qt_dialogs.h"
#include "store/record_store.h"
#include "store/tables.h"
#include "testsupport/windows.h"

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

QPixmap screen() {
    return QGuiApplication::primaryScreen()->grabWindow(0);
}

// Pictures a modal window once it has been mapped and painted, and answers
// it the way a candidate going through to the review would: OK, Yes, 确认交卷.
void pictureAndAnswer(QWidget& modal, const QString& file) {
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();
    screen().save(file);
    if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        (yes ? yes : ok ? ok : box->buttons().front())->click();
    } else if (auto* confirm = modal.findChild<QPushButton*>(QStringLiteral("按钮1"))) {
        confirm->click();
    }
}

void sitExam(client::MainWindow& window, store::RecordStore& store, const QString& outDir) {
    window.setGeometry(0, 0, 1280, 1024);
    window.resetToIdle();
    // Every window that asks something on the way: more than an exam asks.
    testsupport::ModalWatcher answerer;
    int pictured = 0;
    for (int asked = 0; asked < 8; ++asked)
        answerer.then([&](QWidget& modal) {
            pictureAndAnswer(modal,
                             QDir(outDir).filePath(QStringLiteral("exam-%1.png").arg(++pictured)));
        });
    window.onToolbarClick(client::ToolbarAction::Exam);
    QApplication::processEvents();
    // Mostly right, some wrong, the last few left open.
    const std::int64_t count = store.recordCount();
    for (std::int64_t question = 1; question <= count - 3; ++question) {
        const std::string correct = store.readText(tables::field::kCorrectAnswer);
        const bool trueFalse = store.readInt16(tables::field::kQuestionType) == tables::kTrueFalse;
        const bool right = question % 7 != 0;
        if (trueFalse)
            window.answer((correct == "A") == right ? client::AnswerButton::B
                                                    : client::AnswerButton::C);
        else
            window.answer(
                right ? static_cast<client::AnswerButton>(correct[0] - 'A' + 1)
                      : (correct == "A" ? client::AnswerButton::B : client::AnswerButton::A));
        window.nextQuestion();
    }
    window.handIn();
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    screen().save(QDir(outDir).filePath(QStringLiteral("review.png")));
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
    platform::QtMessageBoxes messageBoxes;
    platform::Platform services = fake.platform();
    platform::Platform withRealBoxes{messageBoxes,      services.inputBox,    services.fileChooser,
                                     services.sound,    services.hotkeys,     services.numLock,
                                     services.programs, services.directories, services.clock,
                                     services.random,   services.speech};
    client::MainWindow window(state, store, withRealBoxes, [] {});
    if (!window.start()) {
        std::fprintf(stderr, "client_screens: start-up failed\n");
        return 1;
    }
    if (!store.openTable(tables::kWorkingCopy)) {
        std::fprintf(stderr, "client_screens: cannot open the working copy\n");
        return 1;
    }
    state.sessionMode = client::SessionMode::Sequential;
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
    sitExam(window, store, QString::fromLocal8Bit(argv[2]));
    return 0;
}
