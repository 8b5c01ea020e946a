// Ctrl+Z at the overwrite question: on a terminal with job control it
// suspends the run as it would any program, the terminal handed back while
// stopped and taken again, with the question asked again, on continuing.
// Without job control, and from a pipe, it is an ignored key.
#include "pty_harness.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>

namespace {

const std::string kQuestion = "Destination file exists. Overwrite? [Y/N]: ";
const std::string kInput = "[ PROJECT FILE: out.prj\n  new\n]\n";

// Runs o (delvex, or a shell that runs it) in a directory where out.prj
// exists, until the question waits for a key.
void start_at_question(PtyRun& r, const TempDir& dir, PtyOptions o)
{
    dir.write("foo.c", kInput);
    dir.write("out.prj", "old\r\n");
    o.cwd = dir.path();
    ASSERT_NO_FATAL_FAILURE(r.start(o));
    ASSERT_TRUE(r.wait_for_screen(kQuestion)) << r.screen;
    ASSERT_TRUE(r.wait_raw(true));
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A job of its own under a session leader that stays, as under a shell: the
// process group is not orphaned, so the stop is real. (Named so that the
// memcheck run leaves it out with the other stop test: a process under
// valgrind does not stop in time.)
TEST(SuspendAtQuestion, CtrlZStopAndContinueAsksAgain)
{
    TempDir dir;
    PtyRun r;
    PtyOptions o;
    o.program = delvex_path();
    o.args = {"foo"};
    o.job_control = true;
    ASSERT_NO_FATAL_FAILURE(start_at_question(r, dir, o));

    r.type("\x1a");
    ASSERT_TRUE(r.wait_stopped()) << "Ctrl+Z did not stop the run: " << r.screen;
    EXPECT_TRUE(r.settings_restored()) << "the terminal is the user's while stopped";
    EXPECT_TRUE(r.wait_for_screen(kQuestion + "^Z")) << r.screen;

    kill(r.job, SIGCONT); // what fg does, the job being in the foreground still
    ASSERT_TRUE(r.wait_raw(true)) << "key mode not taken again";
    ASSERT_TRUE(r.wait_for_screen(kQuestion + "^Z" + kQuestion)) << r.screen;
    EXPECT_EQ(dir.read("out.prj"), "old\r\n");

    r.type("y");
    int st = r.wait_exit();
    EXPECT_TRUE(st != -1 && WIFEXITED(st) && WEXITSTATUS(st) == 0) << "status " << st << ": " << r.screen;
    EXPECT_EQ(r.screen.substr(r.screen.rfind(kQuestion) + kQuestion.size()), "Y\r\n");
    EXPECT_EQ(dir.read("out.prj"), "new\r\n");
    EXPECT_TRUE(r.settings_restored());
}

// Where nothing can continue a stopped run, Ctrl+Z is a key like any other
// that does not answer: SIGTSTP ignored (no job control) on a terminal, or
// the byte 0x1A from a pipe.
TEST(SuspendAtQuestion, WithoutJobControlCtrlZIsAnIgnoredKey)
{
    {
        SCOPED_TRACE("a terminal, SIGTSTP ignored");
        TempDir dir;
        PtyRun r;
        PtyOptions o;
        o.program = "/bin/sh";
        o.args = {"-c", "trap '' TSTP; exec \"$0\" foo", delvex_path()};
        ASSERT_NO_FATAL_FAILURE(start_at_question(r, dir, o));
        r.type("\x1ay");
        int st = r.wait_exit();
        EXPECT_TRUE(st != -1 && WIFEXITED(st) && WEXITSTATUS(st) == 0) << "status " << st << ": " << r.screen;
        EXPECT_EQ(r.screen.substr(r.screen.find(kQuestion) + kQuestion.size()), "Y\r\n");
        EXPECT_EQ(dir.read("out.prj"), "new\r\n");
        EXPECT_TRUE(r.settings_restored());
    }
    {
        SCOPED_TRACE("a pipe");
        TempDir dir;
        dir.write("foo.c", kInput);
        dir.write("out.prj", "old\r\n");
        RunResult r = run_delvex({"foo"}, dir.path(), "\x1an");
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, announce("FOO.C", "out.prj") + kQuestion + "N\r\n");
        EXPECT_EQ(count(r.err, kQuestion), 1u);
        EXPECT_EQ(dir.read("out.prj"), "old\r\n");
    }
}

} // namespace
