/*
 * Test helpers that steer a store::FaultEnv through its hook (counting, failing, killing or
 * stopping at named points) and run bodies in forked children, so a kill or a stop ends only the
 * child. runUntilStopped and stopHere share g_stoppedPipe. The stopped child writes one byte, and
 * the parent returns its pid only after reading that byte. Reader removes write permission from a
 * directory and its files for its lifetime, or, under uid 0, lets its children run as another
 * account.
 */
#include "testsupport/faults.h"

#include <grp.h>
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

// Returning true lets every point proceed. The hook captures a local, so it must be cleared before
// the function returns.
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
    // _exit hands the body's result to the parent without running the atexit handlers of the
    // process state copied from the parent. A failed fork returns -1.
    if (pid == 0)
        ::_exit(body());
    return pid;
}

// Gives -1 both when the wait fails and when the child was ended by a signal.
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

// The hook is set in the child, so it changes only the child's copy of env. The result is true
// only if the child died by SIGKILL, so a body that reaches fewer than n points gives false.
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
    // The parent has closed its write end, so a child that exits without stopping makes read
    // return 0. That child is then reaped and -1 is returned.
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
    // Outside a child of runUntilStopped the process exits with 3. Otherwise it pauses forever,
    // keeping its open files and locks until it is killed.
    if (g_stoppedPipe < 0 || ::write(g_stoppedPipe, "s", 1) != 1)
        ::_exit(3);
    for (;;)
        ::pause();
}

pid_t stopAtPoint(store::FaultEnv& env, std::string_view point, const std::function<void()>& body) {
    const std::string name(point);
    // name outlives the call because runUntilStopped runs the body and returns before this
    // function does. Points other than name pass through.
    return runUntilStopped([&] {
        env.setHook([&name](std::string_view reached) {
            if (reached == name)
                stopHere();
            return true;
        });
        body();
    });
}

namespace {
constexpr uid_t kNobody = 65534;
constexpr auto kWriteBits = std::filesystem::perms::owner_write |
                            std::filesystem::perms::group_write |
                            std::filesystem::perms::others_write;
}  // namespace

// Under uid 0 it only grants others read and search access. Otherwise it records the directory
// first and then each regular file, which is the order that giveBackWrites reverses.
Reader::Reader(std::filesystem::path directory) : m_directory(std::move(directory)) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (isAnotherAccount()) {
        fs::permissions(m_directory, fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add, ignored);
        return;
    }
    m_taken.emplace_back(m_directory, fs::status(m_directory, ignored).permissions());
    for (const auto& entry : fs::directory_iterator(m_directory, ignored))
        if (entry.is_regular_file(ignored))
            m_taken.emplace_back(entry.path(), entry.status(ignored).permissions());
    for (const auto& [path, perms] : m_taken)
        fs::permissions(path, perms & ~kWriteBits, ignored);
}

Reader::~Reader() {
    giveBackWrites();
}

bool Reader::isAnotherAccount() {
    return ::geteuid() == 0;
}

pid_t Reader::start(const std::function<int(const std::filesystem::path& own)>& body) {
    return spawn([&] {
        // The groups are dropped before setgid, and setgid comes before setuid, because after
        // setuid the process can no longer change them. The codes 120 and 121 mark a failed switch
        // or temp directory.
        if (isAnotherAccount() &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return 120;
        std::string pattern = (std::filesystem::temp_directory_path() / "reader-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return 121;
        const int code = body(pattern);
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
        return code;
    });
}

int Reader::run(const std::function<int(const std::filesystem::path& own)>& body) {
    return exitCodeOf(start(body));
}

void Reader::giveBackWrites() {
    std::error_code ignored;
    // The directory last, so that its files can still be reached before.
    for (auto it = m_taken.rbegin(); it != m_taken.rend(); ++it)
        std::filesystem::permissions(it->first, it->second, ignored);
    // Clearing the list makes a second call do nothing.
    m_taken.clear();
}

}  // namespace testsupport
