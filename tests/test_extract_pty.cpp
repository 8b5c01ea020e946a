// The overwrite question answered on a real pseudo-terminal: keys arrive one
// at a time, cursor keys and stray letters do not answer, Ctrl+C ends the run
// as an interrupt, and the terminal is left as it was found.
#include "pty_harness.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>

namespace {

TEST(OverwriteOnTerminal, TheAnswerComesFromTheKeyboard)
{
    const std::string question = "Destination file exists. Overwrite? [Y/N]: ";
    struct Case {
        const char* what;
        std::string typed;
        std::string shown;   // what follows the question on the terminal
        int signal;          // the signal that ends the run, 0 for exit 0
        const char* dest_after;
    } cases[] = {
        // Up and a stray letter go before the answer: neither answers.
        {"keys typed while the question waits", "\x1b[Aqy", "Y\r\n", 0, "new\r\n"},
        {"no", "n", "N\r\n", 0, "old\r\n"},
        // Ctrl+C is the user's interrupt, as Ctrl+Break is on a PC: shown
        // as the terminal shows it, and nothing is touched.
        {"Ctrl+C", "q\x03y", "^C", SIGINT, "old\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string input = "[ PROJECT FILE: out.prj\n  new\n]\n";
        dir.write("foo.c", input);
        dir.write("out.prj", "old\r\n");
        PtyRun r;
        PtyOptions o;
        o.program = delvex_path();
        o.args = {"foo"};
        o.cwd = dir.path();
        ASSERT_NO_FATAL_FAILURE(r.start(o));

        ASSERT_TRUE(r.wait_for_screen(question)) << r.screen;
        // The keys go in one write while the question waits in key-reading
        // mode: the terminal takes them all in that mode, so Ctrl+C reaches
        // the program as a key, not as a signal, and nothing is echoed by
        // the terminal itself. Only the program's answer may follow the
        // question.
        ASSERT_TRUE(r.wait_raw(true));
        r.type(c.typed);
        int st = r.wait_exit();
        if (c.signal == 0)
            EXPECT_TRUE(st != -1 && WIFEXITED(st) && WEXITSTATUS(st) == 0) << "status " << st << ": " << r.screen;
        else
            EXPECT_TRUE(st != -1 && WIFSIGNALED(st) && WTERMSIG(st) == c.signal) << "status " << st << ": " << r.screen;

        EXPECT_NE(r.screen.find("DELVEX v1.2: FOO.C ==> out.prj"), std::string::npos) << r.screen;
        std::size_t ask = r.screen.find(question);
        ASSERT_NE(ask, std::string::npos);
        EXPECT_EQ(r.screen.substr(ask + question.size()), c.shown);
        EXPECT_EQ(dir.read("out.prj"), c.dest_after);
        EXPECT_EQ(dir.read("foo.c"), input);
        EXPECT_TRUE(r.settings_restored()) << "terminal settings restored";
    }
}

// A name from the input's data reaches a terminal with its control bytes in
// caret notation and its C1 and bidirectional controls escaped, so it can
// neither recolour nor retitle the terminal nor reorder the line; the file is
// still created under the name as written.
TEST(NamesOnTerminal, ControlBytesAreShownInCaretNotation)
{
    struct Case {
        const char* what;
        std::string dest;
        std::string shown; // what must appear on the terminal
        int code;
    };
    const Case cases[] = {
        {"the announcement", "a\x1b[31mb\x7f", "DELVEX v1.2: FOO.C ==> a^[[31mb^?\r", 0},
        {"a report", "\x1b]0;t\x07/y.prj", "DELVEX - File creation error: ^[]0;t^G/y.prj\r", 3},
        // CSI as a C1 byte, and U+202E, which would show the rest of the
        // line reversed.
        {"C1 and bidirectional controls", "a\xe2\x80\xae" "b\xc2\x9b" "c\x9b" "2J",
         "DELVEX v1.2: FOO.C ==> a<U+202E>b<U+009B>c<0x9B>2J\r", 0},
        {"the refusal of a name outside", "../\x1b[2Jx", "DELVEX - Outside the current directory: ../^[[2Jx\r", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("foo.c", "[ PROJECT FILE: " + c.dest + "\nx\n]\n");
        PtyRun r;
        PtyOptions o;
        o.program = delvex_path();
        o.args = {"foo", "/Y"};
        o.cwd = dir.path();
        ASSERT_NO_FATAL_FAILURE(r.start(o));
        int st = r.wait_exit();
        EXPECT_TRUE(st != -1 && WIFEXITED(st) && WEXITSTATUS(st) == c.code) << "status " << st << ": " << r.screen;
        EXPECT_NE(r.screen.find(c.shown), std::string::npos) << r.screen;
        EXPECT_EQ(r.screen.find_first_of("\x1b\x07\x7f\x9b"), std::string::npos) << "no control byte reached the terminal";
        EXPECT_EQ(r.screen.find("\xe2\x80\xae"), std::string::npos);
        if (c.code == 0) {
            EXPECT_EQ(dir.read(c.dest), "x\r\n");
        }
    }
}

// A command-line name too long to hold is reported whole, in pieces, and
// shown on a terminal as any name is.
TEST(NamesOnTerminal, AnOverLongCommandLineNameIsShownWhole)
{
    std::string dots;
    while (dots.size() < 4096)
        dots += "./";
    TempDir dir;
    PtyRun r;
    PtyOptions o;
    o.program = delvex_path();
    o.args = {"\x1b[31m" + dots + "x.c"};
    o.cwd = dir.path();
    ASSERT_NO_FATAL_FAILURE(r.start(o));
    int st = r.wait_exit();
    EXPECT_TRUE(st != -1 && WIFEXITED(st) && WEXITSTATUS(st) == 2) << "status " << st;
    EXPECT_NE(r.screen.find("DELVEX - File not found: ^[[31M" + dots + "X.C\r"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find('\x1b'), std::string::npos) << "no control byte reached the terminal";
}

} // namespace
