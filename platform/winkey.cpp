#include "winkey.h"

#include "pckeys.h"

#include <cstddef>

namespace {

const std::uint16_t kVkMenu = 0x12; // Alt

// What a virtual key is to the PC: a key whose scan code follows the shift
// state (key, and keypad when it sits on the numeric keypad), the character
// that gives its scan code with Alt (alt_char), and its scan code with Ctrl
// where that is not a character (ctrl_scan). Keys are found by their label,
// so Alt+A is Alt+A on any keyboard layout; the punctuation keys are those
// of the US layout, as on the PC.
struct Row {
    std::uint16_t vk;
    PcKey key;
    bool keypad;
    unsigned char alt_char;
    unsigned char ctrl_scan;
};

// The keys of the PC key list, each with its virtual key.
const Row kKeyRows[] = {
#define PC_KEY_ROW(id, plain, shift, ctrl, alt, vk, keypad, letter, letter2, number, number2) \
    {vk, PC_KEY_##id, keypad != 0, 0, 0},
    PC_SHIFTED_KEY_LIST(PC_KEY_ROW)
#undef PC_KEY_ROW
};

// The keys that give a character, and a scan code only with Alt or Ctrl.
const Row kCharRows[] = {
    {0x08, PC_KEY_NONE, false, 0x08, 0},                  // Backspace (Ctrl: the character 0x7F)
    {0x0D, PC_KEY_NONE, false, 0x0D, 0},                  // Enter (Ctrl: the character 0x0A)
    {0x1B, PC_KEY_NONE, false, 0x1B, 0},                  // Esc
    {0x20, PC_KEY_NONE, false, ' ', PC_SCAN_CTRL_2},      // Space: Ctrl+Space is the PC's Ctrl+2
    {0x2C, PC_KEY_NONE, false, 0, PC_SCAN_CTRL_PRTSC},    // PrtSc
    {'0', PC_KEY_NONE, false, '0', 0}, {'1', PC_KEY_NONE, false, '1', 0},
    {'2', PC_KEY_NONE, false, '2', PC_SCAN_CTRL_2}, {'3', PC_KEY_NONE, false, '3', 0},
    {'4', PC_KEY_NONE, false, '4', 0}, {'5', PC_KEY_NONE, false, '5', 0},
    {'6', PC_KEY_NONE, false, '6', 0}, {'7', PC_KEY_NONE, false, '7', 0},
    {'8', PC_KEY_NONE, false, '8', 0}, {'9', PC_KEY_NONE, false, '9', 0},
    {0xBA, PC_KEY_NONE, false, ';', 0}, {0xBB, PC_KEY_NONE, false, '=', 0},
    {0xBC, PC_KEY_NONE, false, ',', 0}, {0xBD, PC_KEY_NONE, false, '-', 0},
    {0xBE, PC_KEY_NONE, false, '.', 0}, {0xBF, PC_KEY_NONE, false, '/', 0},
    {0xC0, PC_KEY_NONE, false, '`', 0}, {0xDB, PC_KEY_NONE, false, '[', 0},
    {0xDC, PC_KEY_NONE, false, '\\', 0}, {0xDD, PC_KEY_NONE, false, ']', 0},
    {0xDE, PC_KEY_NONE, false, '\'', 0},
};

template <std::size_t N>
bool find_in(const Row (&rows)[N], std::uint16_t vk, Row* row)
{
    for (const Row& r : rows) {
        if (r.vk == vk) {
            *row = r;
            return true;
        }
    }
    return false;
}

bool find_row(std::uint16_t vk, Row* row)
{
    if (vk >= 'A' && vk <= 'Z') {
        // Letters: a row each, made here rather than written out 26 times.
        *row = {vk, PC_KEY_NONE, false, static_cast<unsigned char>(vk - 'A' + 'a'), 0};
        return true;
    }
    return find_in(kKeyRows, vk, row) || find_in(kCharRows, vk, row);
}

int plain(unsigned char c, unsigned char out[2])
{
    out[0] = c;
    return 1;
}

int extended(int scan, unsigned char out[2])
{
    out[0] = 0;
    out[1] = static_cast<unsigned char>(scan);
    return 2;
}

} // namespace

int winkey_translate(const WinKeyEvent* e, unsigned char out[2])
{
    if (!e->key_down) {
        // Alt with keypad digits composes a character, delivered as Alt goes up.
        return e->virtual_key == kVkMenu && e->ch != 0 ? plain(e->ch, out) : 0;
    }
    const bool alt = (e->control & (WINKEY_LEFT_ALT | WINKEY_RIGHT_ALT)) != 0;
    const bool ctrl = (e->control & (WINKEY_LEFT_CTRL | WINKEY_RIGHT_CTRL)) != 0;
    // AltGr arrives as Ctrl+Alt with the character it types.
    if (alt && ctrl && e->ch != 0)
        return plain(e->ch, out);
    PcShift shift = alt ? PC_SHIFT_ALT : ctrl ? PC_SHIFT_CTRL : (e->control & WINKEY_SHIFT) ? PC_SHIFT_SHIFT : PC_SHIFT_NONE;
    Row row;
    bool known = find_row(e->virtual_key, &row);
    if (known && row.key != PC_KEY_NONE) {
        if (row.key == PC_KEY_TAB && shift == PC_SHIFT_NONE)
            return plain(0x09, out);
        // The keypad's digit keys with NumLock off arrive as cursor keys
        // without the enhanced flag; with Alt they compose a character.
        if (alt && row.keypad && !(e->control & WINKEY_ENHANCED))
            return 0;
        return extended(pc_scan_of(row.key, shift), out);
    }
    if (known && shift == PC_SHIFT_CTRL && row.ctrl_scan != 0)
        return extended(row.ctrl_scan, out);
    if (known && alt && row.alt_char != 0)
        return extended(pc_alt_scan(row.alt_char), out);
    if (e->ch == 0)
        return 0; // Shift, Ctrl, Alt alone, or a key that types nothing
    if (alt)
        return extended(PC_SCAN_NONE, out);
    return plain(e->ch, out);
}
