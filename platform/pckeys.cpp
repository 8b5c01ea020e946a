/*
 * Turns the two key lists of pckeys.h into tables, one scan code per key and shift state and one
 * Alt character per listed scan code, and answers look-ups from them; compile-time checks tie the
 * table length and the F-key order to the lists.
 */
#include "pckeys.h"

namespace {

// Scan codes by key and shift state, columns in PcShift order.
const unsigned char kScanOf[][4] = {
#define PC_SCAN_ROW(id, plain, shift, ctrl, alt, vk, keypad, letter, letter2, number, number2) \
    {PC_SCAN_##plain, PC_SCAN_##shift, PC_SCAN_##ctrl, PC_SCAN_##alt},
    PC_SHIFTED_KEY_LIST(PC_SCAN_ROW)
#undef PC_SCAN_ROW
};
static_assert(sizeof kScanOf / sizeof kScanOf[0] == PC_KEY_NONE, "a row of scan codes for every PcKey");

// The decoders count F-keys from F1 (PC_KEY_F1 + n is F(n+1)).
constexpr PcKey kFKeys[] = {PC_KEY_F1, PC_KEY_F2, PC_KEY_F3, PC_KEY_F4, PC_KEY_F5, PC_KEY_F6,
                            PC_KEY_F7, PC_KEY_F8, PC_KEY_F9, PC_KEY_F10, PC_KEY_F11, PC_KEY_F12};
constexpr bool f_keys_in_order()
{
    for (int n = 0; n < 12; ++n)
        if (kFKeys[n] != PC_KEY_F1 + n)
            return false;
    return true;
}
static_assert(f_keys_in_order(), "PC_SHIFTED_KEY_LIST holds F1 to F12 together and in order");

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
    // PC_KEY_NONE and anything past it end here instead of reading beyond kScanOf.
    if (key < 0 || key >= PC_KEY_NONE || shift < 0 || shift > PC_SHIFT_ALT)
        return PC_SCAN_NONE;
    return kScanOf[key][shift];
}

int pc_alt_scan(int c)
{
    if (c >= 'A' && c <= 'Z')
        c += 'a' - 'A';
    // Needed because most rows carry alt_char 0: c == 0 would otherwise match the first row,
    // UNNAMED_00, and return scan 0x00.
    if (c <= 0)
        return PC_SCAN_NONE;
    for (const AltKey& k : kAltKeys)
        if (k.c == c)
            return k.scan;
    return PC_SCAN_NONE;
}
