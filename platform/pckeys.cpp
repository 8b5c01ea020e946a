#include "pckeys.h"

namespace {

// Scan codes by key and shift state, columns in PcShift order.
const unsigned char kScanOf[PC_KEY_NONE][4] = {
    {PC_SCAN_UP, PC_SCAN_UP, PC_SCAN_CTRL_UP, PC_SCAN_ALT_UP},
    {PC_SCAN_DOWN, PC_SCAN_DOWN, PC_SCAN_CTRL_DOWN, PC_SCAN_ALT_DOWN},
    {PC_SCAN_RIGHT, PC_SCAN_RIGHT, PC_SCAN_CTRL_RIGHT, PC_SCAN_ALT_RIGHT},
    {PC_SCAN_LEFT, PC_SCAN_LEFT, PC_SCAN_CTRL_LEFT, PC_SCAN_ALT_LEFT},
    {PC_SCAN_HOME, PC_SCAN_HOME, PC_SCAN_CTRL_HOME, PC_SCAN_ALT_HOME},
    {PC_SCAN_END, PC_SCAN_END, PC_SCAN_CTRL_END, PC_SCAN_ALT_END},
    {PC_SCAN_PGUP, PC_SCAN_PGUP, PC_SCAN_CTRL_PGUP, PC_SCAN_ALT_PGUP},
    {PC_SCAN_PGDN, PC_SCAN_PGDN, PC_SCAN_CTRL_PGDN, PC_SCAN_ALT_PGDN},
    {PC_SCAN_INS, PC_SCAN_INS, PC_SCAN_CTRL_INS, PC_SCAN_ALT_INS},
    {PC_SCAN_DEL, PC_SCAN_DEL, PC_SCAN_CTRL_DEL, PC_SCAN_ALT_DEL},
    {PC_SCAN_KEYPAD_5, PC_SCAN_KEYPAD_5, PC_SCAN_CTRL_KEYPAD_5, PC_SCAN_NONE},
    {PC_SCAN_SHIFT_TAB, PC_SCAN_SHIFT_TAB, PC_SCAN_CTRL_TAB, PC_SCAN_ALT_TAB},
    {PC_SCAN_F1, PC_SCAN_SHIFT_F1, PC_SCAN_CTRL_F1, PC_SCAN_ALT_F1},
    {PC_SCAN_F2, PC_SCAN_SHIFT_F2, PC_SCAN_CTRL_F2, PC_SCAN_ALT_F2},
    {PC_SCAN_F3, PC_SCAN_SHIFT_F3, PC_SCAN_CTRL_F3, PC_SCAN_ALT_F3},
    {PC_SCAN_F4, PC_SCAN_SHIFT_F4, PC_SCAN_CTRL_F4, PC_SCAN_ALT_F4},
    {PC_SCAN_F5, PC_SCAN_SHIFT_F5, PC_SCAN_CTRL_F5, PC_SCAN_ALT_F5},
    {PC_SCAN_F6, PC_SCAN_SHIFT_F6, PC_SCAN_CTRL_F6, PC_SCAN_ALT_F6},
    {PC_SCAN_F7, PC_SCAN_SHIFT_F7, PC_SCAN_CTRL_F7, PC_SCAN_ALT_F7},
    {PC_SCAN_F8, PC_SCAN_SHIFT_F8, PC_SCAN_CTRL_F8, PC_SCAN_ALT_F8},
    {PC_SCAN_F9, PC_SCAN_SHIFT_F9, PC_SCAN_CTRL_F9, PC_SCAN_ALT_F9},
    {PC_SCAN_F10, PC_SCAN_SHIFT_F10, PC_SCAN_CTRL_F10, PC_SCAN_ALT_F10},
    {PC_SCAN_F11, PC_SCAN_SHIFT_F11, PC_SCAN_CTRL_F11, PC_SCAN_ALT_F11},
    {PC_SCAN_F12, PC_SCAN_SHIFT_F12, PC_SCAN_CTRL_F12, PC_SCAN_ALT_F12},
};

struct AltKey {
    unsigned char c;
    unsigned char scan;
};

const AltKey kAltKeys[] = {
#define PC_ALT_KEY(id, scan, code, alt_char, name) {alt_char, scan},
    PC_KEY_LIST(PC_ALT_KEY)
#undef PC_ALT_KEY
};

} // namespace

int pc_scan_of(PcKey key, PcShift shift)
{
    if (key < 0 || key >= PC_KEY_NONE || shift < 0 || shift > PC_SHIFT_ALT)
        return PC_SCAN_NONE;
    return kScanOf[key][shift];
}

int pc_alt_scan(int c)
{
    if (c >= 'A' && c <= 'Z')
        c += 'a' - 'A';
    if (c <= 0)
        return PC_SCAN_NONE;
    for (const AltKey& k : kAltKeys)
        if (k.c == c)
            return k.scan;
    return PC_SCAN_NONE;
}
