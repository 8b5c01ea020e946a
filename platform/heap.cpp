/*
 * Wraps malloc and free with counters and two test countdowns: each allocation first asks refuse,
 * which may fail it before malloc is called; only non-null releases are counted.
 */
#include "heap_test.h"

#include <cstdlib>
#include <cstring>

namespace {

HeapCounts counts;
unsigned fail_countdown; // 0: never fail; 1: the next allocation fails
unsigned fail_once_countdown; // as fail_countdown, but only that one fails

bool refuse()
{
    bool fail = false;
    // Each countdown ticks once per allocation: at 2, the first passes and the second fails;
    // fail_countdown then stays at 1, failing all later ones.
    if (fail_once_countdown != 0)
        fail = --fail_once_countdown == 0;
    if (fail_countdown > 1)
        --fail_countdown;
    else if (fail_countdown == 1)
        fail = true;
    if (fail)
        ++counts.failures;
    return fail;
}

} // namespace

void* heap_alloc(std::size_t size)
{
    if (refuse())
        return nullptr;
    // Zero is raised to one byte, so a null result always means failure.
    void* block = std::malloc(size ? size : 1);
    if (block)
        ++counts.allocs;
    else
        ++counts.failures;
    return block;
}

char* heap_dup_string(const char* s)
{
    std::size_t size = std::strlen(s) + 1;
    char* copy = static_cast<char*>(heap_alloc(size));
    if (copy)
        std::memcpy(copy, s, size);
    return copy;
}

void heap_release(void* block)
{
    if (!block)
        return;
    ++counts.releases;
    std::free(block);
}

void heap_fail_from(unsigned n)
{
    fail_countdown = n;
}

void heap_fail_only(unsigned n)
{
    fail_once_countdown = n;
}

HeapCounts heap_counts()
{
    return counts;
}

void heap_reset_counts()
{
    counts = HeapCounts{};
}
