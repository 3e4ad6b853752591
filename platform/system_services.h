// The real clock, random numbers, directories and program start.
#pragma once

#include <optional>
#include <random>

#include "platform/clock.h"
#include "platform/directories.h"
#include "platform/program_launcher.h"
#include "platform/random.h"

namespace platform {

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

// std::mt19937, seeded from the clock when made.
class StdRandom final : public Random {
public:
    StdRandom();

    void seed(std::uint32_t seed) override;
    void seedFromClock() override;
    int between(int low, int high) override;

private:
    std::mt19937 m_engine;
};

// Needs a QCoreApplication for programDir() and installation().
class QtDirectories final : public Directories {
public:
    QString programDir() const override;
    // Found once, at the first call.
    const Installation& installation() const override;
    QString workingDir() const override;
    bool setWorkingDir(const QString& dir) override;
    std::optional<QByteArray> readFile(const QString& path) const override;

private:
    mutable std::optional<Installation> m_installation;
};

class QtProgramLauncher final : public ProgramLauncher {
public:
    // Bare names are looked for in `programDir` first; empty stands for the
    // directory of the running program.
    explicit QtProgramLauncher(QString programDir = {});

    bool start(const QString& name) override;

private:
    QString m_programDir;
};

}  // namespace platform
