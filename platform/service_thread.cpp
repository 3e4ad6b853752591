#include "platform/service_thread.h"

#include <QCoreApplication>
#include <QThread>
#include <map>
#include <string>

namespace platform {

namespace {

std::map<std::string, QThread*>& threads() {
    static std::map<std::string, QThread*> running;
    return running;
}

void stopServiceThreads() {
    for (auto& [name, thread] : threads())
        thread->quit();
    for (auto& [name, thread] : threads()) {
        // One stuck in the sound server is left behind; deleting a running
        // QThread would abort the program.
        if (thread->wait(kServiceThreadShutdownMs))
            delete thread;
    }
    threads().clear();
}

}  // namespace

QThread* serviceThread(const char* name) {
    auto& running = threads();
    const auto found = running.find(name);
    if (found != running.end())
        return found->second;
    if (running.empty())
        qAddPostRoutine(stopServiceThreads);
    auto* thread = new QThread;
    thread->setObjectName(QString::fromUtf8(name));
    thread->start();
    running.emplace(name, thread);
    return thread;
}

}  // namespace platform
