#include "delvex/strlib.h"

// Compiled into the library, so it names the build the program runs with.
const char* str_version()
{
    return DELVEX_VERSION_STRING;
}
