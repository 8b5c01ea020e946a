// The console: single bytes of keyboard input delivered the PC way, and
// output straight to the screen past the standard streams.
//
// PC form of a keystroke: a plain key is one non-zero byte; an extended key
// (cursor block, function keys, Alt with a letter...) is a zero byte followed
// by its PC scan code. A terminal sends extended keys as escape sequences
// instead; the key decoder below turns them into the PC form, so the code
// above this layer sees one keyboard whatever the terminal is.
#ifndef DELVEX_PLATFORM_CONSOLE_H
#define DELVEX_PLATFORM_CONSOLE_H

#include <cstddef>

// ---- Console input ----------------------------------------------------------

// One byte of console input, 0 to 255, or -1 once input has ended.
//
// When standard input is a terminal, the terminal is put into raw mode only
// while this call waits (no echo, no signal keys: Ctrl+C arrives as 0x03;
// Enter as 0x0D; no flow control) and restored before it returns, also when
// the process is ended by SIGTERM, SIGHUP, SIGINT or SIGQUIT or stopped by
// SIGTSTP meanwhile. Escape sequences are decoded with key_decode; a lone Esc
// is told from the start of a sequence by waiting ESCDELAY milliseconds
// (environment, default 50) for the next byte.
//
// Otherwise (a pipe, a file) the bytes are delivered as they come, a zero
// byte announcing a scan code.
//
// Input has ended at end of file, on a hung-up terminal or on a read error;
// from then on every call returns -1 at once.
int console_read_byte();

// 1 once console input has ended, else 0.
int console_input_ended();

// ---- Console output ---------------------------------------------------------

// Writes n bytes unchanged (no LF to CR LF translation) to the controlling
// terminal, or to the standard error when the process has none.
void console_write(const char* data, std::size_t n);

// Formats with printf rules and writes the result with console_write.
void console_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// ---- Key decoder ------------------------------------------------------------
//
// Turns what a terminal sends for one keystroke into the PC form. Pure: it
// reads only through a KeySource, so it runs the same over a terminal, a
// byte table or a fuzzer.
//
// It knows the xterm family (CSI and SS3 forms, the modifier parameter as in
// ESC [ 1 ; 5 A, VT220 numbered keys ESC [ 15 ; 5 ~), tmux and screen, the
// Linux console (ESC [ [ A to ESC [ [ E) and rxvt (finals ^ $ @, ESC O a,
// an extra ESC in front for Alt). Meta and Super count as Alt. A sequence it
// does not know is consumed whole and gives KEY_SCAN_NONE; a byte that
// breaks a sequence is kept and decoded as the next keystroke.

// What KeySource::next returns besides a byte 0 to 255.
enum { KEY_SRC_TIMEOUT = -1, KEY_SRC_END = -2 };

struct KeySource {
    // The next byte 0 to 255; KEY_SRC_TIMEOUT when none came within
    // timeout_ms (never returned for timeout_ms < 0, which waits without
    // limit); KEY_SRC_END when input has ended.
    int (*next)(void* ctx, int timeout_ms);
    void* ctx;
};

// A scan code that no PC key sends: the decoder's answer for an unknown or
// broken sequence (its key code is 0).
enum { KEY_SCAN_NONE = 0xFF };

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
