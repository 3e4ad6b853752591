// The modal-window helper every window test leans on: it must act on each
// window once, including a dialog that comes up again, and turn a wrong or
// forgotten window into a count instead of a hang.
#include <QDialog>
#include <QTest>

#include "testsupport/windows.h"

using testsupport::ModalWatcher;

namespace {

class Question : public QDialog {
public:
    Question() { setWindowTitle(QStringLiteral("question")); }
};

class Notice : public QDialog {
public:
    Notice() { setWindowTitle(QStringLiteral("notice")); }
};

}  // namespace

class TestModalWatcher : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { testsupport::closeTopLevelWindows(); }

    void actsOnEachWindowOnceInOrderAndClosesTheRest() {
        Question question;
        Notice notice;
        ModalWatcher modals;
        modals.then<Question>([](Question& shown) { shown.accept(); });
        modals.then([](QWidget& shown) { static_cast<QDialog&>(shown).accept(); });

        QCOMPARE(question.exec(), int(QDialog::Accepted));
        // The same dialog again is another window: it gets the next action.
        QCOMPARE(question.exec(), int(QDialog::Accepted));
        // Nothing queued: closed by its close box.
        QCOMPARE(notice.exec(), int(QDialog::Rejected));

        QCOMPARE(modals.seen(), (QStringList{"question", "question", "notice"}));
    }

    void aWindowOfAnotherTypeIsClosedAndTheActionWaits() {
        Question question;
        Notice notice;
        ModalWatcher modals;
        modals.then<Question>([](Question& shown) { shown.accept(); });

        QCOMPARE(notice.exec(), int(QDialog::Rejected));
        QCOMPARE(question.exec(), int(QDialog::Accepted));

        QCOMPARE(modals.seen(), (QStringList{"notice", "question"}));
    }

    void aWindowItsActionLeftOpenIsClosedAndCountedAgain() {
        Question question;
        ModalWatcher modals;
        bool acted = false;
        modals.then([&acted](QWidget&) { acted = true; });

        QCOMPARE(question.exec(), int(QDialog::Rejected));

        QVERIFY(acted);
        QCOMPARE(modals.count(), 2);
    }
};

QTEST_MAIN(TestModalWatcher)
#include "tst_modalwatcher.moc"
