// The console: single bytes of keyboard input delivered the PC way, and
// output straight to the screen past the standard streams.
//
// PC form of a keystroke: a plain key is one non-zero byte; an extended key
// (cursor block, function keys, Alt with a letter...) is a zero byte followed
// by its PC scan code. A terminal sends extended keys as escape sequences
// instead; the key decoder (keydecode.h) turns them into the PC form, so the
// code above this layer sees one keyboard whatever the terminal is.
#ifndef DELVEX_PLATFORM_CONSOLE_H
#define DELVEX_PLATFORM_CONSOLE_H

#include <cstddef>

// ---- Console input ----------------------------------------------------------

// One byte of console input, 0 to 255, or -1 once input has ended.
//
// When standard input is a terminal, the terminal is put into raw mode only
// while this call waits (no echo, no signal keys: Ctrl+C arrives as 0x03,
// Ctrl+Z as 0x1A; Enter as 0x0D; no flow control) and restored before it
// returns, also when the process is ended meanwhile by a signal (on POSIX
// any that ends it and can be caught, faults aside) or stopped by SIGTSTP.
// Escape sequences are decoded with key_decode; a lone Esc is told from the
// start of a sequence by waiting ESCDELAY milliseconds (environment,
// default 50) for the next byte.
//
// Otherwise (a pipe, a file) the bytes are delivered as they come, a zero
// byte announcing a scan code.
//
// Input has ended at end of file, on a hung-up terminal or on a read error;
// from then on every call returns -1 at once.
int console_read_byte();

// 1 once console input has ended, else 0.
int console_input_ended();

// 1 when console input is a terminal, else 0. Keys from a terminal were
// typed, so a Ctrl+C (0x03) among them is the user's interrupt; from a pipe
// or a file 0x03 is only a byte.
int console_is_terminal();

// Ends the process the way the terminal's interrupt key would have, had raw
// mode not turned it into a byte: shows "^C" on the console as the terminal
// echoes it, then raises SIGINT, so the process ends by that signal (a shell
// shows status 130). Call it only with the terminal's settings restored, as
// console_read_byte leaves them. Returns only when SIGINT is ignored or
// handled by the program.
void console_interrupt();

// Stops the process the way the terminal's suspend key (Ctrl+Z) would have,
// had raw mode not turned it into a byte: shows "^Z" on the console as the
// terminal echoes it and stops the process with SIGTSTP until it is
// continued (a shell's fg), with the terminal's settings as the user had
// them meanwhile. Call it only with those settings restored, as
// console_read_byte leaves them. Returns 1 once the process has been
// stopped and continued, or the stop came to nothing (an orphaned process
// group: then a line end follows the "^Z"), so the caller asks again; 0 at
// once, with nothing shown, where there is no job control to stop under
// (SIGTSTP ignored, or a system without it).
int console_suspend();

// ---- Console output ---------------------------------------------------------

// Writes n bytes unchanged (no LF to CR LF translation) to the controlling
// terminal, or to the standard error when the process has none.
void console_write(const char* data, std::size_t n);

// Formats with printf rules and writes the result with console_write, in
// one piece; a long text that finds no memory to be formatted in is not
// written at all (format.h).
void console_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

#endif
