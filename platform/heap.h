// The heap the string library takes its working memory from.
//
// Every allocation of the library goes through heap_dup_string and every
// release through heap_release, so tests can make the heap run dry and count
// what was taken and given back.
#ifndef DELVEX_PLATFORM_HEAP_H
#define DELVEX_PLATFORM_HEAP_H

#include <cstddef>

// A new block of strlen(s) + 1 bytes holding a copy of s; nullptr when memory
// is short (or a test has made the heap fail).
char* heap_dup_string(const char* s);

// A new block of size bytes, contents undefined; nullptr when memory is short.
void* heap_alloc(std::size_t size);

// Releases a block from this heap; nullptr does nothing.
void heap_release(void* block);

// Test controls. heap_fail_from(n): the n-th allocation from now on (1 is the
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
