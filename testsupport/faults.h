// Breaking the store half-way through its work, and killing a process in
// the middle of it: the named points of store/fault_points.h, reached
// through a store made with a store::FaultEnv, seen from a test.
//
// The kill helpers run the work in a child process of the test, so that the
// test itself lives on to look at what the dead writer left behind.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "store/fault_env.h"

namespace testsupport {

// Every write of the stores made with `env` fails at its commit, as on a
// full disk, for as long as this lives.
class FailingCommits {
public:
    explicit FailingCommits(store::FaultEnv& env);
    ~FailingCommits();
    FailingCommits(const FailingCommits&) = delete;
    FailingCommits& operator=(const FailingCommits&) = delete;

private:
    store::FaultEnv& m_env;
};

// How many fault points `body` passes through `env`, run in this process.
int pointsReached(store::FaultEnv& env, const std::function<void()>& body);

// ---- Child processes ----

// Runs `body` in a child process whose exit code is what `body` returns;
// returns the child's pid at once.
pid_t spawn(const std::function<int()>& body);
// Waits for `child`: its exit code, or -1 when a signal ended it.
int exitCodeOf(pid_t child);
// Kills `child` outright (SIGKILL) and waits for it.
void killChild(pid_t child);

// Runs `body` in a child that is killed the `n`-th time (counting from 1)
// it passes a fault point of `env`, and waits for it. True when that kill
// ended it.
bool killedAtPoint(store::FaultEnv& env, int n, const std::function<void()>& body);

// Runs `body` in a child until it calls stopHere(); returns the child's pid
// once it has stopped there, waiting to be killed (killChild), or -1 when it
// ended without stopping.
pid_t runUntilStopped(const std::function<void()>& body);
// In the child of runUntilStopped(): tells the test and waits to be killed.
[[noreturn]] void stopHere();
// runUntilStopped() with the stop at the first fault point of `env` named
// `point`.
pid_t stopAtPoint(store::FaultEnv& env, std::string_view point, const std::function<void()>& body);

// ---- Accounts ----

// An account that may read a directory but write nothing in it, as a
// candidate's on an installed system, for code run in child processes: as
// root, the child becomes the account nobody (the directory is opened to
// everyone's reading); as anyone else, the directory and its files lose
// their write bits until this goes or giveBackWrites() is called.
class Reader {
public:
    explicit Reader(std::filesystem::path directory);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Whether the reader is another account than the test's (the test runs
    // as root).
    static bool isAnotherAccount();

    // Runs `body` in a child as the reader, with a fresh directory of its own
    // for what it writes; returns the child's pid at once (exitCodeOf waits).
    pid_t start(const std::function<int(const std::filesystem::path& own)>& body);
    // start() and waits: the child's exit code, or -1.
    int run(const std::function<int(const std::filesystem::path& own)>& body);
    // The write bits back, so that the test can write again as the writer.
    void giveBackWrites();

private:
    std::filesystem::path m_directory;
    std::vector<std::pair<std::filesystem::path, std::filesystem::perms>> m_taken;
};

}  // namespace testsupport
