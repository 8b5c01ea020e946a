// keycodes: prints the key code of each key pressed, so a user can see what
// their terminal sends and what the key module makes of it. q ends it, as
// does the end of input.
#include <cstdio>

#include "keys.h"

namespace {

// Names of the extended keys whose codes follow no pattern.
struct Named {
    unsigned char code;
    const char* name;
};

const Named kCursorNames[] = {
    {0x80, "Ins"}, {0x81, "End"}, {0x82, "Down"}, {0x83, "PgDn"}, {0x84, "Left"},
    {0x85, "Keypad 5"}, {0x86, "Right"}, {0x87, "Home"}, {0x88, "Up"}, {0x89, "PgUp"},
    {0x8A, "Shift+Tab"}, {0x8B, "Ctrl+PrtSc"}, {0x8C, "Ctrl+Left"}, {0x8D, "Ctrl+Keypad 5"},
    {0x8E, "Ctrl+Right"}, {0x8F, "Ctrl+End"}, {0x90, "Ctrl+Ins"}, {0x9B, "Ctrl+PgDn"},
    {0x9C, "Ctrl+Home"}, {0x9D, "Ctrl+PgUp"}, {0x9E, "Ctrl+Down"}, {0x9F, "Ctrl+Up"},
    {0xA0, "Ctrl+Del"}, {0xAD, "Alt+-"}, {0xBD, "Alt+="}, {0xDB, "Alt+Ins"},
    {0xDC, "Alt+End"}, {0xDD, "Alt+Down"}, {0xDE, "Alt+PgDn"}, {0xDF, "Alt+Left"},
    {0xEC, "Alt+Right"}, {0xED, "Alt+Home"}, {0xEE, "Alt+Up"}, {0xEF, "Alt+PgUp"},
    {0xF0, "Alt+Del"}, {0xFF, "Del"},
};

// The name of an extended key's code, into buf; false for a code that no
// table entry gives a name to.
bool extended_name(unsigned char code, char* buf, std::size_t size)
{
    int low = code & 0x0F;
    if (low >= 1 && low <= 0x0A) {
        const char* shift = nullptr;
        switch (code >> 4) {
        case 0xF: shift = ""; break;
        case 0xA: shift = "Shift+"; break;
        case 0x9: shift = "Ctrl+"; break;
        case 0xE: shift = "Alt+"; break;
        }
        if (shift) {
            std::snprintf(buf, size, "%sF%d", shift, low);
            return true;
        }
    }
    for (const Named& n : kCursorNames) {
        if (n.code == code) {
            std::snprintf(buf, size, "%s", n.name);
            return true;
        }
    }
    if ((code >= 0xC1 && code <= 0xDA) || (code >= 0xB0 && code <= 0xB9)) {
        std::snprintf(buf, size, "Alt+%c", code - 0x80);
        return true;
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

} // namespace

int main()
{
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
