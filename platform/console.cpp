// The console's part that is the same on every system: the PC form's zero
// byte and scan code delivered one at a time, the end of input, keyboard
// events turned into keystrokes, the interrupt and formatted output. Each
// system's console gives it keystrokes (console_internal.h).
#include "console.h"
#include "console_internal.h"

#include "format.h"

#include <csignal>
#include <cstdarg>

namespace {

int g_scan_pending = -1; // the scan code that follows a delivered zero byte
bool g_ended;            // console input has ended

int to_console(void*, const char* text, std::size_t n)
{
    console_write(text, n);
    return 0;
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
    unsigned char key[2];
    int n = console_next_key(key);
    if (n == 0) {
        g_ended = true;
        return -1;
    }
    if (n == 2)
        g_scan_pending = key[1];
    return key[0];
}

int console_input_ended()
{
    return g_ended ? 1 : 0;
}

void console_interrupt()
{
    console_write("^C", 2);
    raise(SIGINT);
}

void console_printf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    format_to(to_console, nullptr, fmt, ap);
    va_end(ap);
}

int key_from_events(KeyEventReader* r, const KeyEventSource* src, unsigned char key[2])
{
    if (r->repeats_left > 0) {
        --r->repeats_left;
        key[0] = r->key[0];
        key[1] = r->key[1];
        return r->len;
    }
    WinKeyEvent ev;
    unsigned repeat;
    while (src->next(src->ctx, &ev, &repeat)) {
        int n = winkey_translate(&ev, key);
        if (n == 0)
            continue;
        if (ev.key_down && repeat > 1) {
            r->key[0] = key[0];
            r->key[1] = key[1];
            r->len = n;
            r->repeats_left = repeat - 1;
        }
        return n;
    }
    return 0;
}
