// The one heap of the libraries and the tool: every block they take goes
// through heap_alloc or heap_dup_string and back through heap_release. That
// is the string library's working memory, the streams and their buffers,
// the records of files being replaced, and formatted text too long for the
// stack (format.h). So tests can make the heap run dry and count what was
// taken and given back (heap_test.h), and reach every path that allocates.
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
