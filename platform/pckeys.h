// What the PC keyboard says about its keys, in one place. A key is added
// here and nowhere else, as one line of one of the two lists below:
// - PC_KEY_LIST: each scan code with its key code (the entry of
//   ext_key_table, 0 for none), the character that makes it with Alt, and
//   its name. ext_key_table, the key names and the scan code of Alt with a
//   character all read it.
// - PC_SHIFTED_KEY_LIST: each key whose scan code follows the shift state,
//   with its scan code in each state, its Windows virtual key, whether it
//   is on the numeric keypad, and how terminals send it. The terminal
//   decoder and the Windows console's keyboard events read it.
// Two things about keys live elsewhere, as they are about other systems'
// names for them: the virtual keys of the characters (the punctuation of
// the US layout, Backspace, Enter, Esc, Space) are rows of winkey.cpp, and
// the terminfo capabilities that name keys are rows of posix/terminfo.cpp.
#ifndef DELVEX_PLATFORM_PCKEYS_H
#define DELVEX_PLATFORM_PCKEYS_H

// X(id, scan, code, alt_char, name), in scan code order. alt_char is the
// character typed with Alt to give the key on a US keyboard (0 for none; a
// letter in lower case stands for both cases). A null name marks a code
// whose key has no name of its own.
//
// The key codes follow rules: Alt with a letter or digit gives the
// character's code plus 0x80; the F-keys put the shift state in the high
// four bits and the key number in the low four; the unshifted cursor block
// gives 0x80 plus its digit on the numeric keypad. Every code is 0 or from
// 0x80 up, and no two keys share one.
#define PC_KEY_LIST(X)                                                      \
    X(UNNAMED_00, 0x00, 0xE0, 0, 0)                                         \
    X(ALT_ESC, 0x01, 0, 0x1B, "Alt+Esc")                                    \
    X(CTRL_2, 0x03, 0, 0, "Ctrl+2")                                         \
    X(ALT_BACKSPACE, 0x0E, 0, 0x08, "Alt+Backspace")                        \
    X(SHIFT_TAB, 0x0F, 0x8A, 0, "Shift+Tab")                                \
    X(ALT_Q, 0x10, 0xD1, 'q', "Alt+Q")                                      \
    X(ALT_W, 0x11, 0xD7, 'w', "Alt+W")                                      \
    X(ALT_E, 0x12, 0xC5, 'e', "Alt+E")                                      \
    X(ALT_R, 0x13, 0xD2, 'r', "Alt+R")                                      \
    X(ALT_T, 0x14, 0xD4, 't', "Alt+T")                                      \
    X(ALT_Y, 0x15, 0xD9, 'y', "Alt+Y")                                      \
    X(ALT_U, 0x16, 0xD5, 'u', "Alt+U")                                      \
    X(ALT_I, 0x17, 0xC9, 'i', "Alt+I")                                      \
    X(ALT_O, 0x18, 0xCF, 'o', "Alt+O")                                      \
    X(ALT_P, 0x19, 0xD0, 'p', "Alt+P")                                      \
    X(ALT_LBRACKET, 0x1A, 0, '[', "Alt+[")                                  \
    X(ALT_RBRACKET, 0x1B, 0, ']', "Alt+]")                                  \
    X(ALT_ENTER, 0x1C, 0, 0x0D, "Alt+Enter")                                \
    X(ALT_A, 0x1E, 0xC1, 'a', "Alt+A")                                      \
    X(ALT_S, 0x1F, 0xD3, 's', "Alt+S")                                      \
    X(ALT_D, 0x20, 0xC4, 'd', "Alt+D")                                      \
    X(ALT_F, 0x21, 0xC6, 'f', "Alt+F")                                      \
    X(ALT_G, 0x22, 0xC7, 'g', "Alt+G")                                      \
    X(ALT_H, 0x23, 0xC8, 'h', "Alt+H")                                      \
    X(ALT_J, 0x24, 0xCA, 'j', "Alt+J")                                      \
    X(ALT_K, 0x25, 0xCB, 'k', "Alt+K")                                      \
    X(ALT_L, 0x26, 0xCC, 'l', "Alt+L")                                      \
    X(ALT_SEMICOLON, 0x27, 0, ';', "Alt+;")                                 \
    X(ALT_QUOTE, 0x28, 0, '\'', "Alt+'")                                    \
    X(ALT_BACKQUOTE, 0x29, 0, '`', "Alt+`")                                 \
    X(ALT_BACKSLASH, 0x2B, 0, '\\', "Alt+\\")                               \
    X(ALT_Z, 0x2C, 0xDA, 'z', "Alt+Z")                                      \
    X(ALT_X, 0x2D, 0xD8, 'x', "Alt+X")                                      \
    X(ALT_C, 0x2E, 0xC3, 'c', "Alt+C")                                      \
    X(ALT_V, 0x2F, 0xD6, 'v', "Alt+V")                                      \
    X(ALT_B, 0x30, 0xC2, 'b', "Alt+B")                                      \
    X(ALT_N, 0x31, 0xCE, 'n', "Alt+N")                                      \
    X(ALT_M, 0x32, 0xCD, 'm', "Alt+M")                                      \
    X(ALT_COMMA, 0x33, 0, ',', "Alt+,")                                     \
    X(ALT_PERIOD, 0x34, 0, '.', "Alt+.")                                    \
    X(ALT_SLASH, 0x35, 0, '/', "Alt+/")                                     \
    X(ALT_SPACE, 0x39, 0, ' ', "Alt+Space")                                 \
    X(F1, 0x3B, 0xF1, 0, "F1")                                              \
    X(F2, 0x3C, 0xF2, 0, "F2")                                              \
    X(F3, 0x3D, 0xF3, 0, "F3")                                              \
    X(F4, 0x3E, 0xF4, 0, "F4")                                              \
    X(F5, 0x3F, 0xF5, 0, "F5")                                              \
    X(F6, 0x40, 0xF6, 0, "F6")                                              \
    X(F7, 0x41, 0xF7, 0, "F7")                                              \
    X(F8, 0x42, 0xF8, 0, "F8")                                              \
    X(F9, 0x43, 0xF9, 0, "F9")                                              \
    X(F10, 0x44, 0xFA, 0, "F10")                                            \
    X(HOME, 0x47, 0x87, 0, "Home")                                          \
    X(UP, 0x48, 0x88, 0, "Up")                                              \
    X(PGUP, 0x49, 0x89, 0, "PgUp")                                          \
    X(LEFT, 0x4B, 0x84, 0, "Left")                                          \
    X(KEYPAD_5, 0x4C, 0x85, 0, "Keypad 5")                                  \
    X(RIGHT, 0x4D, 0x86, 0, "Right")                                        \
    X(END, 0x4F, 0x81, 0, "End")                                            \
    X(DOWN, 0x50, 0x82, 0, "Down")                                          \
    X(PGDN, 0x51, 0x83, 0, "PgDn")                                          \
    X(INS, 0x52, 0x80, 0, "Ins")                                            \
    X(DEL, 0x53, 0xFF, 0, "Del")                                            \
    X(SHIFT_F1, 0x54, 0xA1, 0, "Shift+F1")                                  \
    X(SHIFT_F2, 0x55, 0xA2, 0, "Shift+F2")                                  \
    X(SHIFT_F3, 0x56, 0xA3, 0, "Shift+F3")                                  \
    X(SHIFT_F4, 0x57, 0xA4, 0, "Shift+F4")                                  \
    X(SHIFT_F5, 0x58, 0xA5, 0, "Shift+F5")                                  \
    X(SHIFT_F6, 0x59, 0xA6, 0, "Shift+F6")                                  \
    X(SHIFT_F7, 0x5A, 0xA7, 0, "Shift+F7")                                  \
    X(SHIFT_F8, 0x5B, 0xA8, 0, "Shift+F8")                                  \
    X(SHIFT_F9, 0x5C, 0xA9, 0, "Shift+F9")                                  \
    X(SHIFT_F10, 0x5D, 0xAA, 0, "Shift+F10")                                \
    X(CTRL_F1, 0x5E, 0x91, 0, "Ctrl+F1")                                    \
    X(CTRL_F2, 0x5F, 0x92, 0, "Ctrl+F2")                                    \
    X(CTRL_F3, 0x60, 0x93, 0, "Ctrl+F3")                                    \
    X(CTRL_F4, 0x61, 0x94, 0, "Ctrl+F4")                                    \
    X(CTRL_F5, 0x62, 0x95, 0, "Ctrl+F5")                                    \
    X(CTRL_F6, 0x63, 0x96, 0, "Ctrl+F6")                                    \
    X(CTRL_F7, 0x64, 0x97, 0, "Ctrl+F7")                                    \
    X(CTRL_F8, 0x65, 0x98, 0, "Ctrl+F8")                                    \
    X(CTRL_F9, 0x66, 0x99, 0, "Ctrl+F9")                                    \
    X(CTRL_F10, 0x67, 0x9A, 0, "Ctrl+F10")                                  \
    X(ALT_F1, 0x68, 0xE1, 0, "Alt+F1")                                      \
    X(ALT_F2, 0x69, 0xE2, 0, "Alt+F2")                                      \
    X(ALT_F3, 0x6A, 0xE3, 0, "Alt+F3")                                      \
    X(ALT_F4, 0x6B, 0xE4, 0, "Alt+F4")                                      \
    X(ALT_F5, 0x6C, 0xE5, 0, "Alt+F5")                                      \
    X(ALT_F6, 0x6D, 0xE6, 0, "Alt+F6")                                      \
    X(ALT_F7, 0x6E, 0xE7, 0, "Alt+F7")                                      \
    X(ALT_F8, 0x6F, 0xE8, 0, "Alt+F8")                                      \
    X(ALT_F9, 0x70, 0xE9, 0, "Alt+F9")                                      \
    X(ALT_F10, 0x71, 0xEA, 0, "Alt+F10")                                    \
    X(CTRL_PRTSC, 0x72, 0x8B, 0, "Ctrl+PrtSc")                              \
    X(CTRL_LEFT, 0x73, 0x8C, 0, "Ctrl+Left")                                \
    X(CTRL_RIGHT, 0x74, 0x8E, 0, "Ctrl+Right")                              \
    X(CTRL_END, 0x75, 0x8F, 0, "Ctrl+End")                                  \
    X(CTRL_PGDN, 0x76, 0x9B, 0, "Ctrl+PgDn")                                \
    X(CTRL_HOME, 0x77, 0x9C, 0, "Ctrl+Home")                                \
    X(ALT_1, 0x78, 0xB1, '1', "Alt+1")                                      \
    X(ALT_2, 0x79, 0xB2, '2', "Alt+2")                                      \
    X(ALT_3, 0x7A, 0xB3, '3', "Alt+3")                                      \
    X(ALT_4, 0x7B, 0xB4, '4', "Alt+4")                                      \
    X(ALT_5, 0x7C, 0xB5, '5', "Alt+5")                                      \
    X(ALT_6, 0x7D, 0xB6, '6', "Alt+6")                                      \
    X(ALT_7, 0x7E, 0xB7, '7', "Alt+7")                                      \
    X(ALT_8, 0x7F, 0xB8, '8', "Alt+8")                                      \
    X(ALT_9, 0x80, 0xB9, '9', "Alt+9")                                      \
    X(ALT_0, 0x81, 0xB0, '0', "Alt+0")                                      \
    X(ALT_MINUS, 0x82, 0xAD, '-', "Alt+-")                                  \
    X(ALT_EQUALS, 0x83, 0xBD, '=', "Alt+=")                                 \
    X(CTRL_PGUP, 0x84, 0x9D, 0, "Ctrl+PgUp")                                \
    X(F11, 0x85, 0, 0, "F11")                                               \
    X(F12, 0x86, 0, 0, "F12")                                               \
    X(SHIFT_F11, 0x87, 0, 0, "Shift+F11")                                   \
    X(SHIFT_F12, 0x88, 0, 0, "Shift+F12")                                   \
    X(CTRL_F11, 0x89, 0, 0, "Ctrl+F11")                                     \
    X(CTRL_F12, 0x8A, 0, 0, "Ctrl+F12")                                     \
    X(ALT_F11, 0x8B, 0, 0, "Alt+F11")                                       \
    X(ALT_F12, 0x8C, 0, 0, "Alt+F12")                                       \
    X(CTRL_UP, 0x8D, 0x9F, 0, "Ctrl+Up")                                    \
    X(CTRL_KEYPAD_MINUS, 0x8E, 0, 0, "Ctrl+Keypad -")                       \
    X(CTRL_KEYPAD_5, 0x8F, 0x8D, 0, "Ctrl+Keypad 5")                        \
    X(CTRL_KEYPAD_PLUS, 0x90, 0, 0, "Ctrl+Keypad +")                        \
    X(CTRL_DOWN, 0x91, 0x9E, 0, "Ctrl+Down")                                \
    X(CTRL_INS, 0x92, 0x90, 0, "Ctrl+Ins")                                  \
    X(CTRL_DEL, 0x93, 0xA0, 0, "Ctrl+Del")                                  \
    X(CTRL_TAB, 0x94, 0, 0, "Ctrl+Tab")                                     \
    X(ALT_HOME, 0x97, 0xED, 0, "Alt+Home")                                  \
    X(ALT_UP, 0x98, 0xEE, 0, "Alt+Up")                                      \
    X(ALT_PGUP, 0x99, 0xEF, 0, "Alt+PgUp")                                  \
    X(ALT_LEFT, 0x9B, 0xDF, 0, "Alt+Left")                                  \
    X(UNNAMED_9C, 0x9C, 0xEB, 0, 0)                                         \
    X(ALT_RIGHT, 0x9D, 0xEC, 0, "Alt+Right")                                \
    X(ALT_END, 0x9F, 0xDC, 0, "Alt+End")                                    \
    X(ALT_DOWN, 0xA0, 0xDD, 0, "Alt+Down")                                  \
    X(ALT_PGDN, 0xA1, 0xDE, 0, "Alt+PgDn")                                  \
    X(ALT_INS, 0xA2, 0xDB, 0, "Alt+Ins")                                    \
    X(ALT_DEL, 0xA3, 0xF0, 0, "Alt+Del")                                    \
    X(ALT_TAB, 0xA5, 0, 0x09, "Alt+Tab")

// The scan codes by name: PC_SCAN_UP, PC_SCAN_CTRL_F1, PC_SCAN_ALT_Q...
enum PcScan {
#define PC_SCAN_ENUMERATOR(id, scan, code, alt_char, name) PC_SCAN_##id = scan,
    PC_KEY_LIST(PC_SCAN_ENUMERATOR)
#undef PC_SCAN_ENUMERATOR
    // No PC key sends it: the answer for a key or sequence that has no
    // scan code (its key code is 0).
    PC_SCAN_NONE = 0xFF
};

// X(id, plain, shift, ctrl, alt, vk, keypad, letter, letter2, number, number2)
// id names the key (PC_KEY_<id>); plain, shift, ctrl and alt its scan code
// in each shift state (PC_SCAN_<name>; NONE where the PC has none). vk is
// its Windows virtual key; keypad is 1 for a key of the numeric keypad,
// which composes a character with Alt instead when NumLock is off. The
// terminal columns: the final letters of ESC [ x and ESC O x that give the
// key (0 for none) and the numbers of ESC [ n ~ (0 for none). Tab alone is
// a plain byte, not an extended key: its plain column is Shift+Tab's code.
// The F-keys stay together and in order: the Linux console's ESC [ [ A to
// E counts from F1 (the compiler checks this in pckeys.cpp).
#define PC_SHIFTED_KEY_LIST(X)                                                               \
    X(UP, UP, UP, CTRL_UP, ALT_UP, 0x26, 1, 'A', 0, 0, 0)                                    \
    X(DOWN, DOWN, DOWN, CTRL_DOWN, ALT_DOWN, 0x28, 1, 'B', 0, 0, 0)                          \
    X(RIGHT, RIGHT, RIGHT, CTRL_RIGHT, ALT_RIGHT, 0x27, 1, 'C', 0, 0, 0)                     \
    X(LEFT, LEFT, LEFT, CTRL_LEFT, ALT_LEFT, 0x25, 1, 'D', 0, 0, 0)                          \
    X(HOME, HOME, HOME, CTRL_HOME, ALT_HOME, 0x24, 1, 'H', 0, 1, 7)                          \
    X(END, END, END, CTRL_END, ALT_END, 0x23, 1, 'F', 0, 4, 8)                               \
    X(PGUP, PGUP, PGUP, CTRL_PGUP, ALT_PGUP, 0x21, 1, 0, 0, 5, 0)                            \
    X(PGDN, PGDN, PGDN, CTRL_PGDN, ALT_PGDN, 0x22, 1, 0, 0, 6, 0)                            \
    X(INS, INS, INS, CTRL_INS, ALT_INS, 0x2D, 1, 0, 0, 2, 0)                                 \
    X(DEL, DEL, DEL, CTRL_DEL, ALT_DEL, 0x2E, 0, 0, 0, 3, 0)                                 \
    X(KEYPAD_5, KEYPAD_5, KEYPAD_5, CTRL_KEYPAD_5, NONE, 0x0C, 1, 'E', 'G' /* Linux */, 0, 0) \
    X(TAB, SHIFT_TAB, SHIFT_TAB, CTRL_TAB, ALT_TAB, 0x09, 0, 0, 0, 0, 0)                     \
    X(F1, F1, SHIFT_F1, CTRL_F1, ALT_F1, 0x70, 0, 'P', 0, 11, 0)                             \
    X(F2, F2, SHIFT_F2, CTRL_F2, ALT_F2, 0x71, 0, 'Q', 0, 12, 0)                             \
    X(F3, F3, SHIFT_F3, CTRL_F3, ALT_F3, 0x72, 0, 'R', 0, 13, 0)                             \
    X(F4, F4, SHIFT_F4, CTRL_F4, ALT_F4, 0x73, 0, 'S', 0, 14, 0)                             \
    X(F5, F5, SHIFT_F5, CTRL_F5, ALT_F5, 0x74, 0, 0, 0, 15, 0)                               \
    X(F6, F6, SHIFT_F6, CTRL_F6, ALT_F6, 0x75, 0, 0, 0, 17, 0)                               \
    X(F7, F7, SHIFT_F7, CTRL_F7, ALT_F7, 0x76, 0, 0, 0, 18, 0)                               \
    X(F8, F8, SHIFT_F8, CTRL_F8, ALT_F8, 0x77, 0, 0, 0, 19, 0)                               \
    X(F9, F9, SHIFT_F9, CTRL_F9, ALT_F9, 0x78, 0, 0, 0, 20, 0)                               \
    X(F10, F10, SHIFT_F10, CTRL_F10, ALT_F10, 0x79, 0, 0, 0, 21, 0)                          \
    X(F11, F11, SHIFT_F11, CTRL_F11, ALT_F11, 0x7A, 0, 0, 0, 23, 0)                          \
    X(F12, F12, SHIFT_F12, CTRL_F12, ALT_F12, 0x7B, 0, 0, 0, 24, 0)

// The keys whose scan code depends on the shift state, and the shift
// states as the PC tells them apart: Alt wins over Ctrl, Ctrl over Shift,
// as no scan code holds two of them.
enum PcKey {
#define PC_KEY_ENUMERATOR(id, plain, shift, ctrl, alt, vk, keypad, letter, letter2, number, number2) PC_KEY_##id,
    PC_SHIFTED_KEY_LIST(PC_KEY_ENUMERATOR)
#undef PC_KEY_ENUMERATOR
    PC_KEY_NONE // not a key: its scan code is PC_SCAN_NONE in every state
};

enum PcShift { PC_SHIFT_NONE, PC_SHIFT_SHIFT, PC_SHIFT_CTRL, PC_SHIFT_ALT };

// The scan code of key with shift state. Tab alone is a plain byte, not
// an extended key: for PC_SHIFT_NONE it gives Shift+Tab's code. Examples:
// (PC_KEY_UP, PC_SHIFT_CTRL) -> PC_SCAN_CTRL_UP; (PC_KEY_UP, PC_SHIFT_SHIFT)
// -> PC_SCAN_UP (the grey keys ignore Shift); (PC_KEY_KEYPAD_5,
// PC_SHIFT_ALT) -> PC_SCAN_NONE (Alt with the keypad composes a character).
int pc_scan_of(enum PcKey key, enum PcShift shift);

// The scan code of Alt with the character c (either case of a letter), or
// PC_SCAN_NONE when no key gives c with Alt. Examples: 'q' and 'Q' ->
// PC_SCAN_ALT_Q; '1' -> PC_SCAN_ALT_1; 0x0D -> PC_SCAN_ALT_ENTER.
int pc_alt_scan(int c);

#endif
