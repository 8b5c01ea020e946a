/*
 * Formats into a 512-byte stack buffer; a longer text, by the length vsnprintf reports, is
 * formatted again from a copy of ap into a heap block of that size.
 */
#include "format.h"

#include "heap.h"

#include <cstdio>

int format_to(FormatSink sink, void* ctx, const char* fmt, std::va_list ap)
{
    char local[512];
    std::va_list again;
    va_copy(again, ap);
    int n = std::vsnprintf(local, sizeof local, fmt, ap);
    // Stays -1 when formatting fails or the heap block cannot be had, so sink is then never
    // called.
    int rc = -1;
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof local) {
        rc = sink(ctx, local, static_cast<std::size_t>(n));
    } else if (n >= 0) {
        std::size_t size = static_cast<std::size_t>(n) + 1;
        char* big = static_cast<char*>(heap_alloc(size));
        if (big) {
            std::vsnprintf(big, size, fmt, again);
            rc = sink(ctx, big, static_cast<std::size_t>(n));
            heap_release(big);
        }
    }
    va_end(again);
    return rc;
}
