// keycodes: prints the key code of each key pressed, so a user can see what
// their terminal sends and what the key module makes of it. q ends it, as
// does the end of input.
#include <cstdio>
#include <cstring>

#include "delvex/keys.h"
#include "pckeys.h"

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
    "usage: keycodes [--help]\n"
    "Prints the key code of each key pressed, in hexadecimal, with the key's\n"
    "name. q or the end of input ends it. See keycodes(1).\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        // --help is an answer and goes to stdout; anything else is a mistake.
        bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
        std::fputs(kUsage, help ? stdout : stderr);
        return help ? 0 : 1;
    }
    std::printf("Press keys to see their key codes; q ends.\n");
    std::fflush(stdout);
    for (;;) {
        unsigned char code = get_key();
        if ((code == 0 && key_input_ended()) || code == 'q')
            break;
        char name[48];
        name_of(code, name, sizeof name);
        std::printf("%02X  %s\n", code, name);
        std::fflush(stdout);
    }
    return 0;
}
