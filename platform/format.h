// Text formatted with printf rules, for the units that write it somewhere:
// the streams (stream_printf) and the console (console_printf).
#ifndef DELVEX_PLATFORM_FORMAT_H
#define DELVEX_PLATFORM_FORMAT_H

#include <cstdarg>
#include <cstddef>

// Where a formatted text goes, whole, in one call: returns 0 when all of it
// went out, -1 otherwise.
typedef int (*FormatSink)(void* ctx, const char* text, std::size_t n);

// Formats fmt with ap and hands the text to sink once. A short text is
// formatted on the stack, a longer one in a block from the heap (heap.h).
// When that block cannot be had, or fmt cannot be formatted, nothing at all
// is written and -1 is returned: a message cut short could read as another
// one. Otherwise returns what sink returned.
int format_to(FormatSink sink, void* ctx, const char* fmt, std::va_list ap);

#endif
