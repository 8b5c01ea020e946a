#include "keys.h"

#include "console.h"

// Indexed by PC scan code. Alt+letter and Alt+digit give the character's
// code plus 0x80; the F-keys put the shift state in the high four bits and
// the key number in the low four; the unshifted cursor block gives 0x80 plus
// its digit on the numeric keypad.
const unsigned char ext_key_table[256] = {
    // 0x00
    0xE0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8A,
    // 0x10: Alt+Q W E R T Y U I O P
    0xD1, 0xD7, 0xC5, 0xD2, 0xD4, 0xD9, 0xD5, 0xC9, 0xCF, 0xD0, 0, 0, 0, 0, 0xC1, 0xD3,
    // 0x20: Alt+D F G H J K L; Alt+Z X C V
    0xC4, 0xC6, 0xC7, 0xC8, 0xCA, 0xCB, 0xCC, 0, 0, 0, 0, 0, 0xDA, 0xD8, 0xC3, 0xD6,
    // 0x30: Alt+B N M; F1 to F6
    0xC2, 0xCE, 0xCD, 0, 0, 0, 0, 0, 0, 0, 0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5,
    // 0x40: F7 to F10; Home Up PgUp, Left 5 Right, End
    0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0, 0, 0x87, 0x88, 0x89, 0, 0x84, 0x85, 0x86, 0, 0x81,
    // 0x50: Down PgDn Ins Del; Shift+F1 to F10; Ctrl+F1 F2
    0x82, 0x83, 0x80, 0xFF, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0x91, 0x92,
    // 0x60: Ctrl+F3 to F10; Alt+F1 to F8
    0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8,
    // 0x70: Alt+F9 F10; Ctrl+PrtSc Left Right End PgDn Home; Alt+1 to 8
    0xE9, 0xEA, 0x8B, 0x8C, 0x8E, 0x8F, 0x9B, 0x9C, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8,
    // 0x80: Alt+9 0 - =; Ctrl+PgUp; (F11, F12 in every shift state); Ctrl+Up, 5
    0xB9, 0xB0, 0xAD, 0xBD, 0x9D, 0, 0, 0, 0, 0, 0, 0, 0, 0x9F, 0, 0x8D,
    // 0x90: Ctrl+Down Ins Del; Alt+Home Up PgUp, Left, Right, End
    0, 0x9E, 0x90, 0xA0, 0, 0, 0, 0xED, 0xEE, 0xEF, 0, 0xDF, 0xEB, 0xEC, 0, 0xDC,
    // 0xA0: Alt+Down PgDn Ins Del
    0xDD, 0xDE, 0xDB, 0xF0,
    // 0xA4 to 0xFF: no keys
};

unsigned char get_key()
{
    int b = console_read_byte();
    if (b < 0)
        return 0;
    if (b != 0)
        return static_cast<unsigned char>(b);
    int scan = console_read_byte();
    return scan < 0 ? 0 : ext_key_table[scan];
}

int key_input_ended()
{
    return console_input_ended();
}

namespace {

unsigned char fold_upper(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Waits for the yes letter or N; input that has ended can only say N.
std::int16_t ask(const char* format, const char* prompt, unsigned char yes)
{
    console_printf(format, prompt);
    unsigned char answer;
    do {
        answer = fold_upper(get_key());
        // A key read just before the input ended still counts.
        if (answer == 0 && key_input_ended())
            answer = 'N';
    } while (answer != yes && answer != 'N');
    console_printf("%c", answer);
    console_write("\r\n", 2);
    return answer == yes ? 1 : 0;
}

} // namespace

std::int16_t ask_yes_no(const char* prompt)
{
    return ask("%s? (Y/N) : ", prompt, 'Y');
}

std::int16_t ask_ja_nee(const char* prompt)
{
    return ask("%s? (J/N) : ", prompt, 'J');
}

void wait_enter()
{
    console_write(" CR:", 4);
    while (get_key() != 0x0D && !key_input_ended()) {
    }
    console_write("\r\n", 2);
}
