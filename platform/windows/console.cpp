// The console on Windows: keys from the console's own keyboard events, and
// the screen through CONOUT$.
#include "console.h"
#include "console_internal.h"

#include <windows.h>

namespace {

// ---- Reading keys from the console --------------------------------------

HANDLE g_input = nullptr;
// The user's console mode, given back after each key and, should the process
// be ended while it waits, from the control handler (another thread).
DWORD g_saved_mode;
volatile LONG g_mode_changed;

BOOL WINAPI on_control(DWORD)
{
    if (InterlockedExchange(&g_mode_changed, 0))
        SetConsoleMode(g_input, g_saved_mode);
    return FALSE; // the process ends as it would without us
}

// Line input and echo off while a key is awaited; Ctrl+C off too, so that it
// arrives as a key, as on a terminal in raw mode. Ctrl+Break and closing the
// window still end the process, through on_control.
bool enter_key_mode()
{
    DWORD mode;
    if (!GetConsoleMode(g_input, &mode))
        return false;
    g_saved_mode = mode;
    SetConsoleCtrlHandler(on_control, TRUE);
    InterlockedExchange(&g_mode_changed, 1);
    SetConsoleMode(g_input, mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT));
    return true;
}

void leave_key_mode()
{
    if (InterlockedExchange(&g_mode_changed, 0))
        SetConsoleMode(g_input, g_saved_mode);
    SetConsoleCtrlHandler(on_control, FALSE);
}

// The next keyboard event, and how many times its key repeated.
bool next_event(void*, WinKeyEvent* ev, unsigned* repeat)
{
    for (;;) {
        INPUT_RECORD rec;
        DWORD got = 0;
        if (!ReadConsoleInputA(g_input, &rec, 1, &got) || got == 0)
            return false;
        if (rec.EventType != KEY_EVENT)
            continue;
        const KEY_EVENT_RECORD& k = rec.Event.KeyEvent;
        *ev = WinKeyEvent{k.bKeyDown != FALSE, k.wVirtualKeyCode, k.wVirtualScanCode,
                          static_cast<unsigned char>(k.uChar.AsciiChar), k.dwControlKeyState};
        *repeat = k.wRepeatCount;
        return true;
    }
}

KeyEventReader g_events;

// ---- Reading bytes from a file or pipe ------------------------------------

// A byte from a pipe or a file is a keystroke of its own (console_next_key);
// 0 at the end of the file, on a closed pipe or a read error.
int pipe_key(unsigned char key[2])
{
    DWORD got = 0;
    return ReadFile(g_input, key, 1, &got, nullptr) && got == 1 ? 1 : 0;
}

// ---- Writing ----------------------------------------------------------------

HANDLE console_out()
{
    static HANDLE h = nullptr;
    if (!h) {
        h = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            h = GetStdHandle(STD_ERROR_HANDLE); // no console
    }
    return h;
}

} // namespace

int console_next_key(unsigned char key[2])
{
    if (!g_input)
        g_input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    if (!g_input || g_input == INVALID_HANDLE_VALUE || !GetConsoleMode(g_input, &mode))
        return pipe_key(key);
    // Keys still owed from a held-down key are given without reading.
    bool changed = g_events.repeats_left == 0 && enter_key_mode();
    KeyEventSource src = {next_event, nullptr};
    int n = key_from_events(&g_events, &src, key);
    if (changed)
        leave_key_mode();
    return n;
}

int console_is_terminal()
{
    DWORD mode;
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    return in && in != INVALID_HANDLE_VALUE && GetConsoleMode(in, &mode) ? 1 : 0;
}

int console_suspend()
{
    return 0; // no job control: Ctrl+Z stays a key
}

void console_write(const char* data, std::size_t n)
{
    HANDLE h = console_out();
    while (n > 0) {
        DWORD done = 0;
        DWORD piece = n > 0x10000 ? 0x10000 : static_cast<DWORD>(n);
        if (!WriteFile(h, data, piece, &done, nullptr) || done == 0)
            return;
        data += done;
        n -= done;
    }
}
