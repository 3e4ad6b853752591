/*
 * Turns a Status into text. codeName gives each code a fixed English name, toString adds the
 * message only for failures, and withContext puts a place in front of a failure's message.
 */
#include "store/status.h"

namespace store {

std::string_view codeName(Status::Code code) {
    switch (code) {
        case Status::Code::Ok:
            return "ok";
        case Status::Code::NotFound:
            return "not found";
        case Status::Code::Corruption:
            return "not a table or damaged";
        case Status::Code::Busy:
            return "busy";
        case Status::Code::WrongPassword:
            return "wrong password";
        case Status::Code::NewerLayout:
            return "newer layout";
        case Status::Code::ReadOnly:
            return "cannot write";
        case Status::Code::IOError:
            return "I/O error";
        case Status::Code::InvalidArgument:
            return "invalid argument";
    }
    // Reached only for a value that none of the named cases return for.
    return "unknown";
}

std::string Status::toString() const {
    std::string text(codeName(m_code));
    if (!ok() && !m_message.empty())
        text += ": " + m_message;
    return text;
}

Status Status::withContext(std::string_view context) const {
    if (ok())
        return *this;
    // The code is kept and only the message grows: context "bank.db" with message "locked" gives
    // "bank.db: locked".
    return {m_code, std::string(context) + ": " + m_message};
}

}  // namespace store
