// keycodes: prints the key code of each key pressed, so a user can see what
// their terminal sends and what the key module makes of it. q ends it, as
// does the end of input.
#include <cstdio>
#include <cstring>

#include "delvex/keys.h"
#include "pckeys.h"
#include "stream.h"

namespace {

// The extended keys that have a key code, with their names.
struct Named {
    unsigned char code;
    const char* name;
};

const Named kNames[] = {
#define PC_KEY_NAME(id, scan, code, alt_char, name) {code, name},
    PC_KEY_LIST(PC_KEY_NAME)
#undef PC_KEY_NAME
};

// The name of an extended key's code, into buf; false for a code that no
// key in the list has, or whose key has no name.
bool extended_name(unsigned char code, char* buf, std::size_t size)
{
    for (const Named& n : kNames) {
        if (n.code == code && code != 0 && n.name) {
            std::snprintf(buf, size, "%s", n.name);
            return true;
        }
    }
    return false;
}

void name_of(unsigned char code, char* buf, std::size_t size)
{
    switch (code) {
    case 0x00: std::snprintf(buf, size, "(extended key without a code)"); return;
    case 0x08: std::snprintf(buf, size, "Backspace"); return;
    case 0x09: std::snprintf(buf, size, "Tab"); return;
    case 0x0D: std::snprintf(buf, size, "Enter"); return;
    case 0x1B: std::snprintf(buf, size, "Esc"); return;
    case 0x20: std::snprintf(buf, size, "Space"); return;
    case 0x7F: std::snprintf(buf, size, "Ctrl+Backspace"); return;
    }
    if (code < 0x20)
        std::snprintf(buf, size, "Ctrl+%c", code + 0x40);
    else if (code < 0x80)
        std::snprintf(buf, size, "'%c'", code);
    else if (!extended_name(code, buf, size))
        std::snprintf(buf, size, "(character 0x%02X)", code);
}

const char kUsage[] =
    "usage: keycodes [-h | --help | --version]\n"
    "Prints the key code of each key pressed, in hexadecimal, with the key's\n"
    "name. q or the end of input ends it. See keycodes(1).\n";

const char kVersion[] = "keycodes (delvex) " DELVEX_VERSION_SHORT "\n";

// A standard output that was closed at start-up holds the null device, which
// would take every byte and lose it.
bool stdout_closed;

// Writes text to standard output at once; false when it did not all go out.
bool put(const char* text)
{
    return !stdout_closed && std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
}

// Output that cannot be written is a failure, not a silent loss.
int write_error()
{
    std::fputs("keycodes: write error: standard output\n", stderr);
    return 1;
}

int usage_error(const char* why, const char* arg)
{
    std::fprintf(stderr, "keycodes: %s: %s\n", why, arg);
    std::fputs(kUsage, stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    stdout_closed = stream_guard_standard() & (1 << 1);
    if (argc > 1) {
        const char* arg = argv[1];
        const char* answer = std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 ? kUsage
                             : std::strcmp(arg, "--version") == 0                          ? kVersion
                                                                                          : nullptr;
        if (!answer)
            return usage_error("invalid argument", arg);
        if (argc > 2)
            return usage_error("extra argument", argv[2]);
        return put(answer) ? 0 : write_error();
    }
    if (!put("Press keys to see their key codes; q ends.\n"))
        return write_error();
    for (;;) {
        unsigned char code = get_key();
        if ((code == 0 && key_input_ended()) || code == 'q')
            break;
        char name[48];
        name_of(code, name, sizeof name);
        char line[64];
        std::snprintf(line, sizeof line, "%02X  %s\n", code, name);
        if (!put(line))
            return write_error();
    }
    return 0;
}
