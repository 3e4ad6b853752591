// Threads of the platform's own for work that must never hold up the windows
// (talking to the sound server, synthesising speech).
#pragma once

class QThread;

namespace platform {

// The thread named `name`, started at its first use and shared by everyone
// who asks for that name. Objects moved to it live until it stops: when the
// QCoreApplication is destroyed, which waits for it at most
// kServiceThreadShutdownMs and otherwise leaves it behind rather than
// holding up the exit. Call from the thread of the QCoreApplication.
QThread* serviceThread(const char* name);

inline constexpr int kServiceThreadShutdownMs = 1000;

}  // namespace platform
