// Why a store operation failed: a code callers can act on, and a message for
// people (logs, tools), naming the file or step where that helps.
//
// The store's operations keep their bool results; each that can fail takes
// an optional `Status* why` last and sets it to the outcome, ok or not. A
// default Status is ok. Messages are in English and not meant for the
// programs' windows, which show their own fixed texts by code.
#pragma once

#include <string>
#include <string_view>

namespace store {

class [[nodiscard]] Status {
public:
    enum class Code {
        Ok,
        // No table by that name (no file where it should be).
        NotFound,
        // There is something, but not a table, or a damaged one.
        Corruption,
        // Another writer held the table longer than the store waits.
        Busy,
        // A sealed table and no password, or one that does not open it (an
        // authenticated file cannot tell a wrong password from damage), or a
        // password for a plain table.
        WrongPassword,
        // The table has a newer layout than this program knows; it is left
        // as it is.
        NewerLayout,
        // The table or its directory may not be written (permissions, a
        // read-only file system).
        ReadOnly,
        // Reading or writing the disk failed (also a full disk).
        IOError,
        // The call cannot work as asked: no current table, a missing field, a
        // value of another kind than its field, not on a record.
        InvalidArgument,
    };

    Status() = default;
    static Status notFound(std::string message) { return {Code::NotFound, std::move(message)}; }
    static Status corruption(std::string message) { return {Code::Corruption, std::move(message)}; }
    static Status busy(std::string message) { return {Code::Busy, std::move(message)}; }
    static Status wrongPassword(std::string message) {
        return {Code::WrongPassword, std::move(message)};
    }
    static Status newerLayout(std::string message) {
        return {Code::NewerLayout, std::move(message)};
    }
    static Status readOnly(std::string message) { return {Code::ReadOnly, std::move(message)}; }
    static Status ioError(std::string message) { return {Code::IOError, std::move(message)}; }
    static Status invalidArgument(std::string message) {
        return {Code::InvalidArgument, std::move(message)};
    }

    bool ok() const { return m_code == Code::Ok; }
    Code code() const { return m_code; }
    const std::string& message() const { return m_message; }
    // "<code name>: <message>", or "ok".
    std::string toString() const;

    // The same failure with `context` (a file, a table) in front of its
    // message; an ok status stays ok.
    Status withContext(std::string_view context) const;

private:
    Status(Code code, std::string message) : m_code(code), m_message(std::move(message)) {}

    Code m_code = Code::Ok;
    std::string m_message;
};

// The name of a code as toString() writes it ("not found", "busy", ...).
std::string_view codeName(Status::Code code);

}  // namespace store
