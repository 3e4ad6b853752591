// Shared by the tools' tests: a GUI application for drawing, temporary
// directories and running the command-line tools.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "tools/guiapp.h"
#include "tools/programdata.h"

namespace tools::test {

// Drawing needs a QGuiApplication for the whole run.
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_app = std::make_unique<GuiApp>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[16] = "tools_tests";
    // m_name is a writable copy of the program name because argv entries are non-const char
    // pointers; m_argv ends with a null entry, and both stay members so they remain valid while
    // m_app exists.
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<GuiApp> m_app;
};

// The inline variable registers the environment once, at static initialisation, however many test
// files include this header; gtest then owns the object.
inline ::testing::Environment* const kGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

inline QString dataDir() {
    return QStringLiteral(TOOLS_DATA_DIR);
}

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    // The wait is 120000 ms, two minutes. On a timeout or a crash, exitCode stays -1, output is
    // not read and err holds the reason.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        run.err = QStringLiteral("did not finish: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    // Parent directories are created first. A failure here is not checked and shows up as a failed
    // open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // This also returns false on a short write.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, the same result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace tools::test
