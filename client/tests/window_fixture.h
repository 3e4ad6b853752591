// A tiny program directory for the window tests: the record tables the exam
// client reads at sign-in and start-up, built afresh in a temporary directory.
#pragma once

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/logic/run_state.h"
#include "platform/fake_platform.h"
#include "store/record_store.h"
#include "store/tables.h"

namespace client::testing {

namespace tables = store::tables;

struct SysPara {
    std::string hint = "是";
    std::string keypad = "1";
    std::string autoNext = "否";
    int familiarSeconds = 10;
    std::string schoolName = "东门驾校";
};

struct Question {
    int type = tables::kChoice;
    std::string text = "question";
    std::string answer;
    std::string correct = "A";
    int category = 1;
    store::Bytes picture;
};

class ClientFixture {
public:
    ClientFixture() : m_store(m_dir.path().toStdString()) {}

    store::RecordStore& store() { return m_store; }
    platform::Platform platform() { return fake.platform(); }
    // Counts the ends of the program instead of ending it.
    std::function<void()> quit() {
        return [this] { ++quits; };
    }

    bool makeSysPara(const SysPara& values = {}) {
        if (!m_store.createTable(tables::kSysPara, tables::sysParaLayout(),
                                 tables::kAccessPassword) ||
            !m_store.openTable(tables::kSysPara, tables::kAccessPassword))
            return false;
        std::vector<store::Value> record = {
            values.schoolName, 90,          values.familiarSeconds, 45,
            values.autoNext,   values.hint, values.keypad};
        for (int code : tables::defaultHotkeyCodes())
            record.emplace_back(code);
        const bool appended = m_store.appendRecord(record);
        m_store.closeAllTables();
        return appended;
    }

    bool makeClasses(const std::vector<std::pair<std::string, std::string>>& classes) {
        if (!m_store.createTable(tables::kLicenceClasses, tables::licenceClassLayout()) ||
            !m_store.openTable(tables::kLicenceClasses))
            return false;
        bool appended = true;
        for (const auto& [name, qualification] : classes)
            appended = m_store.appendRecord({name, qualification}) && appended;
        m_store.closeAllTables();
        return appended;
    }

    // One scheme row per class: category 1, ten questions.
    bool makeScheme(const std::vector<std::string>& classes) {
        if (!m_store.createTable(tables::kExamScheme, tables::examSchemeLayout()) ||
            !m_store.openTable(tables::kExamScheme))
            return false;
        bool appended = true;
        for (const std::string& name : classes)
            appended = m_store.appendRecord({1, name, 10}) && appended;
        m_store.closeAllTables();
        return appended;
    }

    bool makeQuestions(std::string_view name, const std::vector<Question>& questions) {
        if (!m_store.createTable(name, tables::bankLayout()) || !m_store.openTable(name))
            return false;
        bool appended = true;
        int serial = 0;
        for (const Question& q : questions)
            appended = m_store.appendRecord({++serial, q.text, q.answer, q.correct, q.picture,
                                             q.type, 0, q.category}) &&
                       appended;
        m_store.closeAllTables();
        return appended;
    }

    // Everything a sign-in to any of `classes` needs, every bank with `bank`.
    bool makeProgramDir(const std::vector<std::string>& classes, const std::vector<Question>& bank,
                        const SysPara& values = {}) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const std::string& name : classes)
            rows.emplace_back(name, "qualification of " + name);
        return makeSysPara(values) && makeClasses(rows) && makeScheme(classes) &&
               makeQuestions(tables::kCarBank, bank) &&
               makeQuestions(tables::kMotorcycleBank, bank) &&
               makeQuestions(tables::kRestorationBank, bank);
    }

    bool removeTable(std::string_view name) {
        return QFile::remove(QString::fromStdString(m_store.tablePath(name).string()));
    }

    platform::FakePlatform fake;
    RunState state;
    int quits = 0;

private:
    QTemporaryDir m_dir;
    store::RecordStore m_store;
};

inline void closeTopLevelWindows() {
    for (QWidget* window : QApplication::topLevelWidgets())
        window->close();
}

template <typename T>
T* control(QWidget& window, const char* name) {
    return window.findChild<T*>(QString::fromUtf8(name));
}

}  // namespace client::testing
