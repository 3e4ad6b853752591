// EXPECTS(condition): a precondition that a header states, checked where the
// routine starts. A broken one is a fault in the calling code, not a state
// the program can recover from: the check reports file, line, function and
// the condition on stderr and aborts.
//
// Live in every build, the shipped one included; there is no switch. The
// routines that state preconditions go on to replace whole tables (the
// session tables of a practice or an exam) or to show a question to a
// candidate: run on the wrong table they would silently give a practice set
// or an exam paper drawn from it. A loud stop is the lesser harm, and each
// check is a comparison or two before work that reads or writes a table.
// Plain assert() is no substitute: every build defines NDEBUG.
//
// Header only and without dependencies, so that every part of the tree can
// use it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace contract::detail {

[[noreturn]] inline void preconditionFailed(const char* condition, const char* file, int line,
                                            const char* function) {
    std::fprintf(stderr, "%s:%d: %s: precondition failed: %s\n", file, line, function, condition);
    std::abort();
}

}  // namespace contract::detail

#define EXPECTS(condition)      \
    ((condition)                \
         ? static_cast<void>(0) \
         : ::contract::detail::preconditionFailed(#condition, __FILE__, __LINE__, __func__))
