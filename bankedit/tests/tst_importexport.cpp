// 考目编修 → 导入题目… and 导出题目…: the file chooser, the preview with its
// category mapping and go-ahead, the confirmations, and what reaches the
// bank on disk.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "bankedit/tests/bank_fixture.h"
#include "bankedit/windows/category_window.h"
#include "bankedit/windows/export_window.h"
#include "bankedit/windows/import_window.h"
#include "bankedit/windows/qt_text.h"
#include "bankedit/windows/texts.h"

using namespace bankedit;
using namespace bankedit::test;

namespace {

// Two questions: one of 交通信号 with a picture, one of a category the bank
// does not have.
QString writeQuestionFile(const QString& dir, const QByteArray& picture) {
    // sign.png goes into the same directory as new.csv because the 图片 column names the picture by
    // its bare file name. The return values of open() are not checked.
    QFile png(dir + QStringLiteral("/sign.png"));
    png.open(QIODevice::WriteOnly);
    png.write(picture);
    const QString path = dir + QStringLiteral("/new.csv");
    QFile csv(path);
    csv.open(QIODevice::WriteOnly);
    // The header fixes the column order: question, three options, answer, picture, category. Both
    // rows carry three options, and the preview is expected to count them as 2 选择题 and 0 判断题. The
    // second row's empty 图片 cell is why the preview reports only 1 picture.
    csv.write(
        "题目,选项A,选项B,选项C,答案,图片,分类\n"
        "这个标志是何含义？,注意行人,注意儿童,学校区域,B,sign.png,交通信号\n"
        "夜间行车用什么灯？,近光灯,远光灯,雾灯,A,,夜间驾驶\n");
    return path;
}

// Searches the edit menu for the entry whose text is the given constant converted by qtText. It
// returns nullptr on no match. Callers call trigger() on the result straight away, so the text
// must match a menu entry exactly.
QAction* menuAction(CategoryWindow& window, std::string_view text) {
    for (QAction* action : window.editMenu()->actions())
        if (action->text() == qtText(text))
            return action;
    return nullptr;
}

}  // namespace

// Every slot builds its own BankFixture and CategoryWindow, queues the fake file chooser's and
// message boxes' answers before triggering a menu entry, and then checks what the fixture
// recorded.
class TestImportExport : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs cleanup after every test function and after every data row, so a dialog left
    // open cannot carry over into the next test.
    void cleanup() { closeTopLevelWindows(); }

    // The standard fixture bank holds ten questions, and the file adds two, which gives the 12
    // checked below. 交通信号 already exists in the bank, so only 夜间驾驶 needs a mapping. The first
    // press of 导入 must be refused while that mapping is empty, and the second press goes ahead
    // once it is chosen.
    void importShowsThePreviewAndAppendsOnceTheCategoryIsMapped() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        const QByteArray picture = testsupport::pngOf(QSize(40, 30), Qt::blue);
        const QString file = writeQuestionFile(fixture.dir(), picture);
        CategoryWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        // The queued path is what the fake chooser returns the next time it is shown.
        // aCancelledFileChooserShowsNoPreview queues nothing, and that counts as a cancelled
        // chooser.
        fixture.fake.fileChooser.chooseNext(file);

        QString previewText;
        bool refusedFirst = false;
        // The then<> callback runs while the preview is open. Its results go into captured locals,
        // which are checked only after trigger() returns.
        ModalWatcher modals;
        modals.then<ImportWindow>([&](ImportWindow& preview) {
            previewText = control<QPlainTextEdit>(preview, "预览")->toPlainText();
            // Without a category for 夜间驾驶 nothing goes in.
            control<QPushButton>(preview, "导入")->click();
            // A refused import leaves the preview on screen with no outcome set.
            refusedFirst = preview.isVisible() && !preview.outcome();
            auto* mapping = control<QTableWidget>(preview, "分类对应");
            // The mapping table lists only the file's categories that the bank lacks: one row,
            // with the file's name in column 0 and a combo box in column 1.
            QCOMPARE(mapping->rowCount(), 1);
            QCOMPARE(mapping->item(0, 0)->text(), QStringLiteral("夜间驾驶"));
            auto* choice = qobject_cast<QComboBox*>(mapping->cellWidget(0, 1));
            choice->setCurrentIndex(3);  // 3 安全行车
            control<QPushButton>(preview, "导入")->click();
        });
        // The whole flow runs inside this call: file chooser, preview, refusal message, then the
        // import itself.
        menuAction(window, text::kImportQuestions)->trigger();

        QCOMPARE(modals.count(), 1);
        QCOMPARE(fixture.fake.fileChooser.shown().size(), std::size_t{1});
        QVERIFY2(previewText.contains(QStringLiteral("可导入 2 道题：判断题 0 道，选择题 2 道")),
                 qPrintable(previewText));
        QVERIFY2(previewText.contains(QStringLiteral("夜间驾驶（题库中没有这个分类）：1 道")),
                 qPrintable(previewText));
        QVERIFY2(previewText.contains(QStringLiteral("图片 1 张")), qPrintable(previewText));
        QVERIFY(refusedFirst);
        // Two messages in order: the refusal naming the unmapped 夜间驾驶, then the summary 10 + 2 =
        // 12.
        const QStringList messages = fixture.messages();
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages[0].contains(QStringLiteral("夜间驾驶")), qPrintable(messages[0]));
        QCOMPARE(messages[1], QStringLiteral("已导入 2 道题，题库现有 12 道题"));

        // The imported rows are appended after the ten existing ones, at indexes 10 and 11.
        // numberedInOrder checks that their serials continue the sequence.
        const std::vector<StoredQuestion> bank = fixture.onDisk(tables::kCarBank);
        QCOMPARE(bank.size(), std::size_t{12});
        QVERIFY(fixture.numberedInOrder(tables::kCarBank));
        // The stored 内容 joins the question and its options with "\n" and an "A、"/"B、"/"C、" prefix
        // on each option.
        QCOMPARE(QString::fromStdString(bank[10].text),
                 QStringLiteral("这个标志是何含义？\nA、注意行人\nB、注意儿童\nC、学校区域"));
        // 交通信号 keeps its existing category 2. 夜间驾驶 becomes 3 through the combo choice above.
        QCOMPARE(bank[10].category, 2.0);
        QCOMPARE(bank[10].picture, store::Bytes(picture.begin(), picture.end()));
        QCOMPARE(bank[11].category, 3.0);
        QCOMPARE(bank[11].correct, std::string("A"));
    }

    // One row per answer to the confirmation box. The expected count is what stays on disk: either
    // the original ten or the file's two.
    void replacingTheBankIsAskedFirst_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("records");
        QTest::newRow("answered No, the bank keeps its ten questions") << false << 10;
        QTest::newRow("answered Yes, the file's two questions replace them") << true << 2;
    }

    void replacingTheBankIsAskedFirst() {
        QFETCH(bool, confirmed);
        QFETCH(int, records);
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        const QString file =
            writeQuestionFile(fixture.dir(), testsupport::pngOf(QSize(40, 30), Qt::blue));
        CategoryWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        fixture.fake.fileChooser.chooseNext(file);
        // The answer is queued before trigger(), because the confirmation appears only inside the
        // modal flow.
        fixture.fake.messageBoxes.answerNext(confirmed ? platform::Answer::Yes
                                                       : platform::Answer::No);

        ModalWatcher modals;
        modals.then<ImportWindow>([](ImportWindow& preview) {
            auto* mapping = control<QTableWidget>(preview, "分类对应");
            // Index 1 fills in a category for 夜间驾驶, so that the confirmation is the only thing
            // left that can stop the import.
            qobject_cast<QComboBox*>(mapping->cellWidget(0, 1))->setCurrentIndex(1);
            control<QCheckBox>(preview, "先删除题库中原有的全部题目")->setChecked(true);
            control<QPushButton>(preview, "导入")->click();
            // After a No, the preview stays open. 取消 closes it so the modal loop ends and
            // trigger() can return.
            if (preview.isVisible())
                control<QPushButton>(preview, "取消")->click();
        });
        menuAction(window, text::kImportQuestions)->trigger();

        QCOMPARE(modals.count(), 1);
        // The first message is the confirmation, and it must name the 10 questions that would be
        // lost.
        QVERIFY2(fixture.messages().front().contains(QStringLiteral("原有的 10 道题将全部删除")),
                 qPrintable(fixture.messages().front()));
        QCOMPARE(static_cast<int>(fixture.onDisk(tables::kCarBank).size()), records);
        QVERIFY(fixture.numberedInOrder(tables::kCarBank));
    }

    // With no path queued, the chooser returns nothing. No preview opens and no message box
    // appears.
    void aCancelledFileChooserShowsNoPreview() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        CategoryWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        ModalWatcher modals;
        menuAction(window, text::kImportQuestions)->trigger();
        QCOMPARE(modals.count(), 0);
        QVERIFY(fixture.messages().isEmpty());
    }

    // Four questions: three in category 2 (two choice, one true/false) and one in category 3.
    // Category is the fifth field of each Question initializer.
    void exportWritesTheChosenFormatAndSaysWhatItLeftOut() {
        BankFixture fixture;
        QVERIFY(fixture.makeCategories());
        fixture.state.bankName = std::string(tables::kCarBank);
        std::vector<Question> questions(4);
        questions[0] = {tables::kChoice, "红灯时？\nA、停\nB、行", "", "A", 2, {}, 0, {}};
        questions[1] = {
            tables::kTrueFalse, "黄灯时可以加速通过。\nA、正确  B、错误", "", "B", 2, {}, 0, {}};
        questions[2] = {tables::kChoice, "绿灯时？\nA、停\nB、行", "", "B", 2, {}, 0, {}};
        questions[3] = {tables::kChoice, "雨天？\nA、慢\nB、快", "", "A", 3, {}, 0, {}};
        QVERIFY(testsupport::makeBank(fixture.store(), tables::kCarBank, questions));
        CategoryWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        // After 浏览…, the 文件 box is expected to show the chosen name with the default format's .csv
        // suffix added.
        const QString target = fixture.dir() + QStringLiteral("/out/questions.csv");
        QDir().mkpath(fixture.dir() + QStringLiteral("/out"));

        QString fileShown;
        ModalWatcher modals;
        // The file named in the save dialog, without a suffix: the format's
        // own is added.
        fixture.fake.fileChooser.chooseNext(fixture.dir() + QStringLiteral("/out/questions"));
        modals.then<ExportWindow>([&](ExportWindow& exporting) {
            control<QPushButton>(exporting, "浏览…")->click();
            QCOMPARE(control<QLineEdit>(exporting, "文件")->text(), target);
            // Switching the format rewrites the suffix in the 文件 box, from questions.csv to
            // questions.txt.
            control<QComboBox>(exporting, "格式")->setCurrentIndex(1);  // Aiken
            fileShown = control<QLineEdit>(exporting, "文件")->text();
            control<QComboBox>(exporting, "导出分类")->setCurrentIndex(2);  // 2 交通信号
            // Only category 2 is exported. Its two choice questions are written, the true/false
            // one is reported as left out, and the category-3 question is not counted at all.
            control<QPushButton>(exporting, "导出")->click();
        });
        menuAction(window, text::kExportQuestions)->trigger();

        QCOMPARE(modals.count(), 1);
        QCOMPARE(fileShown, fixture.dir() + QStringLiteral("/out/questions.txt"));
        QVERIFY(QFile::exists(fileShown));
        const QString told = fixture.messages().front();
        // Category 2 holds two choice questions and a true/false one.
        QVERIFY2(told.contains(QStringLiteral("已导出 2 道题")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("判断题（Aiken 没有判断题）：1")), qPrintable(told));
    }
};

QTEST_MAIN(TestImportExport)
#include "tst_importexport.moc"
