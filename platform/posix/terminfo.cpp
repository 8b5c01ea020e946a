#include "terminfo.h"

#include "pckeys.h"

#ifdef DELVEX_HAVE_TINFO
// term.h turns the capability names into macros: it comes last, and
// nothing below is named like a capability.
#include <term.h>
#endif

namespace {

#ifdef DELVEX_HAVE_TINFO

struct Capability {
    const char* name;
    int scan;
};

// kbs names no extended key: a key that sends Backspace's bytes too
// clashes with it and is left to the grammar. The shifted and Ctrl forms of the cursor block
// are xterm's (2 Shift, 3 Alt, 4 Shift+Alt, 5 Ctrl, 6 Ctrl+Shift, 7
// Ctrl+Alt), the unnumbered ones X/Open's Shift forms.
#define CAP_SHIFTS(cap, key)                                            \
    {cap "3", PC_SCAN_ALT_##key}, {cap "4", PC_SCAN_ALT_##key},          \
    {cap "5", PC_SCAN_CTRL_##key}, {cap "6", PC_SCAN_CTRL_##key},        \
    {cap "7", PC_SCAN_ALT_##key}

const Capability kCapabilities[] = {
    {"kbs", PC_SCAN_NONE},
    {"kcuu1", PC_SCAN_UP}, {"kcud1", PC_SCAN_DOWN}, {"kcub1", PC_SCAN_LEFT}, {"kcuf1", PC_SCAN_RIGHT},
    {"khome", PC_SCAN_HOME}, {"kend", PC_SCAN_END}, {"kich1", PC_SCAN_INS}, {"kdch1", PC_SCAN_DEL},
    {"kpp", PC_SCAN_PGUP}, {"knp", PC_SCAN_PGDN}, {"kcbt", PC_SCAN_SHIFT_TAB}, {"kb2", PC_SCAN_KEYPAD_5},
    {"kf1", PC_SCAN_F1}, {"kf2", PC_SCAN_F2}, {"kf3", PC_SCAN_F3}, {"kf4", PC_SCAN_F4},
    {"kf5", PC_SCAN_F5}, {"kf6", PC_SCAN_F6}, {"kf7", PC_SCAN_F7}, {"kf8", PC_SCAN_F8},
    {"kf9", PC_SCAN_F9}, {"kf10", PC_SCAN_F10}, {"kf11", PC_SCAN_F11}, {"kf12", PC_SCAN_F12},
    {"kUP", PC_SCAN_UP}, {"kDN", PC_SCAN_DOWN}, {"kLFT", PC_SCAN_LEFT}, {"kRIT", PC_SCAN_RIGHT},
    {"kHOM", PC_SCAN_HOME}, {"kEND", PC_SCAN_END}, {"kIC", PC_SCAN_INS}, {"kDC", PC_SCAN_DEL},
    {"kPRV", PC_SCAN_PGUP}, {"kNXT", PC_SCAN_PGDN},
    CAP_SHIFTS("kUP", UP), CAP_SHIFTS("kDN", DOWN), CAP_SHIFTS("kLFT", LEFT), CAP_SHIFTS("kRIT", RIGHT),
    CAP_SHIFTS("kHOM", HOME), CAP_SHIFTS("kEND", END), CAP_SHIFTS("kIC", INS), CAP_SHIFTS("kDC", DEL),
    CAP_SHIFTS("kPRV", PGUP), CAP_SHIFTS("kNXT", PGDN),
};

#undef CAP_SHIFTS

static_assert(sizeof kCapabilities / sizeof kCapabilities[0] <= TERM_KEYS_MAX,
              "the table holds every capability read");

#endif

TermKeyTable g_terminal_keys;
bool g_terminal_read;

} // namespace

int terminfo_read_keys(const char* term, TermKeyTable* table)
{
    table->count = 0;
#ifdef DELVEX_HAVE_TINFO
    // With errret given, setupterm reports a missing entry instead of
    // printing and exiting; fd -1 keeps it away from the terminal's modes.
    TERMINAL* before = cur_term;
    int err = 0;
    if (setupterm(const_cast<char*>(term), -1, &err) != 0) { // 0 is curses.h's OK
        // A printer's or a generic entry is refused, yet left current.
        if (cur_term != before)
            del_curterm(cur_term);
        set_curterm(before);
        return 0;
    }
    for (const Capability& cap : kCapabilities) {
        const char* bytes = tigetstr(const_cast<char*>(cap.name));
        if (bytes != nullptr && bytes != reinterpret_cast<char*>(-1))
            term_keys_add(table, bytes, cap.scan);
    }
    del_curterm(cur_term);
    set_curterm(before);
    return 1;
#else
    (void)term;
    return 0;
#endif
}

const TermKeyTable* terminfo_terminal_keys()
{
    if (!g_terminal_read) {
        terminfo_read_keys(nullptr, &g_terminal_keys);
        g_terminal_read = true;
    }
    return &g_terminal_keys;
}
