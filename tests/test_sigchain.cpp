// The clean-up chain for ending signals: every unit that pushed an entry
// gets its clean-up run, whichever pushed first, and the process still ends
// by the signal; a signal the program ignores stays ignored; once every
// entry is popped, in any order, the signals are as they were.
#include "posix/sigchain.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int g_report = -1; // the pipe the child's clean-ups write their letter to

void cleanup_a(int)
{
    (void)!write(g_report, "a", 1);
}

void cleanup_b(int)
{
    (void)!write(g_report, "b", 1);
}

SigchainEntry g_a = {cleanup_a, nullptr};
SigchainEntry g_b = {cleanup_b, nullptr};

struct Outcome {
    std::string ran; // the clean-ups, in the order they ran
    int status = 0;
};

// Runs body in a child with a clean signal state, then raises sig there.
template <class Body> Outcome in_child(int sig, Body body)
{
    int p[2];
    EXPECT_EQ(pipe(p), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        g_report = p[1];
        for (int s = 1; s < NSIG; ++s)
            signal(s, SIG_DFL);
        body();
        raise(sig);
        _exit(0);
    }
    close(p[1]);
    Outcome o;
    char buf[16];
    for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;)
        o.ran.append(buf, static_cast<std::size_t>(n));
    close(p[0]);
    waitpid(pid, &o.status, 0);
    return o;
}

TEST(Sigchain, EveryPushedCleanupRunsAndTheSignalStillEnds)
{
    for (int sig : {SIGTERM, SIGPIPE, SIGUSR1, SIGXCPU}) {
        SCOPED_TRACE(strsignal(sig));
        Outcome o = in_child(sig, [] {
            sigchain_push(&g_a);
            sigchain_push(&g_b);
        });
        EXPECT_EQ(o.ran, "ba");
        EXPECT_TRUE(WIFSIGNALED(o.status) && WTERMSIG(o.status) == sig) << "status " << o.status;
    }
}

TEST(Sigchain, PoppingInAnyOrderLeavesTheOthersAndThenTheDefault)
{
    Outcome first_gone = in_child(SIGHUP, [] {
        sigchain_push(&g_a);
        sigchain_push(&g_b);
        sigchain_pop(&g_a);
    });
    EXPECT_EQ(first_gone.ran, "b");
    EXPECT_TRUE(WIFSIGNALED(first_gone.status) && WTERMSIG(first_gone.status) == SIGHUP);

    Outcome all_gone = in_child(SIGHUP, [] {
        sigchain_push(&g_a);
        sigchain_push(&g_b);
        sigchain_pop(&g_a);
        sigchain_pop(&g_b);
        struct sigaction now;
        sigaction(SIGHUP, nullptr, &now);
        if (now.sa_handler != SIG_DFL)
            _exit(3);
    });
    EXPECT_EQ(all_gone.ran, "");
    EXPECT_TRUE(WIFSIGNALED(all_gone.status) && WTERMSIG(all_gone.status) == SIGHUP);
}

// A run under nohup goes on: the chain does not take an ignored signal.
TEST(Sigchain, AnIgnoredSignalStaysIgnored)
{
    Outcome o = in_child(SIGHUP, [] {
        signal(SIGHUP, SIG_IGN);
        sigchain_push(&g_a);
        if (sigchain_ends_process(SIGHUP) || !sigchain_ends_process(SIGTERM))
            _exit(3);
    });
    EXPECT_EQ(o.ran, "");
    EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << "status " << o.status;
}

} // namespace
