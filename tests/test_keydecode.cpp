// The key decoder over byte tables: what each terminal sends, and what must
// survive broken, unknown and cut-off sequences.
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "keydecode.h"
#include "delvex/keys.h"

namespace {

// Placed among a feed's items, T is returned by feed_next as if the source's wait for a byte had
// run out.
const int T = KEY_SRC_TIMEOUT; // an item of a feed: the wait for a byte ran out

// A scripted byte source: its items in order, then the end of input for ever.
struct Feed {
    // Byte values 0 to 255, with T wherever a pause should fall.
    std::vector<int> items;
    std::size_t pos = 0;
    // The timeout is recorded before anything else, so there is one entry per call, calls after
    // the end included.
    std::vector<int> waits; // timeout_ms of every call
    // Counts KEY_SRC_END returns, so the abort below fires on the 1001st call after the end.
    int calls_after_end = 0;
};

int feed_next(void* ctx, int timeout_ms)
{
    Feed* f = static_cast<Feed*>(ctx);
    f->waits.push_back(timeout_ms);
    if (f->pos < f->items.size())
        return f->items[f->pos++];
    if (++f->calls_after_end > 1000)
        std::abort(); // a decoder that keeps asking after the end would hang
    return KEY_SRC_END;
}

// Going through unsigned char keeps a byte such as 0xC3 at 195 instead of making it negative, the
// range the random test treats as a pause.
std::vector<int> items_of(const std::string& bytes)
{
    std::vector<int> v;
    for (unsigned char c : bytes)
        v.push_back(c);
    return v;
}

// Results as ints: a plain byte as itself, an extended key as X(scan).
int X(int scan) { return 0x100 | scan; }
// The decoder's result for a sequence it consumed but could not name, as the unknown and cut-off
// cases below expect.
const int NONE = X(PC_SCAN_NONE);

// A new decoder for each call, with delay as the wait after Esc, rxvt choosing that terminal's
// readings and terminal an optional table of the terminal's own keys. Decoding stops when
// key_decode returns 0, the end of input. Each key consumes at least one item, so items.size() + 2
// calls are enough: for "a" the calls give 'a', then 0.
std::vector<int> decode_all(const std::vector<int>& items, bool rxvt = false, int delay = 50,
                            const TermKeyTable* terminal = nullptr)
{
    KeyDecoder d;
    key_decoder_init(&d, delay, rxvt);
    key_decoder_use_terminal(&d, terminal);
    Feed f;
    f.items = items;
    KeySource src = {feed_next, &f};
    std::vector<int> out;
    for (std::size_t guard = 0; guard <= items.size() + 1; ++guard) {
        // Pre-filled with 0xAA so that a byte the decoder failed to write shows up as a wrong
        // value rather than as a zero.
        unsigned char k[2] = {0xAA, 0xAA};
        int n = key_decode(&d, &src, k);
        if (n == 0)
            return out;
        // Two bytes mean an extended key, a zero and then its scan code. That leading zero is why
        // a one-byte key must never be zero: it could not be told apart.
        if (n == 2) {
            EXPECT_EQ(k[0], 0);
            out.push_back(X(k[1]));
        } else {
            EXPECT_EQ(n, 1);
            EXPECT_NE(k[0], 0) << "a plain key must never be the zero byte";
            out.push_back(k[0]);
        }
    }
    ADD_FAILURE() << "more keystrokes than items: the decoder made no progress";
    return out;
}

// Bytes arrive with no pauses between them, the default 50 ms wait applies and no terminal table
// is used.
std::vector<int> decode_all(const std::string& bytes, bool rxvt = false)
{
    return decode_all(items_of(bytes), rxvt);
}

// Hex text lets EXPECT_EQ print both lists readably. X(0x48) becomes "0+48 " and 'a' becomes "61
// ". The pause marker 0x1FF prints as "0+FF ".
std::string show(const std::vector<int>& v)
{
    std::string s;
    char buf[16];
    for (int x : v) {
        std::snprintf(buf, sizeof buf, x & 0x100 ? "0+%02X " : "%02X ", x & 0xFF);
        s += buf;
    }
    return s;
}

struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> want;
};

// Comparing the shown strings rather than the vectors makes a failure print both key lists.
void check_cases(const std::vector<Case>& cases, bool rxvt)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(show(decode_all(c.bytes, rxvt)), show(c.want));
    }
}

// Both Backspace bytes give 0x08. NUL, which may not be a plain key, becomes an extended key.
TEST(KeyDecode, PlainBytes)
{
    check_cases({
        {"letter", "a", {'a'}},
        {"Enter", "\r", {0x0D}},
        {"Ctrl+J stays LF", "\n", {0x0A}},
        {"Ctrl+C", "\x03", {0x03}},
        {"Tab", "\t", {0x09}},
        {"Backspace as DEL", "\x7f", {0x08}},
        {"Backspace as BS", "\x08", {0x08}},
        {"Ctrl+Space is the PC's Ctrl+2", std::string(1, '\0'), {X(0x03)}},
        {"UTF-8 text passes byte by byte", "\xc3\xa9", {0xC3, 0xA9}},
    }, false);
}

// After ";" the number picks the modifier: these rows read 2 as none, 5 as Ctrl, and 3, 7, 9 and
// 17 as Alt.
TEST(KeyDecode, XtermCursorBlock)
{
    check_cases({
        {"Up", "\x1b[A", {X(0x48)}}, {"Down", "\x1b[B", {X(0x50)}},
        {"Right", "\x1b[C", {X(0x4D)}}, {"Left", "\x1b[D", {X(0x4B)}},
        {"Home", "\x1b[H", {X(0x47)}}, {"End", "\x1b[F", {X(0x4F)}},
        {"keypad 5", "\x1b[E", {X(0x4C)}},
        {"SS3 Up", "\x1bOA", {X(0x48)}}, {"SS3 Down", "\x1bOB", {X(0x50)}},
        {"SS3 Right", "\x1bOC", {X(0x4D)}}, {"SS3 Left", "\x1bOD", {X(0x4B)}},
        {"SS3 Home", "\x1bOH", {X(0x47)}}, {"SS3 End", "\x1bOF", {X(0x4F)}},
        {"SS3 keypad 5", "\x1bOE", {X(0x4C)}},
        {"Ins", "\x1b[2~", {X(0x52)}}, {"Del", "\x1b[3~", {X(0x53)}},
        {"PgUp", "\x1b[5~", {X(0x49)}}, {"PgDn", "\x1b[6~", {X(0x51)}},
        {"VT220 Home", "\x1b[1~", {X(0x47)}}, {"VT220 End", "\x1b[4~", {X(0x4F)}},
        {"Shift+Up is Up", "\x1b[1;2A", {X(0x48)}},
        {"Ctrl+Up", "\x1b[1;5A", {X(0x8D)}}, {"Ctrl+Down", "\x1b[1;5B", {X(0x91)}},
        {"Ctrl+Right", "\x1b[1;5C", {X(0x74)}}, {"Ctrl+Left", "\x1b[1;5D", {X(0x73)}},
        {"Ctrl+Home", "\x1b[1;5H", {X(0x77)}}, {"Ctrl+End", "\x1b[1;5F", {X(0x75)}},
        {"Ctrl+keypad 5", "\x1b[1;5E", {X(0x8F)}},
        {"Ctrl+Ins", "\x1b[2;5~", {X(0x92)}}, {"Ctrl+Del", "\x1b[3;5~", {X(0x93)}},
        {"Ctrl+PgUp", "\x1b[5;5~", {X(0x84)}}, {"Ctrl+PgDn", "\x1b[6;5~", {X(0x76)}},
        {"Ctrl+Home VT220", "\x1b[1;5~", {X(0x77)}},
        {"old Ctrl+Right", "\x1b[5C", {X(0x74)}},
        {"Alt+Up", "\x1b[1;3A", {X(0x98)}}, {"Alt+Down", "\x1b[1;3B", {X(0xA0)}},
        {"Alt+Right", "\x1b[1;3C", {X(0x9D)}}, {"Alt+Left", "\x1b[1;3D", {X(0x9B)}},
        {"Alt+Home", "\x1b[1;3H", {X(0x97)}}, {"Alt+End", "\x1b[1;3F", {X(0x9F)}},
        {"Alt+Ins", "\x1b[2;3~", {X(0xA2)}}, {"Alt+Del", "\x1b[3;3~", {X(0xA3)}},
        {"Alt+PgUp", "\x1b[5;3~", {X(0x99)}}, {"Alt+PgDn", "\x1b[6;3~", {X(0xA1)}},
        {"Alt+keypad 5 has no code", "\x1b[1;3E", {NONE}},
        {"Ctrl+Alt counts as Alt", "\x1b[1;7A", {X(0x98)}},
        {"Meta counts as Alt (iTerm)", "\x1b[1;9A", {X(0x98)}},
        {"Super counts as Alt", "\x1b[1;17D", {X(0x9B)}},
        {"Shift+Tab", "\x1b[Z", {X(0x0F)}},
        {"keypad Enter, application mode", "\x1bOM", {0x0D}},
        {"keypad 0 and 9, application mode", "\x1bOp\x1bOy", {'0', '9'}},
        {"keypad plus, application mode", "\x1bOk", {'+'}},
    }, false);
}

// The same sequences from ESC [ 25 ~ onward read differently with rxvt set, in the Rxvt test
// below.
TEST(KeyDecode, XtermFunctionKeys)
{
    check_cases({
        {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {X(0x3B), X(0x3C), X(0x3D), X(0x3E)}},
        {"F1-F4 numbered", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {X(0x3B), X(0x3C), X(0x3D), X(0x3E)}},
        {"F1 F2 F4 kitty", "\x1b[P\x1b[Q\x1b[S", {X(0x3B), X(0x3C), X(0x3E)}},
        {"F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         {X(0x3F), X(0x40), X(0x41), X(0x42), X(0x43), X(0x44)}},
        {"F11 F12", "\x1b[23~\x1b[24~", {X(0x85), X(0x86)}},
        {"Shift+F1-F4", "\x1b[1;2P\x1b[1;2Q\x1b[1;2R\x1b[1;2S", {X(0x54), X(0x55), X(0x56), X(0x57)}},
        {"Shift+F1 SS3 forms", "\x1bO2P\x1bO1;2P", {X(0x54), X(0x54)}},
        {"Shift+F5-F10", "\x1b[15;2~\x1b[17;2~\x1b[18;2~\x1b[19;2~\x1b[20;2~\x1b[21;2~",
         {X(0x58), X(0x59), X(0x5A), X(0x5B), X(0x5C), X(0x5D)}},
        {"Shift+F11 F12", "\x1b[23;2~\x1b[24;2~", {X(0x87), X(0x88)}},
        {"Ctrl+F1-F4", "\x1b[1;5P\x1b[1;5Q\x1b[1;5R\x1b[1;5S", {X(0x5E), X(0x5F), X(0x60), X(0x61)}},
        {"Ctrl+F1 SS3 (Konsole)", "\x1bO5P", {X(0x5E)}},
        {"Ctrl+F5-F10", "\x1b[15;5~\x1b[17;5~\x1b[18;5~\x1b[19;5~\x1b[20;5~\x1b[21;5~",
         {X(0x62), X(0x63), X(0x64), X(0x65), X(0x66), X(0x67)}},
        {"Ctrl+F11 F12", "\x1b[23;5~\x1b[24;5~", {X(0x89), X(0x8A)}},
        {"Alt+F1-F4", "\x1b[1;3P\x1b[1;3Q\x1b[1;3R\x1b[1;3S", {X(0x68), X(0x69), X(0x6A), X(0x6B)}},
        {"Alt+F5-F10", "\x1b[15;3~\x1b[17;3~\x1b[18;3~\x1b[19;3~\x1b[20;3~\x1b[21;3~",
         {X(0x6C), X(0x6D), X(0x6E), X(0x6F), X(0x70), X(0x71)}},
        {"Alt+F11 F12", "\x1b[23;3~\x1b[24;3~", {X(0x8B), X(0x8C)}},
        {"F13-F20 are Shift+F1-F8", "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~",
         {X(0x54), X(0x55), X(0x56), X(0x57), X(0x58), X(0x59), X(0x5A), X(0x5B)}},
    }, false);
}

TEST(KeyDecode, AltWithPrintableKeys)
{
    check_cases({
        {"Alt+a", "\x1b" "a", {X(0x1E)}},
        {"Alt+Shift+A is Alt+A", "\x1b" "A", {X(0x1E)}},
        {"Alt+q, Alt+p", "\x1bq\x1bp", {X(0x10), X(0x19)}},
        {"Alt+z, Alt+m", "\x1bz\x1bm", {X(0x2C), X(0x32)}},
        {"Alt+1, Alt+9, Alt+0", "\x1b" "1\x1b" "9\x1b" "0", {X(0x78), X(0x80), X(0x81)}},
        {"Alt+minus, Alt+equals", "\x1b-\x1b=", {X(0x82), X(0x83)}},
        {"Alt+Backspace as DEL and BS", "\x1b\x7f\x1b\x08", {X(0x0E), X(0x0E)}},
        {"Alt+Enter", "\x1b\r", {X(0x1C)}},
        {"Alt+Tab", "\x1b\t", {X(0xA5)}},
        {"Alt+comma has no code", "\x1b,", {X(0x33)}},
        {"text after Esc is not Alt", "\x1b\xc3\xa9", {0x1B, 0xC3, 0xA9}},
    }, false);
    // Every letter and digit, both cases, reaches its Alt key code.
    for (int c = 0; c < 128; ++c) {
        // Only letters and digits are checked; other printable bytes are left to the table above.
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (!letter && !digit)
            continue;
        SCOPED_TRACE(c);
        std::vector<int> got = decode_all(std::string("\x1b") + static_cast<char>(c));
        ASSERT_EQ(got.size(), 1u);
        ASSERT_TRUE(got[0] & 0x100);
        // Clearing bit 0x20 folds a lowercase letter to uppercase: 'a' (0x61) becomes 0x41, so its
        // table entry must be 0xC1.
        int upper = letter ? (c & ~0x20) : c;
        EXPECT_EQ(ext_key_table[got[0] & 0xFF], upper + 0x80);
    }
}

TEST(KeyDecode, LinuxConsole)
{
    check_cases({
        {"F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {X(0x3B), X(0x3C), X(0x3D), X(0x3E), X(0x3F)}},
        {"F1 then a letter is not split", "\x1b[[Aq", {X(0x3B), 'q'}},
        {"keypad 5", "\x1b[G", {X(0x4C)}},
        {"unknown ESC [ [ form consumed", "\x1b[[Zq", {NONE, 'q'}},
    }, false);
}

// The only check_cases call with rxvt true: here "\x1b[25~" is read as X(0x56), where the xterm
// reading gives X(0x54).
TEST(KeyDecode, Rxvt)
{
    check_cases({
        {"Shift+F3-F10", "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~",
         {X(0x56), X(0x57), X(0x58), X(0x59), X(0x5A), X(0x5B), X(0x5C), X(0x5D)}},
        {"Shift+F11 F12 end in $", "\x1b[23$\x1b[24$", {X(0x87), X(0x88)}},
        {"a $ sequence does not eat the next key", "\x1b[2$x", {X(0x52), 'x'}},
        {"Ctrl+F1 F5 F11", "\x1b[11^\x1b[15^\x1b[23^", {X(0x5E), X(0x62), X(0x89)}},
        {"Ctrl+Shift+F3 (@)", "\x1b[25@", {X(0x60)}},
        {"Ctrl+Home End", "\x1b[7^\x1b[8^", {X(0x77), X(0x75)}},
        {"Home End", "\x1b[7~\x1b[8~", {X(0x47), X(0x4F)}},
        {"Ctrl+Ins Del PgUp PgDn", "\x1b[2^\x1b[3^\x1b[5^\x1b[6^", {X(0x92), X(0x93), X(0x84), X(0x76)}},
        {"Ctrl+cursor keys", "\x1bOa\x1bOb\x1bOc\x1bOd", {X(0x8D), X(0x91), X(0x74), X(0x73)}},
        {"Shift+cursor keys", "\x1b[a\x1b[b\x1b[c\x1b[d", {X(0x48), X(0x50), X(0x4D), X(0x4B)}},
        {"Alt+Up, Alt+Up SS3", "\x1b\x1b[A\x1b\x1bOA", {X(0x98), X(0x98)}},
        {"Alt+F1 F9 F11", "\x1b\x1b[11~\x1b\x1b[20~\x1b\x1b[23~", {X(0x68), X(0x70), X(0x8B)}},
        {"Alt+PgUp Home", "\x1b\x1b[5~\x1b\x1b[7~", {X(0x99), X(0x97)}},
    }, true);
}

// Both the CSI 27;mod;code ~ and the CSI code;mod u forms are covered. A Ctrl letter comes out as
// the same control byte a terminal would send without them.
TEST(KeyDecode, ModifiedCharacters)
{
    check_cases({
        {"Ctrl+Tab modifyOtherKeys", "\x1b[27;5;9~", {X(0x94)}},
        {"Shift+Tab modifyOtherKeys", "\x1b[27;2;9~", {X(0x0F)}},
        {"Alt+a modifyOtherKeys", "\x1b[27;3;97~", {X(0x1E)}},
        {"Ctrl+Tab CSI u", "\x1b[9;5u", {X(0x94)}},
        {"Ctrl+c CSI u", "\x1b[99;5u", {0x03}},
        {"Enter CSI u", "\x1b[13u", {0x0D}},
    }, false);
}

// The time between bytes decides between Esc and the start of a sequence.
TEST(KeyDecode, LoneEscAndTimeouts)
{
    // The items are ints rather than a string so that T can sit between bytes.
    struct TCase {
        const char* what;
        std::vector<int> items;
        std::vector<int> want;
    } cases[] = {
        {"lone Esc", {0x1B, T}, {0x1B}},
        {"Esc, then a letter after the wait", {0x1B, T, 'a'}, {0x1B, 'a'}},
        {"Esc, then a sequence after the wait", {0x1B, T, 0x1B, '[', 'A'}, {0x1B, X(0x48)}},
        {"Esc at the end of input", {0x1B}, {0x1B}},
        {"Esc Esc", {0x1B, T, 0x1B, T}, {0x1B, 0x1B}},
        {"Esc Esc in one burst is Alt+Esc", {0x1B, 0x1B, T}, {X(0x01)}},
        {"Alt+Esc then a letter", {0x1B, 0x1B, 'x'}, {X(0x01), 'x'}},
        {"ESC [ alone is Alt+[", {0x1B, '[', T, 'x'}, {X(0x1A), 'x'}},
        {"ESC O alone is Alt+O", {0x1B, 'O', T}, {X(0x18)}},
        {"ESC O then Enter", {0x1B, 'O', '\r'}, {X(0x18), 0x0D}},
        {"cut-off sequence dropped, next key kept", {0x1B, '[', '1', ';', T, 'x'}, {NONE, 'x'}},
        {"cut-off Linux F-key", {0x1B, '[', '[', T, 'x'}, {NONE, 'x'}},
        {"cut off by the end of input", {0x1B, '[', '1', ';', '5'}, {NONE}},
        {"timeouts before a key are no keys", {T, T, 'a'}, {'a'}},
    };
    // Every case uses the 50 ms default wait, and rxvt stays off.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(show(decode_all(c.items)), show(c.want));
    }
}

// A delay of 77 shows which wait came from the decoder. The Feed records -1 for the first byte, 77
// for the byte after Esc, then -1 for the next key once the pause has turned Esc into a key of its
// own.
TEST(KeyDecode, WaitsWithoutLimitForAKeyAndBrieflyAfterEsc)
{
    KeyDecoder d;
    key_decoder_init(&d, 77, false);
    Feed f;
    f.items = {0x1B, T, 'a'};
    KeySource src = {feed_next, &f};
    unsigned char k[2];
    ASSERT_EQ(key_decode(&d, &src, k), 1);
    EXPECT_EQ(k[0], 0x1B);
    ASSERT_EQ(key_decode(&d, &src, k), 1);
    EXPECT_EQ(k[0], 'a');
    EXPECT_EQ(f.waits, (std::vector<int>{-1, 77, -1}));
}

// Unknown sequences are consumed whole; a byte that cannot belong to a
// sequence ends it and is the next key.
TEST(KeyDecode, UnknownAndBrokenSequences)
{
    // Each broken row ends in a byte that must come out as the next key, proving that the NONE
    // before it did not swallow it.
    check_cases({
        {"unknown number", "\x1b[99~x", {NONE, 'x'}},
        {"unknown final", "\x1b[1;5Xy", {NONE, 'y'}},
        {"private parameter", "\x1b[?1;2cq", {NONE, 'q'}},
        {"intermediate byte", "\x1b[1 qz", {NONE, 'z'}},
        {"parameter after intermediate", "\x1b[ 1Az", {NONE, 'z'}},
        {"unknown SS3", "\x1bOzq", {NONE, 'q'}},
        {"broken by ESC", "\x1b[1;5\x1b[A", {NONE, X(0x48)}},
        {"broken by Enter", "\x1b[12\r", {NONE, 0x0D}},
        {"broken by a high byte", "\x1b[1\xc3", {NONE, 0xC3}},
        {"SS3 broken by ESC", "\x1bO5\x1b" "a", {NONE, X(0x1E)}},
        {"Linux form broken by ESC", "\x1b[[\x1b", {NONE, 0x1B}},
        {"DEL inside a sequence", "\x1b[1\x7f", {NONE, 0x08}},
        {"too many parameters", "\x1b[1;2;3;4;5Ax", {NONE, 'x'}},
        {"huge number", "\x1b[99999999999999999999~x", {NONE, 'x'}},
        {"OSC is not swallowed", "\x1b]0;x", {X(0x1B), '0', ';', 'x'}},
    }, false);
}

// A sequence that never ends is given up after a bounded length.
TEST(KeyDecode, OverlongSequenceIsCutOff)
{
    // Only the first and last keys are checked: what the 100 digits leave between the NONE and the
    // 'x' is not pinned down.
    std::vector<int> got = decode_all("\x1b[" + std::string(100, '1') + "~x");
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), NONE);
    EXPECT_EQ(got.back(), 'x');
}

// Any garbage, then a pause, then a key: the key always arrives, decoding
// ends, and every extended key comes out as a scan code with a table entry.
TEST(KeyDecode, RandomInputNeverHangsOrLosesTheKeyAfterAPause)
{
    // Esc and T appear several times to weight the draw toward sequences and pauses. 0x9B and 0xC3
    // bring in high bytes.
    const int alphabet[] = {0x1B, 0x1B, 0x1B, '[', '[', 'O', ';', '1', '2', '5', '~', '$', '^', '@',
                            'A', 'P', 'Z', 'a', 'u', ' ', '?', '\r', 0x00, 0x7F, 0x9B, 0xC3, T, T};
    // A fixed seed makes a failing round the same on every run.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> len(0, 24);
    std::uniform_int_distribution<int> pick(0, sizeof alphabet / sizeof alphabet[0] - 1);
    for (int round = 0; round < 20000; ++round) {
        std::vector<int> items;
        for (int i = len(rng); i > 0; --i)
            items.push_back(alphabet[pick(rng)]);
        // The pause must close whatever sequence is pending, so 'x' has to be the last key out.
        // decode_all also fails on its own if it makes no progress.
        items.push_back(T);
        items.push_back('x');
        // Odd rounds run with rxvt set, so both readings see the same inputs.
        std::vector<int> got = decode_all(items, round % 2 == 1);
        if (got.empty() || got.back() != 'x') {
            std::vector<int> shown;
            for (int i : items)
                shown.push_back(i < 0 ? 0x1FF : i);
            FAIL() << "input " << show(shown) << "(1FF = pause) gave " << show(got);
        }
    }
}

// ---- The terminal's own keys, matched before the grammar -------------------

struct TermCase {
    const char* what;
    std::vector<int> items;
    std::vector<int> want;
};

// Every key must be accepted, so a table that silently dropped one would fail here rather than in
// the decoding checks.
TermKeyTable table_of(const std::vector<std::pair<std::string, int>>& keys)
{
    TermKeyTable t;
    t.count = 0;
    for (const auto& k : keys)
        EXPECT_EQ(term_keys_add(&t, k.first.c_str(), k.second), TERM_KEY_ADDED) << k.first;
    return t;
}

// The table's keys are tried with the default 50 ms wait and rxvt off.
void check_with_table(const TermKeyTable& t, const std::vector<TermCase>& cases)
{
    for (const TermCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(show(decode_all(c.items, false, 50, &t)), show(c.want));
    }
}

// Keys of entries the grammar reads otherwise (SCO function keys and
// Delete, Shift+Tab as ESC TAB, macOS Terminal's Option+Left) beside one it
// reads alike; the SCO Backspace's bytes belong to no extended key.
TEST(TerminalKeys, TheTerminalsOwnKeysWinAndTheGrammarDoesTheRest)
{
    // "\x1b[A" and "\x1b[2~" give the same keys the grammar would, so the rows below can show that
    // a table key and a grammar key agree.
    const TermKeyTable t = table_of({
        {"\x08", PC_SCAN_NONE}, {"\x7f", PC_SCAN_DEL}, {"\x1b[M", PC_SCAN_F1}, {"\x1b[X", PC_SCAN_F12},
        {"\x1b\t", PC_SCAN_SHIFT_TAB}, {"\x1b" "b", PC_SCAN_ALT_LEFT}, {"\x1b[A", PC_SCAN_UP},
        {"\x1b[2~", PC_SCAN_INS},
    });
    check_with_table(t, {
        {"SCO F1 and F12", items_of("\x1b[M\x1b[X"), {X(0x3B), X(0x86)}},
        {"DEL is Delete", items_of("\x7f"), {X(0x53)}},
        {"ESC TAB is Shift+Tab", items_of("\x1b\t"), {X(0x0F)}},
        {"ESC b is Alt+Left", items_of("\x1b" "b"), {X(0x9B)}},
        {"the same key as the grammar's", items_of("\x1b[A\x1b[2~"), {X(0x48), X(0x52)}},
        {"Backspace stays a byte", items_of("\x08"), {0x08}},
        {"a key, then a letter", items_of("\x1b[Mq"), {X(0x3B), 'q'}},
        {"modifiers from the grammar", items_of("\x1b[1;5A\x1b[3;3~"), {X(0x8D), X(0xA3)}},
        {"a prefix of the table's keys, then the grammar", items_of("\x1b[B\x1b[15~"), {X(0x50), X(0x3F)}},
        {"Alt with a letter the table lacks", items_of("\x1b" "a"), {X(0x1E)}},
        {"Alt+Up as ESC ESC", items_of("\x1b\x1b[A"), {X(0x98)}},
        {"lone Esc", {0x1B, T, 'x'}, {0x1B, 'x'}},
        {"Esc at the end of input", {0x1B}, {0x1B}},
        {"ESC [ alone is Alt+[", {0x1B, '[', T, 'x'}, {X(0x1A), 'x'}},
        {"a cut-off key: the grammar drops it, keeps the next", {0x1B, '[', '1', T, 'x'}, {NONE, 'x'}},
        {"a table key's prefix broken by Enter", items_of("\x1b[\r"), {NONE, 0x0D}},
    });
}

// One key's bytes may begin another's: the longer one is waited for, and
// the shorter one stands when what follows continues neither.
TEST(TerminalKeys, TheLongestKeyWins)
{
    // "\x1b[1" is a prefix of "\x1b[1~", so after "\x1b[1" the decoder must wait for one more byte
    // before it can choose.
    const TermKeyTable t = table_of({{"\x1b[1", PC_SCAN_F1}, {"\x1b[1~", PC_SCAN_HOME}});
    check_with_table(t, {
        {"the longer key", items_of("\x1b[1~"), {X(0x47)}},
        {"the shorter key, then a pause", {0x1B, '[', '1', T, 'x'}, {X(0x3B), 'x'}},
        {"the shorter key, then a letter", items_of("\x1b[1x"), {X(0x3B), 'x'}},
        {"the shorter key at the end of input", items_of("\x1b[1"), {X(0x3B)}},
    });
}

TEST(TerminalKeys, WhatTheTableTakes)
{
    TermKeyTable t;
    // Only count is set before the adds; term_keys_add treats it as the number of entries, as the
    // fill loop below shows.
    t.count = 0;
    struct AddCase {
        const char* what;
        std::string bytes;
        int scan;
        int want;
    } const cases[] = {
        {"a key", "\x1b[M", PC_SCAN_F1, TERM_KEY_ADDED},
        {"the same key again", "\x1b[M", PC_SCAN_F1, TERM_KEY_REPEATED},
        {"Backspace's bytes", "\x7f", PC_SCAN_NONE, TERM_KEY_ADDED},
        {"Delete sending them too", "\x7f", PC_SCAN_DEL, TERM_KEY_CLASH},
        {"another key on F1's bytes", "\x1b[M", PC_SCAN_F2, TERM_KEY_CLASH},
        {"empty", "", PC_SCAN_UP, TERM_KEY_UNFIT},
        {"a printable first byte", "~\x0c", PC_SCAN_UP, TERM_KEY_UNFIT},
        {"the longest that fits", "\x1b" + std::string(TERM_KEY_MAX_BYTES - 1, '1'), PC_SCAN_END, TERM_KEY_ADDED},
        {"one byte longer", "\x1b" + std::string(TERM_KEY_MAX_BYTES, '2'), PC_SCAN_END, TERM_KEY_UNFIT},
    };
    // The rows share one table and run in order. The repeat and the two clashes depend on the keys
    // that earlier rows added.
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(term_keys_add(&t, c.bytes.c_str(), c.scan), c.want);
    }
    // Clashing keys are guessed by neither: their bytes go to the grammar.
    EXPECT_EQ(show(decode_all(items_of("\x7f\x1b[M\x1b" + std::string(TERM_KEY_MAX_BYTES - 1, '1')), false, 50, &t)),
              show({0x08, NONE, X(0x4F)}));

    // Adds distinct keys "\x1b[0z", "\x1b[1z" and so on, each new, until count reaches
    // TERM_KEYS_MAX, so that the next add must report the table as full.
    while (t.count < TERM_KEYS_MAX)
        term_keys_add(&t, ("\x1b[" + std::to_string(t.count) + "z").c_str(), PC_SCAN_F3);
    EXPECT_EQ(term_keys_add(&t, "\x1bQ", PC_SCAN_F4), TERM_KEY_TABLE_FULL);
}

} // namespace
