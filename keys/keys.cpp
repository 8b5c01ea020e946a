#include "delvex/keys.h"

#include "console.h"
#include "pckeys.h"

#include <cstdint>
#include <cstring>

namespace {

// ext_key_table's contents come from the PC key list; a scan code given twice
// there would silently lose a key, and a key code given twice or below 0x80
// would make two keys one or a key a character, so each stops the build.
struct CodeTable {
    unsigned char code[256];
    bool scan_given_twice;
    bool scan_out_of_order;
    bool code_given_twice;
    bool code_below_0x80;
};

constexpr CodeTable make_code_table()
{
    CodeTable t{};
    bool listed[256] = {};
    bool used[256] = {};
    int last_scan = -1;
#define PC_KEY_CODE(id, scan_, code_, alt_char_, name_)  \
    t.scan_given_twice |= listed[scan_];                 \
    t.scan_out_of_order |= scan_ < last_scan;            \
    last_scan = scan_;                                   \
    listed[scan_] = true;                                \
    t.code_given_twice |= code_ != 0 && used[code_];     \
    t.code_below_0x80 |= code_ != 0 && code_ < 0x80;     \
    used[code_] = true;                                  \
    t.code[scan_] = code_;
    PC_KEY_LIST(PC_KEY_CODE)
#undef PC_KEY_CODE
    return t;
}

constexpr CodeTable kCodes = make_code_table();
static_assert(!kCodes.scan_given_twice, "a scan code is listed twice in PC_KEY_LIST");
static_assert(!kCodes.scan_out_of_order, "PC_KEY_LIST is in scan code order");
static_assert(!kCodes.code_given_twice, "a key code is given twice in PC_KEY_LIST");
static_assert(!kCodes.code_below_0x80, "a key code below 0x80 in PC_KEY_LIST");

} // namespace

#define CODES_FROM(s)                                                                   \
    kCodes.code[s + 0x0], kCodes.code[s + 0x1], kCodes.code[s + 0x2], kCodes.code[s + 0x3], \
    kCodes.code[s + 0x4], kCodes.code[s + 0x5], kCodes.code[s + 0x6], kCodes.code[s + 0x7], \
    kCodes.code[s + 0x8], kCodes.code[s + 0x9], kCodes.code[s + 0xA], kCodes.code[s + 0xB], \
    kCodes.code[s + 0xC], kCodes.code[s + 0xD], kCodes.code[s + 0xE], kCodes.code[s + 0xF]

const unsigned char ext_key_table[256] = {
    CODES_FROM(0x00), CODES_FROM(0x10), CODES_FROM(0x20), CODES_FROM(0x30),
    CODES_FROM(0x40), CODES_FROM(0x50), CODES_FROM(0x60), CODES_FROM(0x70),
    CODES_FROM(0x80), CODES_FROM(0x90), CODES_FROM(0xA0), CODES_FROM(0xB0),
    CODES_FROM(0xC0), CODES_FROM(0xD0), CODES_FROM(0xE0), CODES_FROM(0xF0),
};

#undef CODES_FROM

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
    const char accept[] = {static_cast<char>(yes), 'N', '\0'};
    unsigned char answer = wait_for_key(accept, 'N');
    console_printf("%c", answer);
    console_write("\r\n", 2);
    return answer == yes ? 1 : 0;
}

} // namespace

unsigned char wait_for_key(const char* accept, unsigned char on_end)
{
    for (;;) {
        unsigned char code = fold_upper(get_key());
        // 0 is an extended key without a code, never one of the accepted.
        if (code != 0 && std::strchr(accept, code))
            return code;
        if (key_input_ended())
            return on_end;
    }
}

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
    wait_for_key("\r", 0);
    console_write("\r\n", 2);
}
