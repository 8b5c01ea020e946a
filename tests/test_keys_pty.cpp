// The key module on a real terminal: keys typed while get_key and the
// prompts wait, and the terminal's settings around them. The probe's
// results come back through a pipe, so the terminal carries only console
// text.
#include "probe_on_pty.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <termios.h>
#include <vector>

namespace {

// Keys typed while get_key waits, and the codes they give. Each is typed
// at once, as a terminal writes a key's sequence in one piece.
TEST(KeysOnPty, ReadsRawKeysAndRestoresTheTerminal)
{
    struct Case {
        const char* what;
        std::string typed;
        std::vector<std::string> want;
    } cases[] = {
        {"Ctrl+C is a key, not a signal", "\x03", {"03"}},
        {"Ctrl+Z and Ctrl+\\ are keys", "\x1a\x1c", {"1A", "1C"}},
        {"Ctrl+S and Ctrl+Q pass (no flow control)", "\x13\x11", {"13", "11"}},
        {"Enter arrives as CR", "\r", {"0D"}},
        {"Ctrl+J stays LF", "\n", {"0A"}},
        {"Backspace as DEL", "\x7f", {"08"}},
        {"Ctrl+V passes", "\x16", {"16"}},
        {"Up", "\x1b[A", {"88"}},
        {"Ctrl+Up", "\x1b[1;5A", {"9F"}},
        {"F5", "\x1b[15~", {"F5"}},
        {"Alt+a", "\x1b" "a", {"C1"}},
        {"Linux F1", "\x1b[[A", {"F1"}},
        {"F11 has no code", "\x1b[23~", {"00"}},
        {"unknown sequence, then a key", "\x1b[99~x", {"00", "78"}},
        {"rxvt Alt+Up", "\x1b\x1b[A", {"EE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyRun r;
        start_probe(r, {"keys", std::to_string(c.want.size())});
        ASSERT_TRUE(r.wait_raw(true));
        termios t;
        ASSERT_EQ(tcgetattr(r.slave, &t), 0);
        EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
        EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | IXON | ISTRIP), 0u);
        r.type(c.typed);
        for (const std::string& w : c.want)
            EXPECT_EQ(r.result_line(), w) << "settings must be the same after each get_key";
        EXPECT_EQ(r.read_screen(20), "") << "nothing is echoed";
        expect_exit_0_and_settings_restored(r);
    }
}

TEST(KeysOnPty, LoneEscIsToldFromASequenceByTime)
{
    {
        SCOPED_TRACE("Esc alone, then '[' and 'A' after it was taken");
        PtyRun r;
        start_probe(r, {"keys", "3"});
        ASSERT_TRUE(r.wait_raw(true));
        r.type("\x1b");
        EXPECT_EQ(r.result_line(), "1B");
        ASSERT_TRUE(r.wait_raw(true));
        r.type("[A");
        EXPECT_EQ(r.result_line(), "5B");
        EXPECT_EQ(r.result_line(), "41");
        expect_exit_0_and_settings_restored(r);
    }
    {
        SCOPED_TRACE("ESCDELAY=3000 waits for a slow sequence");
        PtyRun r;
        start_probe(r, {"keys", "1"}, {"ESCDELAY=3000"});
        ASSERT_TRUE(r.wait_raw(true));
        r.type("\x1b");
        sleep_ms(300);
        r.type("[B");
        EXPECT_EQ(r.result_line(), "82");
        expect_exit_0_and_settings_restored(r);
    }
}

TEST(KeysOnPty, PromptsWriteTheirTextToTheTerminalAndIgnoreOtherKeys)
{
    struct Case {
        std::vector<std::string> args;
        std::string typed;
        std::string want_screen;
        std::string want_result;
    } cases[] = {
        {{"yes", "Overwrite"}, "y", "Overwrite? (Y/N) : Y\r\n", "1"},
        {{"yes", "Overwrite"}, "N", "Overwrite? (Y/N) : N\r\n", "0"},
        {{"yes", ""}, "Y", "? (Y/N) : Y\r\n", "1"},
        // Alt+Y, Alt+N, Esc, Ctrl+C, Up and j answer nothing.
        {{"yes", "Q"}, "\x1by\x1bn\x03\x1b[Ajn", "Q? (Y/N) : N\r\n", "0"},
        {{"ja", "Weiter"}, "yYj", "Weiter? (J/N) : J\r\n", "1"},
        {{"ja", "Weiter"}, "n", "Weiter? (J/N) : N\r\n", "0"},
        // Esc and Enter typed in one burst would be Alt+Enter, so Esc is left out.
        {{"enter"}, "a\n\x1b[B\x03\r", " CR:\r\n", "enter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " typed " + c.typed);
        PtyRun r;
        start_probe(r, c.args);
        ASSERT_TRUE(r.wait_raw(true));
        r.type(c.typed);
        EXPECT_EQ(r.result_line(), c.want_result);
        EXPECT_EQ(r.read_screen(), c.want_screen);
        expect_exit_0_and_settings_restored(r);
    }
}

} // namespace
