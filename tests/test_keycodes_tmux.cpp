// keycodes inside a tmux session: tmux turns its key names into what its
// panes get, so this checks the decoder against a real terminal's sequences.
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs tmux through env with TMUX unset so that a test started inside a tmux session still gets a
// server of its own rather than nesting. It also fixes TERM, names a private socket with -L, and
// loads /dev/null as the config so no user binding changes what a key sends. Only stdout is
// returned; the whole result is copied out only when res is given.
std::string tmux(const std::string& socket, std::vector<std::string> args, RunResult* res = nullptr)
{
    std::vector<std::string> full = {"-u", "TMUX", "TERM=xterm-256color", "tmux", "-L", socket,
                                     "-f", "/dev/null"};
    full.insert(full.end(), args.begin(), args.end());
    RunResult r = run_program("/usr/bin/env", full, "/", "", 10);
    if (res)
        *res = r;
    return r.out;
}

TEST(KeycodesInTmux, ShowsTheCodesOfTmuxKeys)
{
    // Without tmux there is no real terminal's sequences to compare, so the test is skipped rather
    // than failed.
    if (access("/usr/bin/tmux", X_OK) != 0)
        GTEST_SKIP() << "tmux is not installed";
    // The pid in the socket name keeps parallel runs from sharing one server.
    const std::string socket = "delvex-keys-" + std::to_string(getpid());
    struct Key {
        const char* name;
        const char* want;
    } keys[] = {
        {"C-Up", "9F  Ctrl+Up"}, {"F5", "F5  F5"}, {"M-a", "C1  Alt+A"}, {"S-F3", "A3  Shift+F3"},
        {"Up", "88  Up"}, {"Home", "87  Home"}, {"End", "81  End"}, {"NPage", "83  PgDn"},
        {"DC", "FF  Del"}, {"IC", "80  Ins"}, {"F1", "F1  F1"}, {"F10", "FA  F10"},
        {"C-F2", "92  Ctrl+F2"}, {"M-F4", "E4  Alt+F4"}, {"M-Left", "DF  Alt+Left"},
        {"C-PPage", "9D  Ctrl+PgUp"}, {"M-1", "B1  Alt+1"}, {"BTab", "8A  Shift+Tab"},
        {"C-c", "03  Ctrl+C"}, {"Enter", "0D  Enter"}, {"BSpace", "08  Backspace"},
        {"F12", "00  (extended key without a code)"},
    };
    RunResult started;
    tmux(socket, {"new-session", "-d", "-x", "80", "-y", "40",
                  "env ESCDELAY=1000 " + std::string(KEYCODES_BIN)}, &started);
    // If the session did not start, every later step would only time out; started.err carries
    // tmux's own message.
    ASSERT_EQ(started.exit_code, 0) << started.err;
    // capture-pane -p prints the pane, and -S -100 reaches 100 lines back into history, so lines
    // scrolled off the 40-row pane are still found.
    auto capture = [&] { return tmux(socket, {"capture-pane", "-p", "-S", "-100"}); };
    // Polls every 50 ms until the text shows or 10000 ms pass.
    auto wait_for = [&](const std::string& text) {
        for (long long end = now_ms() + 10000; now_ms() < end; sleep_ms(50))
            if (capture().find(text) != std::string::npos)
                return true;
        return false;
    };
    // Keys sent before keycodes shows its prompt could arrive before it reads them.
    EXPECT_TRUE(wait_for("q ends."));
    std::string expected_screen;
    // The "\n" after each wanted line makes it match a whole line, so "F1  F1" cannot be found at
    // the start of a longer line.
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        tmux(socket, {"send-keys", "-t", "0", k.name});
        // One key at a time: each must be shown before the next is sent.
        EXPECT_TRUE(wait_for(std::string(k.want) + "\n")) << capture();
    }
    // The loop uses EXPECT, not ASSERT, so these lines run after any failed key and no tmux server
    // outlives the test.
    tmux(socket, {"send-keys", "-t", "0", "q"});
    tmux(socket, {"kill-server"});
}

} // namespace
