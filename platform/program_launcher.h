// Starting another program of the suite.
#pragma once

#include <QString>

namespace platform {

// File name of the question-bank editor, which the exam client and the
// console start.
inline const QString kBankEditorProgram = QStringLiteral("考目编修");

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;

    // Starts the program `name` with no arguments and returns without waiting
    // for it; it inherits the working directory. A bare name is looked for in
    // the program directory first, then on the search path; a name with a '/'
    // is used as it is. True when the program started; false, with nothing
    // else happening, when it is missing or cannot be run.
    virtual bool start(const QString& name) = 0;
};

}  // namespace platform
