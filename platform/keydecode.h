// The key decoder: what a terminal sends for one keystroke, turned into the
// PC form of console.h (a non-zero byte, or a zero byte and a PC scan code).
// Pure: it makes no system call and reads only through a KeySource, so it
// runs the same over a terminal, a console's key events, a byte table or a
// fuzzer.
//
// It knows the xterm family (CSI and SS3 forms, the modifier parameter as in
// ESC [ 1 ; 5 A, VT220 numbered keys ESC [ 15 ; 5 ~), tmux and screen, the
// Linux console (ESC [ [ A to ESC [ [ E) and rxvt (finals ^ $ @, ESC O a,
// an extra ESC in front for Alt). Meta and Super count as Alt. A sequence it
// does not know is consumed whole and gives PC_SCAN_NONE; a byte that
// breaks a sequence is kept and decoded as the next keystroke.
//
// Before that grammar, it matches the keys the terminal itself describes
// (its terminfo entry, read by the system's layer and handed over as a
// TermKeyTable): where the two read the same bytes differently, the
// terminal's own table wins.
#ifndef DELVEX_PLATFORM_KEYDECODE_H
#define DELVEX_PLATFORM_KEYDECODE_H

#include "pckeys.h"

// What KeySource::next returns besides a byte 0 to 255.
enum { KEY_SRC_TIMEOUT = -1, KEY_SRC_END = -2 };

struct KeySource {
    // The next byte 0 to 255; KEY_SRC_TIMEOUT when none came within
    // timeout_ms (never returned for timeout_ms < 0, which waits without
    // limit); KEY_SRC_END when input has ended.
    int (*next)(void* ctx, int timeout_ms);
    void* ctx;
};

// The keys one terminal sends, as its own description lists them: bytes
// and the scan code each gives.
enum { TERM_KEY_MAX_BYTES = 15, TERM_KEYS_MAX = 96 };

struct TermKey {
    unsigned char len;
    unsigned char scan;  // PC_SCAN_NONE: the bytes are left to the grammar
    char bytes[TERM_KEY_MAX_BYTES];
};

struct TermKeyTable {
    int count;
    TermKey keys[TERM_KEYS_MAX];
};

// What term_keys_add made of a key.
enum TermKeyAdded {
    TERM_KEY_ADDED,      // its bytes now give its scan code
    TERM_KEY_REPEATED,   // the same bytes already give the same scan code
    TERM_KEY_CLASH,      // another key sends the same bytes: neither is taken
    TERM_KEY_UNFIT,      // empty, longer than TERM_KEY_MAX_BYTES, or begins
                         // with a printable character (which it would take
                         // from the typist)
    TERM_KEY_TABLE_FULL
};

// Adds the key that sends bytes (a NUL-terminated string) with scan code
// scan. PC_SCAN_NONE marks bytes a key without a scan code sends (such as
// Backspace): they stay with the grammar, and a key that sends them too
// clashes with it. Examples, into an empty table: ("\x1b[M", PC_SCAN_F1)
// -> TERM_KEY_ADDED; then ("\x7f", PC_SCAN_NONE) and ("\x7f", PC_SCAN_DEL)
// -> TERM_KEY_ADDED and TERM_KEY_CLASH, and DEL stays Backspace.
int term_keys_add(TermKeyTable* t, const char* bytes, int scan);

// What KeyDecoder may give back to its source: the bytes read ahead that
// belong to later keystrokes (a broken sequence, or a terminal key's
// prefix that the grammar reads after all).
enum { KEY_DECODER_PENDING_MAX = TERM_KEY_MAX_BYTES + 4 };

struct KeyDecoder {
    int esc_delay_ms;  // wait for the byte after an ESC
    bool rxvt_fkeys;   // ESC [ 25~ .. 34~ are rxvt's Shift+F3..F10, not Shift+F1..F8
    const TermKeyTable* terminal;  // the terminal's own keys, or null
    int pending[KEY_DECODER_PENDING_MAX];  // read ahead, the next one last
    int pending_count;
};

// Without a terminal table.
void key_decoder_init(KeyDecoder* d, int esc_delay_ms, bool rxvt_fkeys);

// Matches the keys of t (null for none) before the grammar. t must stay
// valid while d decodes.
void key_decoder_use_terminal(KeyDecoder* d, const TermKeyTable* t);

// Settings from the environment: ESCDELAY (milliseconds, 0 to 10000; 50 when
// unset or not a number) and TERM (rxvt* selects rxvt's F-key numbering).
void key_decoder_init_from_env(KeyDecoder* d);

// Decodes one keystroke. Returns 1 with out[0] a non-zero byte; 2 with
// out[0] == 0 and out[1] a scan code; 0 when input ended before a keystroke
// began. Examples: "a" -> 'a'; ESC [ A -> 0, 0x48 (Up); ESC [ 1 ; 5 A ->
// 0, 0x8D (Ctrl+Up); ESC alone, then a timeout -> 0x1B; 0x7F -> 0x08;
// 0x00 (Ctrl+Space) -> 0, 0x03 (Ctrl+2).
int key_decode(KeyDecoder* d, const KeySource* src, unsigned char out[2]);

#endif
