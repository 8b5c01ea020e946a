// Formatted text, the one helper behind stream_printf and console_printf:
// whole or not at all.
#include "format.h"
#include "heap_test.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

namespace {

struct Sink {
    int calls = 0;
    std::string text;
    static int take(void* ctx, const char* text, std::size_t n)
    {
        Sink* s = static_cast<Sink*>(ctx);
        ++s->calls;
        s->text.append(text, n);
        return 0;
    }
};

int format(Sink* sink, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
int format(Sink* sink, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int rc = format_to(Sink::take, sink, fmt, ap);
    va_end(ap);
    return rc;
}

// Texts on both sides of the stack buffer, with the heap working and dry: a
// long text without memory is not written at all, never cut short.
TEST(Format, WholeOrNothing)
{
    struct Case {
        const char* what;
        std::size_t len;
        bool heap_dry;
        bool written;
    };
    const Case cases[] = {
        {"short", 10, false, true},
        {"short without memory needs none", 10, true, true},
        {"just fits the stack", 511, true, true},
        {"one past the stack", 512, false, true},
        {"long", 5000, false, true},
        {"long without memory", 5000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string arg(c.len - 2, 'x');
        Sink sink;
        heap_reset_counts();
        if (c.heap_dry)
            heap_fail_from(1);
        int rc = format(&sink, "<%s>", arg.c_str());
        heap_fail_from(0);
        EXPECT_EQ(rc, c.written ? 0 : -1);
        EXPECT_EQ(sink.calls, c.written ? 1 : 0);
        EXPECT_EQ(sink.text, c.written ? "<" + arg + ">" : "");
        EXPECT_EQ(heap_counts().allocs, heap_counts().releases);
    }
}

} // namespace
