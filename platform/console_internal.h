// What each system's console unit (posix/console.cpp, windows/console.cpp)
// gives the portable one (console.cpp), which keeps, the same on every
// system, the scan code that follows a delivered zero byte and the end of
// input. Only the console units and their tests include this.
#ifndef DELVEX_PLATFORM_CONSOLE_INTERNAL_H
#define DELVEX_PLATFORM_CONSOLE_INTERNAL_H

#include "winkey.h"

// The next keystroke of console input in the PC form (console.h): returns 1
// with key[0] a byte, 2 with key[0] == 0 and key[1] a scan code, or 0 once
// input has ended. From a pipe or a file every byte comes on its own, a zero
// byte and its scan code as two keystrokes. Defined by each system's console.
int console_next_key(unsigned char key[2]);

// A console that delivers keyboard events (Windows) reads them through a
// KeyEventReader. next gives the next keyboard event and how many times the
// key repeated (a key held down arrives as one event with a count); false
// once input has ended.
struct KeyEventSource {
    bool (*next)(void* ctx, WinKeyEvent* ev, unsigned* repeat);
    void* ctx;
};

// The keystrokes still owed from a held-down key; zero-initialised at start.
struct KeyEventReader {
    unsigned char key[2];
    int len;
    unsigned repeats_left;
};

// As console_next_key, from keyboard events: events that are no keystroke
// (a key released, Shift alone) are passed over, and a key that repeated n
// times gives n keystrokes.
int key_from_events(KeyEventReader* r, const KeyEventSource* src, unsigned char key[2]);

#endif
