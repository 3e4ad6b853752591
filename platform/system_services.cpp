/*
 * Backs the clock, random draws, directories, file reading and program start with Qt and the
 * standard library. StdRandom keeps one Mersenne Twister that every seed call restarts.
 * QtDirectories looks the installation up once and caches it. QtProgramLauncher resolves a bare
 * name beside the program first, then on the search path, and starts the result detached with no
 * arguments.
 */
#include "platform/system_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <utility>

namespace platform {

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

StdRandom::StdRandom() {
    seedFromClock();
}

void StdRandom::seed(std::uint32_t seed) {
    m_engine.seed(seed);
}

void StdRandom::seedFromClock() {
    // Both halves of the nanosecond count, so that two starts within the same
    // second still differ.
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // The seed sequence spreads these two 32-bit words over the engine's whole state.
    std::seed_seq sequence{static_cast<std::uint32_t>(ticks),
                           static_cast<std::uint32_t>(ticks >> 32)};
    m_engine.seed(sequence);
}

int StdRandom::between(int low, int high) {
    if (low > high) {
        std::swap(low, high);
    }
    // A fresh distribution on each call keeps no state between draws: between(3, 7) gives one of
    // 3, 4, 5, 6 or 7, and between(7, 3) is swapped to the same range first.
    return std::uniform_int_distribution<int>(low, high)(m_engine);
}

QString QtDirectories::programDir() const {
    return QCoreApplication::applicationDirPath();
}

const Installation& QtDirectories::installation() const {
    // The cache is mutable so a const call can fill it. The first call looks the installation up
    // from the program directory in the file system's encoding, and later calls return the same
    // object.
    if (!m_installation)
        m_installation = findInstallation(QFile::encodeName(programDir()).toStdString());
    return *m_installation;
}

QString QtDirectories::workingDir() const {
    return QDir::currentPath();
}

bool QtDirectories::setWorkingDir(const QString& dir) {
    return QDir::setCurrent(dir);
}

std::optional<QByteArray> QtDirectories::readFile(const QString& path) const {
    // A pipe or a device would block the reader or never end.
    if (!QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

QtProgramLauncher::QtProgramLauncher(QString programDir) : m_programDir(std::move(programDir)) {}

bool QtProgramLauncher::start(const QString& name) {
    if (name.isEmpty()) {
        return false;
    }
    QString program = name;
    // A name with a slash is taken as a path and started as given. A bare name is tried beside the
    // program, and if that is not an executable regular file, it is looked up on PATH.
    if (!name.contains(QLatin1Char('/'))) {
        const QString dir =
            m_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_programDir;
        const QFileInfo beside(QDir(dir).filePath(name));
        program = beside.isFile() && beside.isExecutable() ? beside.absoluteFilePath()
                                                           : QStandardPaths::findExecutable(name);
        if (program.isEmpty()) {
            return false;
        }
    }
    // True only when the process could be started; whether it later succeeds is not seen here.
    return QProcess::startDetached(program, {});
}

}  // namespace platform
