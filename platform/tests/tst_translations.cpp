// Qt's own texts in Chinese: the standard buttons of a message box and the
// context menu of an edit box, as the programs show them.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/qt_translations.h"

namespace {

QString buttonText(QMessageBox::StandardButton button) {
    QMessageBox box;
    box.setStandardButtons(button);
    return box.button(button)->text();
}

// The edit box's context menu entries without their shortcuts.
QStringList contextMenuTexts() {
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
    return texts;
}

// Installs the catalogues of the system once; the tests after the first find
// them there already.
bool installedOnce() {
    static const bool installed = platform::installQtTranslations(*qApp);
    return installed;
}

}  // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    // Before anything is installed: a directory without the catalogues
    // changes nothing.
    void aDirectoryWithoutTheCataloguesLeavesQtsTexts() {
        const QTemporaryDir empty;
        QVERIFY(!platform::installQtTranslations(*qApp, empty.path()));
        QCOMPARE(buttonText(QMessageBox::Cancel), QStringLiteral("Cancel"));
    }

    void qtsTextsReadInChinese_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("OK") << int(QMessageBox::Ok) << QStringLiteral("确定");
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QStringLiteral("取消");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringLiteral("是(&Y)");
        QTest::newRow("No") << int(QMessageBox::No) << QStringLiteral("否(&N)");
    }
    void qtsTextsReadInChinese() {
        QFETCH(int, button);
        QFETCH(QString, text);
        QVERIFY(installedOnce());
        QCOMPARE(buttonText(static_cast<QMessageBox::StandardButton>(button)), text);
    }

    void editBoxMenuReadsInChinese() {
        QVERIFY(installedOnce());
        QVERIFY2(contextMenuTexts().contains(QStringLiteral("复制(&C)")),
                 qPrintable(contextMenuTexts().join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
