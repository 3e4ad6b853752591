// A small program directory for the bank editor's window tests: fl with a
// few categories and banks of a handful of questions, built afresh in a
// temporary directory, plus the platform fakes and the editor's run state.
#pragma once

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bankedit/windows/editor_state.h"
#include "platform/fake_platform.h"
#include "store/fault_env.h"
#include "store/fault_points.h"
#include "store/record_store.h"
#include "store/tables.h"

namespace bankedit::testing {

namespace tables = store::tables;
namespace field = store::tables::field;

struct Question {
    std::string text;
    std::string correct = "A";
    int type = tables::kChoice;
    int category = 1;
    store::Bytes picture{};
    // 编号 as stored when it is not the position.
    std::optional<double> serial{};
};

// One record as a fresh store reads it back from disk.
struct StoredQuestion {
    double serial = 0;
    std::string text;
    std::string answer;
    std::string correct;
    store::Bytes picture;
    double type = 0;
    double known = 0;
    double category = 0;
};

inline const std::vector<std::string> kCategories = {"道路交通安全法律", "交通信号", "安全行车",
                                                     "机动车构造"};

// Ten questions q01..q10 with categories 1, 2, 3, 1, 2, 3, ... (none in
// category 4), true/false and choice alternating, 答案 "X" and 程度 1 so that
// a test sees whether the editor left them alone.
inline std::vector<Question> tenQuestions(const std::string& prefix = "q") {
    std::vector<Question> questions;
    for (int i = 1; i <= 10; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%02d", prefix.c_str(), i);
        questions.push_back({.text = text,
                             .correct = i % 2 ? "B" : "C",
                             .type = i % 2 ? tables::kTrueFalse : tables::kChoice,
                             .category = (i - 1) % 3 + 1});
    }
    return questions;
}

// A small picture as the bytes of a PNG file, coloured so that two differ.
inline store::Bytes pngBytes(QColor colour) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return store::Bytes(data.begin(), data.end());
}

class BankFixture {
public:
    BankFixture() : m_store(m_dir.path().toStdString(), {.env = &m_faults}) {}

    store::RecordStore& store() { return m_store; }
    platform::Platform platform() { return fake.platform(); }
    QString dir() const { return m_dir.path(); }

    bool makeCategories(const std::vector<std::string>& names = kCategories) {
        if (!m_store.createTable(tables::kCategories, tables::categoryLayout()) ||
            !m_store.openTable(tables::kCategories))
            return false;
        bool appended = true;
        int number = 0;
        for (const std::string& name : names)
            appended = m_store.appendRecord({name, ++number}) && appended;
        m_store.closeAllTables();
        return appended;
    }

    bool makeBank(std::string_view name, const std::vector<Question>& questions) {
        if (!m_store.createTable(name, tables::bankLayout()) || !m_store.openTable(name))
            return false;
        bool appended = true;
        int position = 0;
        for (const Question& q : questions) {
            ++position;
            const double serial = q.serial.value_or(position);
            appended = m_store.appendRecord(
                           {serial, q.text, "X", q.correct, q.picture, q.type, 1, q.category}) &&
                       appended;
        }
        m_store.closeAllTables();
        return appended;
    }

    // fl and the car bank with tenQuestions(); the editor state on the car bank.
    bool makeStandard() {
        state.bankName = std::string(tables::kCarBank);
        return makeCategories() && makeBank(tables::kCarBank, tenQuestions());
    }

    // Table `name` as another program would find it on disk now.
    std::vector<StoredQuestion> onDisk(std::string_view name) const {
        store::RecordStore fresh(m_dir.path().toStdString());
        std::vector<StoredQuestion> records;
        if (!fresh.openTable(name))
            return records;
        for (fresh.goFirst(); !fresh.atEnd(); fresh.skip())
            records.push_back(
                {fresh.readNumber(field::kSerial), fresh.readText(field::kText),
                 fresh.readText(field::kAnswer), fresh.readText(field::kCorrectAnswer),
                 fresh.readBytes(field::kPicture), fresh.readNumber(field::kQuestionType),
                 fresh.readNumber(field::kKnown), fresh.readNumber(field::kCategory)});
        return records;
    }

    // 内容 of every record of `name` in stored order.
    QStringList textsOnDisk(std::string_view name) const {
        QStringList texts;
        for (const StoredQuestion& q : onDisk(name))
            texts << QString::fromStdString(q.text);
        return texts;
    }

    // True when 编号 runs 1..n in stored order.
    bool numberedInOrder(std::string_view name) const {
        int expected = 0;
        for (const StoredQuestion& q : onDisk(name))
            if (q.serial != ++expected)
                return false;
        return true;
    }

    bool tableExists(std::string_view name) const {
        return QFile::exists(QString::fromStdString(m_store.tablePath(name).string()));
    }

    bool removeTable(std::string_view name) {
        return QFile::remove(QString::fromStdString(m_store.tablePath(name).string()));
    }

    // Texts of the message boxes shown so far, oldest first.
    QStringList messages() const {
        QStringList texts;
        for (const platform::Message& m : fake.messageBoxes.shown())
            texts << m.text;
        return texts;
    }

    platform::FakePlatform fake;
    EditorState state;

    store::FaultEnv& faults() { return m_faults; }

private:
    QTemporaryDir m_dir;
    store::FaultEnv m_faults;
    store::RecordStore m_store;
};

// Every write of the fixture's store fails at its commit, as on a full disk,
// for as long as this lives.
class FailingCommits {
public:
    explicit FailingCommits(store::FaultEnv& faults) : m_faults(faults) {
        m_faults.failAt(store::points::kCommit);
    }
    ~FailingCommits() { m_faults.setHook(nullptr); }
    FailingCommits(const FailingCommits&) = delete;
    FailingCommits& operator=(const FailingCommits&) = delete;

private:
    store::FaultEnv& m_faults;
};

inline void closeTopLevelWindows() {
    for (QWidget* window : QApplication::topLevelWidgets())
        window->close();
}

template <typename T>
T* control(QWidget& window, const char* name) {
    return window.findChild<T*>(QString::fromUtf8(name));
}

// Runs `act` on the modal window of type Window that exec() opens next, once
// it is up; `act` must close it. Any other modal window is closed unanswered,
// so that a wrong window fails the test instead of hanging it. Nothing runs
// once `context` (the window under test) is gone.
template <typename Window>
void whenModalOpens(QObject* context, std::function<void(Window&)> act, int triesLeft = 50) {
    QTimer::singleShot(0, context, [context, act = std::move(act), triesLeft]() mutable {
        QWidget* window = QApplication::activeModalWidget();
        if (auto* typed = dynamic_cast<Window*>(window))
            act(*typed);
        else if (window)
            window->close();
        else if (triesLeft > 0)
            whenModalOpens<Window>(context, std::move(act), triesLeft - 1);
    });
}

}  // namespace bankedit::testing
