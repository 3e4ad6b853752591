// Pictures of the bank editor's three windows, for looking at their layout:
//
//   bankedit_screens <program dir> <output dir>
//
// Works on a copy of the program directory's tables and writes
// bankedit-bankselect.png, bankedit-category.png and bankedit-editor.png: the
// bank choice, the car bank's first category with a row chosen, and the
// record editor on the first question with a picture.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

#include "bankedit/windows/bank_select_window.h"
#include "bankedit/windows/category_window.h"
#include "bankedit/windows/record_editor_window.h"
#include "platform/fake_platform.h"
#include "store/record_store.h"
#include "store/tables.h"

namespace {

namespace tables = store::tables;

bool copyTables(const QString& from, const QString& to) {
    const QDir source(from);
    for (const QString& name : source.entryList({QStringLiteral("*.db")}, QDir::Files))
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            return false;
    return true;
}

void settle() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool save(QWidget& window, const QString& outDir, const char* name) {
    window.show();
    window.raise();
    settle();
    const QString path = QDir(outDir).filePath(QString::fromUtf8(name));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The first record of the bank that carries a picture; 1 when none does.
std::int32_t firstWithPicture(store::RecordStore& store, std::string_view bank) {
    std::int32_t found = 1;
    if (store.openTable(bank))
        for (store.goFirst(); !store.atEnd(); store.skip())
            if (!store.readBytes(tables::field::kPicture).empty()) {
                found = static_cast<std::int32_t>(store.recordNumber());
                break;
            }
    store.closeAllTables();
    return found;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bankedit_screens <program dir> <output dir>\n");
        return 2;
    }
    QTemporaryDir copy;
    if (!copy.isValid() || !copyTables(QString::fromLocal8Bit(argv[1]), copy.path())) {
        std::fprintf(stderr, "cannot copy the tables of %s\n", argv[1]);
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    platform::FakePlatform fake;
    store::RecordStore store(copy.path().toStdString());
    bankedit::EditorState state;

    bankedit::BankSelectWindow banks(state, store, fake.platform());
    bool ok = save(banks, outDir, "bankedit-bankselect.png");
    banks.close();

    state.bankName = std::string(tables::kCarBank);
    bankedit::CategoryWindow categories(state, store, fake.platform());
    categories.start();
    auto* tree = categories.findChild<QTreeWidget*>(QStringLiteral("树型框1"));
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    auto* grid = categories.findChild<QTableView*>(QStringLiteral("高级表格1"));
    grid->setCurrentIndex(grid->model()->index(std::min(3, grid->model()->rowCount() - 1), 1));
    ok = save(categories, outDir, "bankedit-category.png") && ok;
    categories.close();

    state.startRecord = firstWithPicture(store, state.bankName);
    bankedit::RecordEditorWindow editor(state, store, fake.platform());
    editor.start();
    ok = editor.ready() && save(editor, outDir, "bankedit-editor.png") && ok;
    editor.close();
    return ok ? 0 : 1;
}
