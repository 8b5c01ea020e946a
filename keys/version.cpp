#include "delvex/keys.h"

// Compiled into the library, so it names the build the program runs with.
const char* key_version()
{
    return DELVEX_VERSION_STRING;
}
