// Placeholder so the tree configures until the console key module lands;
// helper "keys" replaces this whole file.
#include "keys.h"

#include <unistd.h>

const unsigned char ext_key_table[256] = {};

namespace {
bool ended;
}

unsigned char get_key()
{
    unsigned char c = 0;
    if (ended || ::read(0, &c, 1) != 1) {
        ended = true;
        return 0;
    }
    return c;
}

int key_input_ended()
{
    return ended;
}

std::int16_t ask_yes_no(const char*) { return 0; }
std::int16_t ask_ja_nee(const char*) { return 0; }
void wait_enter() {}
