// Starting and ending the real programs, as a user or a session script does:
// from any directory, and with an exit status that tells a failure from a
// user closing the program.
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

#include "client/logic/texts.h"
#include "console/logic/texts.h"
#include "e2e/desktop.h"
#include "store/record_store.h"
#include "store/tables.h"

// Last: the X headers define macros that clash with Qt.
#include <X11/keysym.h>

namespace {

namespace tables = store::tables;

QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The candidate sign-in window's OK button (按钮1 in its frame), from the
// window's top left corner.
constexpr int kSignInOkX = 14 + 425 + 44;
constexpr int kSignInOkY = 133 + 257 + 28;

enum class Damage { None, NoParameters, NoLicenceClass, NoCarBank };

}  // namespace

Q_DECLARE_METATYPE(Damage)

namespace {

bool damage(const e2e::ProgramDir& dir, Damage what) {
    switch (what) {
        case Damage::None:
            return true;
        case Damage::NoParameters:
            return QFile::remove(dir.table(qtText(tables::kSysPara)));
        case Damage::NoCarBank:
            return QFile::remove(dir.table(qtText(tables::kCarBank)));
        case Damage::NoLicenceClass: {
            store::RecordStore store(dir.path().toStdString());
            if (!store.openTable(tables::kLicenceClasses))
                return false;
            return store.removeWhere(store::Condition::recordNumber(store::Compare::Greater, 0));
        }
    }
    return false;
}

}  // namespace

class TestProgramStart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!m_desktop.ready())
            QSKIP("Xvfb with XTest is not available (package xvfb)");
    }

    void clientStartedFromAnotherDirectoryFindsItsTables() {
        e2e::ProgramDir dir;
        QVERIFY(dir.ready());
        e2e::Program client(m_desktop, dir, QStringLiteral("examclient"), QStringLiteral("/"));
        const auto signIn = m_desktop.waitForTitle(qtText(client::text::kSignInCaption));
        QVERIFY(signIn);

        m_desktop.click(*signIn, kSignInOkX, kSignInOkY);

        // The main window's title is its clock; a class read from the
        // program's own tables gets there, an empty list would end the client.
        const auto main = m_desktop.waitForWindow([](const e2e::Window& window) {
            return window.title.startsWith(qtText(client::text::kTitleToday));
        });
        QVERIFY2(main, qPrintable(client.errors()));
        QVERIFY(client.running());
    }

    void endsWithAStatusThatTellsFailureFromClosing_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<int>("keysym");
        QTest::addColumn<int>("status");
        QTest::newRow("the console without its parameter table fails")
            << QStringLiteral("adminconsole") << Damage::NoParameters << XK_Return << 1;
        QTest::newRow("the client without a licence class fails")
            << QStringLiteral("examclient") << Damage::NoLicenceClass << XK_Return << 1;
        QTest::newRow("the client without its bank fails")
            << QStringLiteral("examclient") << Damage::NoCarBank << XK_Return << 1;
        QTest::newRow("the console's sign-in cancelled is no failure")
            << QStringLiteral("adminconsole") << Damage::None << XK_Escape << 0;
    }

    void endsWithAStatusThatTellsFailureFromClosing() {
        QFETCH(QString, program);
        QFETCH(Damage, damage);
        QFETCH(int, keysym);
        QFETCH(int, status);
        e2e::ProgramDir dir;
        QVERIFY(dir.ready());
        QVERIFY(::damage(dir, damage));
        e2e::Program running(m_desktop, dir, program);

        if (program == QStringLiteral("examclient")) {
            const auto signIn = m_desktop.waitForTitle(qtText(client::text::kSignInCaption));
            QVERIFY(signIn);
            m_desktop.click(*signIn, kSignInOkX, kSignInOkY);
        }
        // A message box (titled with the program's name) or the console's
        // sign-in window: the one thing on screen to answer.
        const QString asking =
            damage == Damage::None ? qtText(console::text::kSignInTitle) : program;
        const auto window = m_desktop.waitForTitle(asking);
        QVERIFY2(window, qPrintable(running.errors()));
        m_desktop.focus(*window);
        m_desktop.press(static_cast<unsigned>(keysym));

        QCOMPARE(running.waitForExit(), std::optional<int>(status));
    }

    void everyProgramClearsWhatKilledWritersLeft_data() {
        QTest::addColumn<QString>("program");
        for (const char* name : {"examclient", "adminconsole", "考目编修"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }

    void everyProgramClearsWhatKilledWritersLeft() {
        QFETCH(QString, program);
        e2e::ProgramDir dir;
        QVERIFY(dir.ready());
        // A temporary of a write killed an hour ago, and a file of the user's.
        const QString leftover = dir.file(QStringLiteral("jiaxiao.db.tmp-0123456789abcdef"));
        const QString usersOwn = dir.file(QStringLiteral("notes.txt"));
        for (const QString& name : {leftover, usersOwn}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            file.flush();
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
        }
        const std::vector<e2e::Window> before = m_desktop.windows();
        e2e::Program running(m_desktop, dir, program);

        QVERIFY2(m_desktop.waitForNewWindow(before), qPrintable(running.errors()));
        QVERIFY(!QFile::exists(leftover));
        QVERIFY(QFile::exists(usersOwn));
    }

private:
    e2e::Desktop m_desktop;
};

int main(int argc, char* argv[]) {
    // The test itself draws the demo pictures offscreen; the programs it
    // starts get the X server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    TestProgramStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_program_start.moc"
