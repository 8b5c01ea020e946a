// Formatted console output, the same on every system: it ends in
// console_write.
#include "console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void console_printf(const char* fmt, ...)
{
    char small[256];
    va_list ap, again;
    va_start(ap, fmt);
    // The first vsnprintf uses up ap; the copy serves the second pass.
    va_copy(again, ap);
    int len = std::vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    // vsnprintf returns the full length even when it cuts the text: 300 characters give 300,
    // formatted again into a 301-byte block.
    if (len >= 0 && static_cast<std::size_t>(len) < sizeof small) {
        console_write(small, static_cast<std::size_t>(len));
    } else if (len >= 0) {
        char* big = static_cast<char*>(std::malloc(static_cast<std::size_t>(len) + 1));
        if (big) {
            std::vsnprintf(big, static_cast<std::size_t>(len) + 1, fmt, again);
            console_write(big, static_cast<std::size_t>(len));
            std::free(big);
        } else {
            // Without that block, the 255 bytes already formatted go out.
            console_write(small, sizeof small - 1);
        }
    }
    va_end(again);
}
