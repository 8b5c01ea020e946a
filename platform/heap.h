// The heap the string library takes its working memory from.
//
// Every allocation of the library goes through heap_dup_string and every
// release through heap_release, so tests can make the heap run dry and count
// what was taken and given back (heap_test.h).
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

#endif
