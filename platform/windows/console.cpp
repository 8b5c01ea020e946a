// The console on Windows: keys from the console's own keyboard events, and
// the screen through CONOUT$.
#include "console.h"

#include "winkey.h"

#include <csignal>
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

// A key held down comes as one event with a repeat count: the keystrokes
// still owed from it.
unsigned char g_repeat_key[2];
int g_repeat_len;
unsigned g_repeats_left;

// The next keystroke in the PC form into key; 0 when console input ended.
int console_key(unsigned char key[2])
{
    if (g_repeats_left > 0) {
        --g_repeats_left;
        key[0] = g_repeat_key[0];
        key[1] = g_repeat_key[1];
        return g_repeat_len;
    }
    bool changed = enter_key_mode();
    int n = 0;
    for (;;) {
        INPUT_RECORD rec;
        DWORD got = 0;
        if (!ReadConsoleInputA(g_input, &rec, 1, &got) || got == 0)
            break;
        if (rec.EventType != KEY_EVENT)
            continue;
        const KEY_EVENT_RECORD& k = rec.Event.KeyEvent;
        WinKeyEvent ev = {k.bKeyDown != FALSE, k.wVirtualKeyCode, k.wVirtualScanCode,
                          static_cast<unsigned char>(k.uChar.AsciiChar), k.dwControlKeyState};
        n = winkey_translate(&ev, key);
        if (n > 0) {
            if (k.bKeyDown && k.wRepeatCount > 1) {
                g_repeat_key[0] = key[0];
                g_repeat_key[1] = key[1];
                g_repeat_len = n;
                g_repeats_left = k.wRepeatCount - 1u;
            }
            break;
        }
    }
    if (changed)
        leave_key_mode();
    return n;
}

// ---- Reading bytes from a file or pipe ------------------------------------

int pipe_byte()
{
    unsigned char b;
    DWORD got = 0;
    if (ReadFile(g_input, &b, 1, &got, nullptr) && got == 1)
        return b;
    return -1; // end of file, a closed pipe or a read error
}

int g_scan_pending = -1; // the scan code that follows a delivered zero byte
bool g_ended;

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

int console_read_byte()
{
    if (g_scan_pending >= 0) {
        int scan = g_scan_pending;
        g_scan_pending = -1;
        return scan;
    }
    if (g_ended)
        return -1;
    if (!g_input)
        g_input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode;
    int b;
    if (g_input && g_input != INVALID_HANDLE_VALUE && GetConsoleMode(g_input, &mode)) {
        unsigned char key[2];
        int n = console_key(key);
        b = n == 0 ? -1 : key[0];
        if (n == 2)
            g_scan_pending = key[1];
    } else {
        b = pipe_byte();
    }
    if (b < 0)
        g_ended = true;
    return b;
}

int console_input_ended()
{
    return g_ended ? 1 : 0;
}

int console_is_terminal()
{
    DWORD mode;
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    return in && in != INVALID_HANDLE_VALUE && GetConsoleMode(in, &mode) ? 1 : 0;
}

void console_interrupt()
{
    console_write("^C", 2);
    raise(SIGINT);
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
