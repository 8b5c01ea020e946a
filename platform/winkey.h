// Keyboard events of the Windows console turned into the PC form of a
// keystroke: a plain key is one non-zero byte, an extended key a zero byte
// followed by its PC scan code (see console.h).
//
// Pure and free of <windows.h>: the console unit copies each KEY_EVENT_RECORD
// into a WinKeyEvent, so the translation builds and is tested on every system.
// It gives the same scan codes as the terminal decoder for the same keys.
#ifndef DELVEX_PLATFORM_WINKEY_H
#define DELVEX_PLATFORM_WINKEY_H

#include <cstdint>

// dwControlKeyState bits, with the values the Windows console uses.
enum : std::uint32_t {
    WINKEY_RIGHT_ALT = 0x0001,
    WINKEY_LEFT_ALT = 0x0002,
    WINKEY_RIGHT_CTRL = 0x0004,
    WINKEY_LEFT_CTRL = 0x0008,
    WINKEY_SHIFT = 0x0010,
    WINKEY_NUMLOCK = 0x0020,
    WINKEY_SCROLLLOCK = 0x0040,
    WINKEY_CAPSLOCK = 0x0080,
    WINKEY_ENHANCED = 0x0100,
};

struct WinKeyEvent {
    bool key_down;
    std::uint16_t virtual_key;  // wVirtualKeyCode
    std::uint16_t scan;         // wVirtualScanCode
    unsigned char ch;           // uChar.AsciiChar: a byte of the console's input code page, or 0
    std::uint32_t control;      // dwControlKeyState
};

// Translates one event. Returns 1 with out[0] a non-zero byte; 2 with
// out[0] == 0 and out[1] a PC scan code; 0 when the event is no keystroke
// (a key released, Shift or Ctrl alone, a key that gives nothing).
// Examples: Up -> 0, 0x48; Ctrl+Up -> 0, 0x8D; Shift+F1 -> 0, 0x54;
// Alt+A -> 0, 0x1E; 'a' -> 'a'; Ctrl+C -> 0x03; Alt released after Alt with
// keypad digits -> the character they composed.
int winkey_translate(const WinKeyEvent* e, unsigned char out[2]);

#endif
