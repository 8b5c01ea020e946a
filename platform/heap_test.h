// Test controls of the heap: failure injection and counters. Only tests and
// fuzzers include this; the libraries' users never see it, and the shared
// libraries do not export it.
#ifndef DELVEX_PLATFORM_HEAP_TEST_H
#define DELVEX_PLATFORM_HEAP_TEST_H

#include "heap.h"

// heap_fail_from(n): the n-th allocation from now on (1 is the
// next one) and every one after it fail; 0 lifts the failure.
void heap_fail_from(unsigned n);

// heap_fail_only(n): the n-th allocation from now on fails and the ones before
// and after it succeed, so a test can show that a block taken before the
// failure is given back even when the code goes on allocating; 0 lifts it.
// Independent of heap_fail_from: an allocation fails if either refuses it.
void heap_fail_only(unsigned n);

// Counters since the last heap_reset_counts.
struct HeapCounts {
    unsigned long allocs;   // successful allocations
    unsigned long releases; // releases of non-null blocks
    unsigned long failures; // allocations refused
};
HeapCounts heap_counts();
void heap_reset_counts();

#endif
