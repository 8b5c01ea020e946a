// The keys of the user's terminal as its terminfo entry describes them, for
// the key decoder to match before its own grammar. Read through ncurses'
// low-level library (libtinfo) when the build has it; without it, and for
// a terminal without an entry, the table is empty and the grammar decides
// alone.
#ifndef DELVEX_PLATFORM_POSIX_TERMINFO_H
#define DELVEX_PLATFORM_POSIX_TERMINFO_H

#include "keydecode.h"

// Fills *table with the keys of the terminfo entry named term (TERM when
// null). Returns 1 when the entry was read, else 0 with *table empty. The
// terminal that a program using curses has set up stays in place, and
// nothing is printed. Example: "putty-sco" gives ESC [ M -> PC_SCAN_F1 and
// DEL -> PC_SCAN_NONE (Backspace and Delete both send it).
int terminfo_read_keys(const char* term, TermKeyTable* table);

// The keys of TERM, read at the first call.
const TermKeyTable* terminfo_terminal_keys();

#endif
