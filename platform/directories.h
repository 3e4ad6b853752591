// The file system as the programs see it: where the program lies, where
// its data lies, the working directory, and whole-file reads.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/installation.h"

namespace platform {

class Directories {
public:
    virtual ~Directories() = default;

    // Absolute directory of the running program, without a trailing '/'.
    virtual QString programDir() const = 0;

    // Where the suite's data lies for the running program
    // (platform/installation.h): beside it, or where the package keeps it.
    virtual const Installation& installation() const = 0;

    // Absolute working directory of the process.
    virtual QString workingDir() const = 0;

    // Makes `dir` (absolute, or relative to the current one) the working
    // directory. False, with nothing changed, when it is not a directory.
    virtual bool setWorkingDir(const QString& dir) = 0;

    // The whole content of the file at `path` (relative paths resolve against
    // the working directory); nullopt when it cannot be read or is not a
    // regular file.
    virtual std::optional<QByteArray> readFile(const QString& path) const = 0;
};

}  // namespace platform
