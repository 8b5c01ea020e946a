// The key module's terminal under a hang-up and under signals from
// elsewhere while a key is awaited: input ends, or the terminal gets its
// settings back (and takes them again after a stop).
#include "ending_signals.h"
#include "probe_on_pty.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <termios.h>

namespace {

TEST(KeysOnPty, HungUpTerminalEndsInput)
{
    PtyRun r;
    start_probe(r, {"--nohup", "yes", "Q"});
    ASSERT_TRUE(r.wait_raw(true));
    r.hang_up();
    EXPECT_EQ(r.result_line(), "0 ended");
    int st = r.wait_exit();
    EXPECT_TRUE(st != -1 && WIFEXITED(st) && WEXITSTATUS(st) == 0);
}

// Signals from elsewhere while a key is awaited: the terminal gets its
// settings back and the process still dies of the signal.
TEST(KeysOnPty, TerminatingSignalRestoresTheTerminal)
{
    for (int sig : ending_signals()) {
        SCOPED_TRACE(strsignal(sig));
        PtyRun r;
        start_probe(r, {"keys", "1"});
        ASSERT_TRUE(r.wait_raw(true));
        kill(r.pid, sig);
        int st = r.wait_exit();
        ASSERT_NE(st, -1);
        EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << "status " << st;
        EXPECT_TRUE(r.settings_restored());
    }
}

TEST(KeysOnPty, StopAndContinueHandTheTerminalBackAndTakeItAgain)
{
    {
        SCOPED_TRACE("SIGTSTP");
        PtyRun r;
        start_probe(r, {"keys", "1"}, {}, true);
        ASSERT_TRUE(r.wait_raw(true));
        kill(r.job, SIGTSTP);
        EXPECT_TRUE(r.wait_raw(false)) << "settings not handed back on stop";
        EXPECT_TRUE(r.wait_stopped());
        EXPECT_TRUE(r.settings_restored());
        kill(r.job, SIGCONT);
        ASSERT_TRUE(r.wait_raw(true)) << "settings not taken again on continue";
        r.type("\x03");
        EXPECT_EQ(r.result_line(), "03");
        expect_exit_0_and_settings_restored(r);
    }
    {
        SCOPED_TRACE("SIGSTOP, the shell resets the terminal, SIGCONT");
        PtyRun r;
        start_probe(r, {"keys", "1"}, {}, true);
        ASSERT_TRUE(r.wait_raw(true));
        kill(r.job, SIGSTOP);
        ASSERT_TRUE(r.wait_stopped());
        ASSERT_EQ(tcsetattr(r.slave, TCSANOW, &r.initial), 0);
        kill(r.job, SIGCONT);
        ASSERT_TRUE(r.wait_raw(true)) << "settings not taken again on continue";
        r.type("\r");
        EXPECT_EQ(r.result_line(), "0D");
        expect_exit_0_and_settings_restored(r);
    }
}

} // namespace
