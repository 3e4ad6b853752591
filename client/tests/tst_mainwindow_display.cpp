// The main window on the classroom screens: the question, its answer buttons
// and its picture grow with the screen and cover nothing, the grid's cells
// show their whole numbers and marks, and the picture enlarges until the next
// key or click.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include "client/logic/display_sizes.h"
#include "client/logic/modes.h"
#include "client/logic/texts.h"
#include "client/tests/window_fixture.h"
#include "client/windows/grid_cell_delegate.h"
#include "client/windows/main_window.h"
#include "client/windows/picture_box.h"
#include "client/windows/qt_text.h"

using namespace client;
using namespace client::test;
namespace field = store::tables::field;

namespace {

// Name of the table that holds the questions on screen.
constexpr std::string_view kSession = "session";
// Object name of the label that shows the enlarged picture. A lookup that finds nothing means the
// enlargement is over.
const char* const kEnlarged = "放大图片";

// PNG bytes of a solid image of the given size, in the form the store keeps pictures.
store::Bytes pictureOf(QSize size) {
    const QByteArray png = testsupport::pngOf(size, Qt::darkGreen);
    return store::Bytes(png.begin(), png.end());
}

// Signed in to class C1, with its main window started at `size` and the
// session table of `questions` on screen.
struct OnScreen : ClientFixture {
    // The class's bank holds one empty question, and the questions under test go into their own
    // session table. If any step fails, the constructor returns before anything is shown, and each
    // test checks ready first.
    OnScreen(QSize size, const std::vector<Question>& questions, const SysPara& values = {}) {
        state.candidateClass = "C1";
        state.bankFile = std::string(store::tables::kCarBank);
        ready = makeProgramDir({"C1"}, {{}}, values) &&
                testsupport::makeBank(store(), kSession, questions);
        window = std::make_unique<MainWindow>(state, store(), platform(), quit());
        window->start();
        // The window is resized before it is shown, so its first layout is for this screen size.
        window->resize(size);
        window->show();
        ready = ready && window->startedUp() && store().openTable(kSession);
        if (!ready)
            return;
        // The mode is set and the answer controls are reset before the grid is built and the first
        // question is shown.
        state.sessionMode = SessionMode::Sequential;
        window->resetAnswerControls();
        window->buildAnswerGrid();
        window->showQuestion();
    }

    template <typename Control>
    Control* find(const char* name) {
        return control<Control>(*window, name);
    }

    std::unique_ptr<MainWindow> window;
    bool ready = false;
};

// Where the picture's image is drawn, in the question box.
QRect drawnPicture(const QLabel& picture) {
    // Takes the label's position, adds the offset of its contents, and uses the pixmap's size, so
    // the result is the image's rectangle in the label's parent.
    return QRect(picture.geometry().topLeft() + picture.contentsRect().topLeft(),
                 picture.pixmap().size());
}

QLabel* enlarged(MainWindow& window) {
    // Returns null once the label is destroyed, so the QTRY checks below wait for its removal, not
    // just for it to be hidden.
    return window.findChild<QLabel*>(QString::fromUtf8(kEnlarged));
}

}  // namespace

class TestMainWindowDisplay : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { closeTopLevelWindows(); }

    void textAndPictureGrowWithTheScreenAndCoverNothing_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("textPixels");
        // 9 pt is 12 pixels at 96 dots per inch (9 × 96 / 72).
        QTest::newRow("1024 x 768 keeps the text at 9 pt") << QSize(1024, 768) << 12;
        QTest::newRow("1366 x 768") << QSize(1366, 768) << 15;
        QTest::newRow("1920 x 1080 reads from a normal sitting distance")
            << QSize(1920, 1080) << 20;
    }
    void textAndPictureGrowWithTheScreenAndCoverNothing() {
        QFETCH(QSize, screen);
        QFETCH(int, textPixels);
        // One question with a 320 × 240 picture, a 4:3 shape.
        OnScreen fixture(screen, {{.picture = pictureOf({320, 240})}});
        QVERIFY(fixture.ready);

        QCOMPARE(fixture.find<QPlainTextEdit>("编辑框3")->font().pixelSize(), textPixels);
        for (const char* button : {"按钮1", "按钮2", "按钮3", "按钮4"})
            QCOMPARE(fixture.find<QPushButton>(button)->font().pixelSize(), textPixels);

        auto* box = fixture.find<QGroupBox>("分组框9");
        const QRect picture = drawnPicture(*fixture.find<QLabel>("图片框1"));
        // Larger than the form's 136 x 126, in the picture's own shape.
        QVERIFY2(picture.width() > 136 && picture.height() > 126,
                 qPrintable(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height())));
        // Checks 4:3 within rounding: a 400 × 300 picture gives 1200 − 1200 = 0.
        QVERIFY(qAbs(picture.width() * 3 - picture.height() * 4) < 4);
        // Below the caption row and inside the frame.
        QVERIFY2(box->contentsRect().contains(picture),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8")
                                .arg(picture.x())
                                .arg(picture.y())
                                .arg(picture.width())
                                .arg(picture.height())
                                .arg(box->contentsRect().x())
                                .arg(box->contentsRect().y())
                                .arg(box->contentsRect().width())
                                .arg(box->contentsRect().height())));
        // None of the text boxes or the other group box may overlap the drawn image.
        for (const char* name : {"编辑框3", "编辑框2", "编辑框1", "分组框3"})
            QVERIFY2(!fixture.find<QWidget>(name)->geometry().intersects(picture), name);
    }

    void gridCellsShowWholeNumbersAndMarks_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("questions");
        QTest::newRow("100 questions at 1024 x 768") << QSize(1024, 768) << 100;
        // 100,000 questions give the grid six-digit numbers, the widest case.
        QTest::newRow("100,000 questions at 1024 x 768") << QSize(1024, 768) << 100000;
        QTest::newRow("100 questions at 1920 x 1080") << QSize(1920, 1080) << 100;
    }
    void gridCellsShowWholeNumbersAndMarks() {
        QFETCH(QSize, screen);
        QFETCH(int, questions);
        OnScreen fixture(screen, std::vector<Question>(static_cast<std::size_t>(questions)));
        QVERIFY(fixture.ready);
        // The last question answered: its cell has the widest number, a mark and bold.
        fixture.find<QSlider>("滑块条1")->setValue(questions);
        fixture.window->answer(AnswerButton::D);
        auto* grid = fixture.find<QTableView>("高级表格1");
        const GridCell last = cellOf(questions);
        QCOMPARE(grid->model()->index(last.row, last.column).data().toString(),
                 QString::number(questions) + qtText(text::kCellLabelGap) + "D");

        // Checks the first cell, a later cell in the first row, a middle cell and the last cell.
        for (const GridCell cell : {GridCell{0, 0}, GridCell{0, 24}, cellOf(questions / 2), last}) {
            const QModelIndex index = grid->model()->index(cell.row, cell.column);
            QStyleOptionViewItem option;
            option.initFrom(grid->viewport());
            option.rect = grid->visualRect(index);
            option.features |= QStyleOptionViewItem::WrapText;
            // Asks the delegate how much room the text needs with wrapping allowed, and checks
            // that it fits inside the cell as drawn.
            const QSize needed = grid->itemDelegate()->sizeHint(option, index);
            QVERIFY2(
                needed.width() <= option.rect.width() && needed.height() <= option.rect.height(),
                qPrintable(QStringLiteral("%1 needs %2 x %3 in %4 x %5")
                               .arg(index.data().toString())
                               .arg(needed.width())
                               .arg(needed.height())
                               .arg(option.rect.width())
                               .arg(option.rect.height())));
        }
        const auto* delegate = dynamic_cast<const GridCellDelegate*>(grid->itemDelegate());
        QVERIFY(delegate);
        // Narrowed where it must be, never below a readable size.
        QVERIFY(delegate->layout().pixelSize >= kMinCellPixels);
    }

    void pictureEnlargesUntilTheNextKeyOrClick() {
        // The first question has a square picture and the second has none. Keypad "0" turns the
        // keypad on, so the fake hotkeys below are registered.
        OnScreen fixture({1280, 1024}, {{.picture = pictureOf({240, 240})}, {}}, {.keypad = "0"});
        QVERIFY(fixture.ready);
        MainWindow& window = *fixture.window;
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* picture = fixture.find<QLabel>("图片框1");

        // A click on the picture; any key ends it and does nothing else.
        QTest::mouseClick(picture, Qt::LeftButton, {},
                          drawnPicture(*picture).center() - picture->pos());
        QLabel* shown = enlarged(window);
        QVERIFY(shown && shown->isVisible());
        // The enlarged picture covers the whole window and is drawn more than twice as tall as the
        // original.
        QCOMPARE(shown->geometry(), window.rect());
        QVERIFY(shown->pixmap().height() > 2 * picture->pixmap().height());
        QTest::keyClick(shown, Qt::Key_A);
        QTRY_VERIFY(!enlarged(window));

        // The picture key, whichever control has the keyboard; a click ends it.
        for (const char* focused : {"高级表格1", "编辑框2", "编辑框3", "按钮1"}) {
            QWidget* control = fixture.find<QWidget>(focused);
            control->setFocus();
            QTest::keyClick(control, kEnlargePictureKey);
            shown = enlarged(window);
            QVERIFY2(shown, focused);
            QTest::mouseClick(shown, Qt::LeftButton);
            QTRY_VERIFY(!enlarged(window));
            QCOMPARE(QApplication::focusWidget(), control);
        }

        // A keypad hotkey ends it too, and answers nothing.
        QTest::keyClick(&window, kEnlargePictureKey, Qt::KeypadModifier);
        QVERIFY(enlarged(window));
        // The first default hotkey ends the enlargement. The empty stored answer shows that the
        // same press answered nothing.
        QVERIFY(fixture.fake.hotkeys.pressKey(store::tables::defaultHotkeyCodes()[0]));
        QTRY_VERIFY(!enlarged(window));
        QCOMPARE(fixture.store().readText(field::kAnswer), std::string());

        // Nothing to enlarge on a question without a picture.
        window.nextQuestion();
        QTest::keyClick(&window, kEnlargePictureKey);
        QVERIFY(!enlarged(window));
    }
};

QTEST_MAIN(TestMainWindowDisplay)
#include "tst_mainwindow_display.moc"
