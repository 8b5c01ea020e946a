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

struct KeyDecoder {
    int esc_delay_ms;  // wait for the byte after an ESC
    bool rxvt_fkeys;   // ESC [ 25~ .. 34~ are rxvt's Shift+F3..F10, not Shift+F1..F8
    bool has_held;     // a byte read ahead that belongs to the next keystroke
    int held;          // that byte, or KEY_SRC_END
};

void key_decoder_init(KeyDecoder* d, int esc_delay_ms, bool rxvt_fkeys);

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
