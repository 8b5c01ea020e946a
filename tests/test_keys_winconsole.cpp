// The Windows console's keyboard events in the PC form, over synthetic
// events: what each key gives, and that it is what the terminal decoder gives
// for the same key.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_internal.h"
#include "keydecode.h"
#include "delvex/keys.h"
#include "winkey.h"

namespace {

const std::uint32_t S = WINKEY_SHIFT, C = WINKEY_LEFT_CTRL, RC = WINKEY_RIGHT_CTRL, A = WINKEY_LEFT_ALT,
                    RA = WINKEY_RIGHT_ALT, E = WINKEY_ENHANCED, NUM = WINKEY_NUMLOCK, CAPS = WINKEY_CAPSLOCK;

// A key pressed: virtual key, its scan code, the control state, the character.
WinKeyEvent down(std::uint16_t vk, std::uint16_t scan, std::uint32_t control, unsigned char ch = 0)
{
    // The fields go in aggregate order: key-down flag, virtual key, scan code, character, then
    // control state, so ch and control swap places relative to the parameters.
    return WinKeyEvent{true, vk, scan, ch, control};
}

// The translation as "0+48" for an extended key, "61" for a plain byte, ""
// for nothing.
std::string show(const WinKeyEvent& ev)
{
    // Filled with a known byte so the checks below always read defined values, whatever
    // winkey_translate leaves unwritten.
    unsigned char out[2] = {0xAA, 0xAA};
    int n = winkey_translate(&ev, out);
    char buf[16];
    // A two-byte result must begin with zero and a one-byte result must not; any other shape
    // prints "bad n" so a failure shows the count, e.g. n 1 with byte 0 gives "bad 1".
    if (n == 2 && out[0] == 0)
        std::snprintf(buf, sizeof buf, "0+%02X", out[1]);
    else if (n == 1 && out[0] != 0)
        std::snprintf(buf, sizeof buf, "%02X", out[0]);
    else if (n == 0)
        buf[0] = '\0';
    else
        std::snprintf(buf, sizeof buf, "bad %d", n);
    // Every branch leaves a terminated string in buf, including the empty one.
    return buf;
}

// The key code get_key makes of a translation.
int key_code(const WinKeyEvent& ev)
{
    unsigned char out[2];
    int n = winkey_translate(&ev, out);
    // An extended pair is looked up by its second byte, so Up's "0+48" gives ext_key_table[0x48],
    // which the cases expect to be 0x88; a single byte is its own code; a count of 0 or anything
    // else gives -1.
    return n == 2 ? ext_key_table[out[1]] : n == 1 ? out[0] : -1;
}

// One row of the table: a labelled event, its expected translation in show() form, and the key
// code it should become.
struct Case {
    const char* what;
    WinKeyEvent ev;
    const char* want; // as show() writes it
    int code;         // the key code; -1 for no keystroke
};

// Each event is checked twice: the raw bytes winkey_translate writes, and the key code those bytes
// give through ext_key_table.
TEST(WinConsoleKeys, TranslatesKeyboardEvents)
{
    // A code of 0x00 beside a non-empty translation means the table has no code for that extended
    // byte, as for F11 or Alt+Esc; that differs from -1, where the event gives no keystroke at
    // all.
    const Case cases[] = {
        // plain keys: their character
        {"a", down('A', 0x1E, 0, 'a'), "61", 0x61},
        {"Shift+A", down('A', 0x1E, S, 'A'), "41", 0x41},
        {"Caps Lock does not make a letter extended", down('A', 0x1E, CAPS, 'A'), "41", 0x41},
        {"Enter", down(0x0D, 0x1C, 0, '\r'), "0D", 0x0D},
        {"keypad Enter", down(0x0D, 0x1C, E, '\r'), "0D", 0x0D},
        {"Esc", down(0x1B, 0x01, 0, 0x1B), "1B", 0x1B},
        {"Backspace", down(0x08, 0x0E, 0, 0x08), "08", 0x08},
        {"Ctrl+Backspace", down(0x08, 0x0E, C, 0x7F), "7F", 0x7F},
        {"Tab", down(0x09, 0x0F, 0, '\t'), "09", 0x09},
        {"Ctrl+C is a key", down('C', 0x2E, C, 0x03), "03", 0x03},
        {"Ctrl+Z", down('Z', 0x2C, RC, 0x1A), "1A", 0x1A},
        {"Ctrl+Enter", down(0x0D, 0x1C, C, '\n'), "0A", 0x0A},
        {"keypad digit, NumLock on", down(0x64, 0x4B, NUM, '4'), "34", 0x34},
        {"a byte of the code page", down(0xDE, 0x28, 0, 0x84), "84", 0x84},
        {"AltGr types its character", down('Q', 0x10, RA | C, '@'), "40", 0x40},
        // the cursor block, grey or on the keypad, Shift ignored
        {"Up", down(0x26, 0x48, E), "0+48", 0x88},
        {"keypad Up, NumLock off", down(0x26, 0x48, 0), "0+48", 0x88},
        {"Shift+Up", down(0x26, 0x48, S | E), "0+48", 0x88},
        {"Down", down(0x28, 0x50, E), "0+50", 0x82},
        {"Left", down(0x25, 0x4B, E), "0+4B", 0x84},
        {"Right", down(0x27, 0x4D, E), "0+4D", 0x86},
        {"Home", down(0x24, 0x47, E), "0+47", 0x87},
        {"End", down(0x23, 0x4F, E), "0+4F", 0x81},
        {"PgUp", down(0x21, 0x49, E), "0+49", 0x89},
        {"PgDn", down(0x22, 0x51, E), "0+51", 0x83},
        {"Ins", down(0x2D, 0x52, E), "0+52", 0x80},
        {"Del", down(0x2E, 0x53, E), "0+53", 0xFF},
        {"keypad 5, NumLock off", down(0x0C, 0x4C, 0), "0+4C", 0x85},
        {"Ctrl+keypad 5", down(0x0C, 0x4C, C), "0+8F", 0x8D},
        {"Ctrl+Up", down(0x26, 0x48, C | E), "0+8D", 0x9F},
        {"Ctrl+Down", down(0x28, 0x50, RC | E), "0+91", 0x9E},
        {"Ctrl+Left", down(0x25, 0x4B, C | E), "0+73", 0x8C},
        {"Ctrl+Right", down(0x27, 0x4D, C | E), "0+74", 0x8E},
        {"Ctrl+Home", down(0x24, 0x47, C | E), "0+77", 0x9C},
        {"Ctrl+End", down(0x23, 0x4F, C | E), "0+75", 0x8F},
        {"Ctrl+PgUp", down(0x21, 0x49, C | E), "0+84", 0x9D},
        {"Ctrl+PgDn", down(0x22, 0x51, C | E), "0+76", 0x9B},
        {"Ctrl+Ins", down(0x2D, 0x52, C | E), "0+92", 0x90},
        {"Ctrl+Del", down(0x2E, 0x53, C | E), "0+93", 0xA0},
        {"Alt+Up", down(0x26, 0x48, A | E), "0+98", 0xEE},
        {"Alt+Del", down(0x2E, 0x53, A | E), "0+A3", 0xF0},
        {"Ctrl+Alt+Left: Alt wins", down(0x25, 0x4B, C | A | E), "0+9B", 0xDF},
        // function keys with their shifts
        {"F1", down(0x70, 0x3B, 0), "0+3B", 0xF1},
        {"F10", down(0x79, 0x44, 0), "0+44", 0xFA},
        {"Shift+F1", down(0x70, 0x3B, S), "0+54", 0xA1},
        {"Shift+F10", down(0x79, 0x44, S), "0+5D", 0xAA},
        {"Ctrl+F1", down(0x70, 0x3B, C), "0+5E", 0x91},
        {"Ctrl+Shift+F5: Ctrl wins", down(0x74, 0x3F, C | S), "0+62", 0x95},
        {"Alt+F4", down(0x73, 0x3E, A), "0+6B", 0xE4},
        {"Alt+F10", down(0x79, 0x44, RA), "0+71", 0xEA},
        {"F11 has no code", down(0x7A, 0x57, 0), "0+85", 0x00},
        {"Shift+F12", down(0x7B, 0x58, S), "0+88", 0x00},
        // Alt with letters, digits and the keys beside them
        {"Alt+A", down('A', 0x1E, A, 'a'), "0+1E", 0xC1},
        {"Alt+Shift+Z", down('Z', 0x2C, A | S, 'Z'), "0+2C", 0xDA},
        {"Alt+Q without a character", down('Q', 0x10, A), "0+10", 0xD1},
        {"Alt+M", down('M', 0x32, RA, 'm'), "0+32", 0xCD},
        {"Ctrl+Alt+A without a character", down('A', 0x1E, C | A), "0+1E", 0xC1},
        {"Alt+1", down('1', 0x02, A, '1'), "0+78", 0xB1},
        {"Alt+9", down('9', 0x0A, A, '9'), "0+80", 0xB9},
        {"Alt+0", down('0', 0x0B, A, '0'), "0+81", 0xB0},
        {"Alt+-", down(0xBD, 0x0C, A, '-'), "0+82", 0xAD},
        {"Alt+=", down(0xBB, 0x0D, A, '='), "0+83", 0xBD},
        {"Alt+[ has no code", down(0xDB, 0x1A, A, '['), "0+1A", 0x00},
        {"Alt+Esc", down(0x1B, 0x01, A, 0x1B), "0+01", 0x00},
        {"Alt+Backspace", down(0x08, 0x0E, A, 0x08), "0+0E", 0x00},
        {"Alt+Enter", down(0x0D, 0x1C, A, '\r'), "0+1C", 0x00},
        {"Alt+Space", down(0x20, 0x39, A, ' '), "0+39", 0x00},
        {"Alt with a key no PC has", down(0xE2, 0x56, A, '<'), "0+FF", 0x00},
        // Tab and the zero byte
        {"Shift+Tab", down(0x09, 0x0F, S), "0+0F", 0x8A},
        {"Ctrl+Tab", down(0x09, 0x0F, C), "0+94", 0x00},
        {"Alt+Tab", down(0x09, 0x0F, A, '\t'), "0+A5", 0x00},
        {"Ctrl+2 is the PC's zero key", down('2', 0x03, C), "0+03", 0x00},
        {"Ctrl+Space likewise", down(0x20, 0x39, C, ' '), "0+03", 0x00},
        {"Ctrl+PrtSc", down(0x2C, 0x37, C | E), "0+72", 0x8B},
        // events that are no keystroke
        {"Shift alone", down(0x10, 0x2A, S), "", -1},
        {"Ctrl alone", down(0x11, 0x1D, C), "", -1},
        {"Alt alone", down(0x12, 0x38, A), "", -1},
        {"Caps Lock", down(0x14, 0x3A, CAPS), "", -1},
        {"Windows key", down(0x5B, 0x5B, E), "", -1},
        {"Alt with a keypad digit composes, gives nothing yet", down(0x61, 0x4F, A | NUM), "", -1},
        {"likewise with NumLock off", down(0x26, 0x48, A), "", -1},
        {"and with keypad 5", down(0x0C, 0x4C, A), "", -1},
        {"a key released", WinKeyEvent{false, 'A', 0x1E, 'a', 0}, "", -1},
        {"Alt released after composing a character", WinKeyEvent{false, 0x12, 0x38, 0xE9, 0}, "E9", 0xE9},
        {"Alt released after nothing", WinKeyEvent{false, 0x12, 0x38, 0, 0}, "", -1},
    };
    for (const Case& c : cases) {
        // Labels any failure inside this iteration with the row's name, since the loop alone would
        // not tell which case broke.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(show(c.ev), c.want);
        EXPECT_EQ(key_code(c.ev), c.code);
    }
}

// ---- The same key on a terminal ---------------------------------------------

struct Bytes {
    // The whole byte string that the fake terminal sends.
    std::string s;
    // Index of the next byte to hand out; it keeps counting past the end so the timeout is
    // reported only once.
    std::size_t pos;
};

// The int argument is ignored. Bytes come out in order, then exactly one KEY_SRC_TIMEOUT, then
// KEY_SRC_END on every later call. For "\x1b" that is 0x1B, timeout, end, so the source pauses
// after a lone Esc.
int bytes_next(void* ctx, int)
{
    Bytes* b = static_cast<Bytes*>(ctx);
    if (b->pos < b->s.size())
        return static_cast<unsigned char>(b->s[b->pos++]);
    // The post-increment makes the first call at the end see pos equal to size and return the
    // timeout; later calls see pos past size and return the end marker.
    return b->pos++ == b->s.size() ? KEY_SRC_TIMEOUT : KEY_SRC_END;
}

std::string decode_one(const std::string& sent)
{
    KeyDecoder d;
    // A fresh decoder per string, so no state from one pair can affect the next.
    key_decoder_init(&d, 50, false);
    Bytes b = {sent, 0};
    KeySource src = {bytes_next, &b};
    unsigned char out[2];
    // Only the first keystroke is decoded; any bytes after it are left unread.
    int n = key_decode(&d, &src, out);
    char buf[16];
    // Any count other than 1 or 2 gives the empty string, the same text show() gives for no
    // keystroke.
    if (n == 2)
        std::snprintf(buf, sizeof buf, "0+%02X", out[1]);
    else if (n == 1)
        std::snprintf(buf, sizeof buf, "%02X", out[0]);
    else
        buf[0] = '\0';
    return buf;
}

// Both systems must hand the code above them the same keystroke.
TEST(WinConsoleKeys, AgreeWithTheTerminalDecoder)
{
    // The expected value is not written out: the console translation of ev must equal whatever the
    // terminal decoder makes of xterm.
    struct Pair {
        const char* what;
        WinKeyEvent ev;
        std::string xterm; // what xterm sends for the key
    };
    // For example, Up must give the same text from both sides, which the first test fixes at
    // "0+48".
    const Pair pairs[] = {
        {"Up", down(0x26, 0x48, E), "\x1b[A"},
        {"Shift+Up", down(0x26, 0x48, S | E), "\x1b[1;2A"},
        {"Ctrl+Up", down(0x26, 0x48, C | E), "\x1b[1;5A"},
        {"Alt+Left", down(0x25, 0x4B, A | E), "\x1b[1;3D"},
        {"Ctrl+Home", down(0x24, 0x47, C | E), "\x1b[1;5H"},
        {"End", down(0x23, 0x4F, E), "\x1b[F"},
        {"Ctrl+PgDn", down(0x22, 0x51, C | E), "\x1b[6;5~"},
        {"Alt+Ins", down(0x2D, 0x52, A | E), "\x1b[2;3~"},
        {"Del", down(0x2E, 0x53, E), "\x1b[3~"},
        {"keypad 5", down(0x0C, 0x4C, 0), "\x1b[E"},
        {"F1", down(0x70, 0x3B, 0), "\x1bOP"},
        {"Shift+F3", down(0x72, 0x3D, S), "\x1b[1;2R"},
        {"Ctrl+F5", down(0x74, 0x3F, C), "\x1b[15;5~"},
        {"Alt+F9", down(0x78, 0x43, A), "\x1b[20;3~"},
        {"F12", down(0x7B, 0x58, 0), "\x1b[24~"},
        {"Ctrl+Alt+F2", down(0x71, 0x3C, C | A), "\x1b[1;7Q"},
        {"Shift+Tab", down(0x09, 0x0F, S), "\x1b[Z"},
        {"Alt+a", down('A', 0x1E, A, 'a'), "\x1b" "a"},
        {"Alt+Shift+P", down('P', 0x19, A | S, 'P'), "\x1bP"},
        {"Alt+5", down('5', 0x06, A, '5'), "\x1b" "5"},
        {"Alt+=", down(0xBB, 0x0D, A, '='), "\x1b="},
        {"Alt+;", down(0xBA, 0x27, A, ';'), "\x1b;"},
        {"Alt+Esc", down(0x1B, 0x01, A, 0x1B), "\x1b\x1b"},
        {"Alt+Enter", down(0x0D, 0x1C, A, '\r'), "\x1b\r"},
        {"Ctrl+Space", down(0x20, 0x39, C, ' '), std::string(1, '\0')},
        {"Esc", down(0x1B, 0x01, 0, 0x1B), "\x1b"},
        {"Ctrl+A", down('A', 0x1E, C, 0x01), "\x01"},
        {"x", down('X', 0x2D, 0, 'x'), "x"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        // Both sides are rendered in the same "0+XX"/"XX" text, so extended pairs and plain bytes
        // compare directly.
        EXPECT_EQ(show(p.ev), decode_one(p.xterm));
    }
}

// The console reads events until one is a keystroke, and gives a key held
// down once per repeat, before it reads the next event.
TEST(WinConsoleKeys, EventsBecomeKeystrokes)
{
    // One console record with the repeat count it carries.
    struct Event {
        WinKeyEvent ev;
        unsigned repeat;
    };
    // A copy of the 'a' press with key_down cleared stands for its release.
    WinKeyEvent released = down('A', 0x1E, 0, 'a');
    released.key_down = false;
    const Event events[] = {
        {down(0x10, 0x2A, S), 1},       // Shift alone: nothing
        {down('A', 0x1E, 0, 'a'), 3},   // held down: three a
        {released, 1},                  // released: nothing
        {down(0x26, 0x48, E), 2},       // Up held down: twice 0 and its scan code
        {down('B', 0x30, 0, 'b'), 0},   // a count of 0 is one keystroke
    };
    // Walks the events array once; next() returns false when the array is used up.
    struct Feed {
        const Event* at;
        const Event* end;
        static bool next(void* ctx, WinKeyEvent* ev, unsigned* repeat)
        {
            // ctx is the Feed itself, passed through KeyEventSource.
            Feed* f = static_cast<Feed*>(ctx);
            if (f->at == f->end)
                return false;
            *ev = f->at->ev;
            *repeat = f->at->repeat;
            // Advances only after copying, so each event is delivered exactly once.
            ++f->at;
            return true;
        }
    } feed = {events, events + sizeof events / sizeof events[0]};
    // The reader pulls events from this source through Feed::next.
    KeyEventSource src = {Feed::next, &feed};
    // Zero-initialised so it starts with no pending repeats; it must be the same object across
    // calls, since it keeps a held key's remaining repeats between them.
    KeyEventReader reader = {};
    std::string got;
    // The bound of 10 is above the seven results expected, so extra keystrokes show up in got
    // rather than the loop running on; it stops at the first 0.
    for (int i = 0; i < 10; ++i) {
        unsigned char key[2];
        int n = key_from_events(&reader, &src, key);
        char buf[16];
        // The format is chosen per count: an extended key prints its second byte, a plain key its
        // byte, and a count of 0 prints "end ".
        std::snprintf(buf, sizeof buf, n == 2 ? "0+%02X " : n == 1 ? "%02X " : "end ", n == 2 ? key[1] : key[0]);
        got += buf;
        if (n == 0)
            break;
    }
    // Trace: Shift gives nothing; 'a' with repeat 3 gives three 61s; the release gives nothing; Up
    // with repeat 2 gives 0+48 twice; 'b' with repeat 0 still gives one 62; then the feed is
    // empty.
    EXPECT_EQ(got, "61 61 61 0+48 0+48 62 end ");
}

} // namespace
