#include "testsupport/faults.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "store/fault_points.h"

namespace testsupport {

namespace {

// In a child of runUntilStopped(): the pipe's end that tells the test it
// has stopped. -1 everywhere else.
int g_stoppedPipe = -1;

}  // namespace

FailingCommits::FailingCommits(store::FaultEnv& env) : m_env(env) {
    m_env.failAt(store::points::kCommit);
}

FailingCommits::~FailingCommits() {
    m_env.setHook(nullptr);
}

int pointsReached(store::FaultEnv& env, const std::function<void()>& body) {
    int points = 0;
    env.setHook([&points](std::string_view) {
        ++points;
        return true;
    });
    body();
    env.setHook(nullptr);
    return points;
}

pid_t spawn(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    return pid;
}

int exitCodeOf(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void killChild(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

bool killedAtPoint(store::FaultEnv& env, int n, const std::function<void()>& body) {
    const pid_t child = spawn([&] {
        int seen = 0;
        env.setHook([&seen, n](std::string_view) {
            if (++seen == n)
                ::kill(::getpid(), SIGKILL);
            return true;
        });
        body();
        return 0;
    });
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

pid_t runUntilStopped(const std::function<void()>& body) {
    int stopped[2];
    if (::pipe(stopped) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(stopped[0]);
        g_stoppedPipe = stopped[1];
        body();
        ::_exit(0);
    }
    ::close(stopped[1]);
    char byte = 0;
    const bool reached = child > 0 && ::read(stopped[0], &byte, 1) == 1;
    ::close(stopped[0]);
    if (!reached) {
        if (child > 0)
            ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

void stopHere() {
    if (g_stoppedPipe < 0 || ::write(g_stoppedPipe, "s", 1) != 1)
        ::_exit(3);
    for (;;)
        ::pause();
}

pid_t stopAtPoint(store::FaultEnv& env, std::string_view point,
                  const std::function<void()>& body) {
    const std::string name(point);
    return runUntilStopped([&] {
        env.setHook([&name](std::string_view reached) {
            if (reached == name)
                stopHere();
            return true;
        });
        body();
    });
}

}  // namespace testsupport
