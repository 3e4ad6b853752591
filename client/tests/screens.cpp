// Pictures of the main window with questions on screen, for looking at the
// layout at the screen sizes classrooms have:
//
//   client_screens [--readme] <program dir> <output dir>
//
// Works on a copy of the program directory, signed in to the first licence
// class at station 7. First answers a few questions of the start-up working
// copy the way a practice would and writes main-<width>x<height>.png at each
// size. Then, at 1024x768, 1366x768 and 1920x1080, sits a mock exam with real
// message boxes, answering every question but the last few, and writes
// exam-<width>x<height>.png with a picture question on screen and
// review-<width>x<height>.png with that question under review. The windows
// that ask something on the way (the start confirmation, the hand-in
// confirmation, the result, the report with its review offer) are pictured
// during the first exam as exam-<n>.png. With --readme only the exam and
// review pictures are written, with a palette of their 256 commonest colours
// so that they stay small where the README shows them (docs/screens).
// Pictures of the whole screen need an X server as large as 1920x1080
// (xvfb-run -s "-screen 0 1920x1080x24").
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <vector>

#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "client/windows/main_window.h"
#include "platform/fake_platform.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_translations.h"
#include "store/record_store.h"
#include "store/tables.h"
#include "testsupport/windows.h"

namespace {

namespace tables = store::tables;

constexpr QSize kPracticeSizes[] = {{1024, 768}, {1280, 1024}, {1366, 768}, {1920, 1080}};
constexpr QSize kExamSizes[] = {{1024, 768}, {1366, 768}, {1920, 1080}};
// Every window that asks something on the way through one exam.
constexpr int kModalsPerExam = 4;
constexpr int kPaletteSize = 256;

bool copyDirectory(const QString& from, const QString& to) {
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files))
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            return false;
    return true;
}

QString sizeName(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The same picture with the palette of its commonest colours, each other
// colour drawn as the nearest of them: our windows have few colours, and the
// edges of text and the question pictures lose little.
QImage withPalette(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::unordered_map<QRgb, long> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x]];
    }
    std::vector<std::pair<long, QRgb>> byCount;
    for (const auto& [colour, count] : counts)
        byCount.emplace_back(count, colour);
    std::sort(byCount.rbegin(), byCount.rend());
    QList<QRgb> palette;
    for (std::size_t i = 0; i < byCount.size() && palette.size() < kPaletteSize; ++i)
        palette << byCount[i].second;

    std::unordered_map<QRgb, uchar> nearest;
    const auto indexOf = [&](QRgb colour) {
        if (const auto found = nearest.find(colour); found != nearest.end())
            return found->second;
        long best = -1;
        uchar index = 0;
        for (qsizetype i = 0; i < palette.size(); ++i) {
            const long red = qRed(colour) - qRed(palette[i]);
            const long green = qGreen(colour) - qGreen(palette[i]);
            const long blue = qBlue(colour) - qBlue(palette[i]);
            // Weighted as the eye weighs the three.
            const long distance = 3 * red * red + 4 * green * green + 2 * blue * blue;
            if (best < 0 || distance < best) {
                best = distance;
                index = static_cast<uchar>(i);
            }
        }
        nearest.emplace(colour, index);
        return index;
    };
    QImage indexed(image.size(), QImage::Format_Indexed8);
    indexed.setColorTable(palette);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            out[x] = indexOf(line[x]);
    }
    return indexed;
}

struct Shots {
    QDir dir;
    bool readme = false;

    bool save(const QImage& picture, const QString& name) const {
        const QString file = dir.filePath(name);
        const bool saved = readme ? withPalette(picture).save(file, "PNG", 0) : picture.save(file);
        if (!saved)
            std::fprintf(stderr, "client_screens: cannot write %s\n", qPrintable(file));
        return saved;
    }
};

void settle(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QPixmap screen() {
    return QGuiApplication::primaryScreen()->grabWindow(0);
}

// Answers so that the grid shows every colour: right, wrong, unanswered.
client::AnswerButton buttonFor(store::RecordStore& store, bool right) {
    const std::string correct = store.readText(tables::field::kCorrectAnswer);
    const bool trueFalse = store.readInt16(tables::field::kQuestionType) == tables::kTrueFalse;
    if (trueFalse)
        return (correct == "A") == right ? client::AnswerButton::B : client::AnswerButton::C;
    if (!right)
        return correct == "A" ? client::AnswerButton::B : client::AnswerButton::A;
    return static_cast<client::AnswerButton>(correct[0] - 'A' + 1);
}

bool hasPicture(store::RecordStore& store) {
    return !store.readBytes(tables::field::kPicture).empty();
}

void answerSome(client::MainWindow& window, store::RecordStore& store) {
    for (int question = 1; question <= 6; ++question) {
        window.answer(buttonFor(store, question % 3 != 0));
        window.nextQuestion();
    }
    window.nextQuestion();
    // Stop on a question with a picture, if there is one soon.
    for (int step = 0; step < 100 && !hasPicture(store); ++step)
        window.nextQuestion();
}

// Pictures a modal window once it has been mapped and painted, and answers
// it the way a candidate going through to the review would: OK, Yes, 确认交卷.
void pictureAndAnswer(QWidget& modal, const Shots& shots, const std::optional<QString>& name) {
    settle(200);
    if (name)
        shots.save(screen().toImage(), *name);
    if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        (yes ? yes : ok ? ok : box->buttons().front())->click();
    } else if (auto* confirm = modal.findChild<QPushButton*>(QStringLiteral("按钮1"))) {
        confirm->click();
    }
}

// Goes to question `number` as a drag of the slider would.
void showNumber(client::MainWindow& window, int number) {
    window.findChild<QSlider*>(QStringLiteral("滑块条1"))->setValue(number);
}

// Sits a mock exam at `size` and pictures a picture question in it and in
// the review, and, when `pictureModals`, the windows that ask something.
bool sitExam(client::MainWindow& window, store::RecordStore& store, QSize size, const Shots& shots,
             bool pictureModals) {
    window.setGeometry(QRect(QPoint(0, 0), size));
    window.resetToIdle();
    testsupport::ModalWatcher answerer;
    for (int asked = 1; asked <= kModalsPerExam; ++asked)
        answerer.then([&shots, pictureModals, asked](QWidget& modal) {
            pictureAndAnswer(modal, shots,
                             pictureModals ? std::optional(QStringLiteral("exam-%1.png").arg(asked))
                                           : std::nullopt);
        });
    window.onToolbarClick(client::ToolbarAction::Exam);
    QApplication::processEvents();

    // Mostly right, some wrong, the last few left open. The picture shown is
    // that of the first choice question with one (its options show how the
    // text grows), else of the first question with one.
    const auto count = static_cast<int>(store.recordCount());
    int withPicture = 0;
    int choiceWithPicture = 0;
    for (int question = 1; question <= count - 3; ++question) {
        if (hasPicture(store)) {
            if (withPicture == 0)
                withPicture = question;
            if (choiceWithPicture == 0 &&
                store.readInt16(tables::field::kQuestionType) != tables::kTrueFalse)
                choiceWithPicture = question;
        }
        window.answer(buttonFor(store, question % 7 != 0));
        window.nextQuestion();
    }
    withPicture = std::max(1, choiceWithPicture != 0 ? choiceWithPicture : withPicture);
    showNumber(window, withPicture);
    settle(100);
    if (!shots.save(window.grab().toImage(), QStringLiteral("exam-%1.png").arg(sizeName(size))))
        return false;

    window.handIn();
    settle(300);
    showNumber(window, withPicture);
    settle(100);
    return shots.save(window.grab().toImage(), QStringLiteral("review-%1.png").arg(sizeName(size)));
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    platform::installQtTranslations(application);
    const QStringList arguments = QApplication::arguments().mid(1);
    const bool readme = !arguments.isEmpty() && arguments.front() == QStringLiteral("--readme");
    const QStringList paths = arguments.mid(readme ? 1 : 0);
    if (paths.size() != 2) {
        std::fprintf(stderr, "usage: client_screens [--readme] <program dir> <output dir>\n");
        return 2;
    }
    QTemporaryDir work;
    if (!copyDirectory(paths[0], work.path())) {
        std::fprintf(stderr, "client_screens: cannot copy %s\n", qPrintable(paths[0]));
        return 1;
    }
    const Shots shots{QDir(paths[1]), readme};
    store::RecordStore store(work.path().toStdString());
    client::RunState state;
    state.programDir = work.path().toStdString();
    state.candidateClass = std::string(tables::licenceClassGroups().front());
    state.bankFile = std::string(tables::kCarBank);
    state.hostName = "kc-pc07";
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
    window.show();

    if (!readme) {
        if (!store.openTable(tables::kWorkingCopy)) {
            std::fprintf(stderr, "client_screens: cannot open the working copy\n");
            return 1;
        }
        state.sessionMode = client::SessionMode::Sequential;
        window.resetAnswerControls();
        window.buildAnswerGrid();
        window.showQuestion();
        answerSome(window, store);
        for (const QSize size : kPracticeSizes) {
            window.setGeometry(QRect(QPoint(0, 0), size));
            QApplication::processEvents();
            if (!shots.save(window.grab().toImage(),
                            QStringLiteral("main-%1.png").arg(sizeName(size))))
                return 1;
        }
    }
    bool first = true;
    for (const QSize size : kExamSizes) {
        if (!sitExam(window, store, size, shots, first && !readme))
            return 1;
        first = false;
    }
    return 0;
}
