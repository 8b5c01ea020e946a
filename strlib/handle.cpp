/*
 * Frees the heap string a handle holds and clears it, or replaces it with a fresh heap copy.
 */
#include "delvex/strlib.h"

#include "heap.h"

void str_release(char** handle)
{
    heap_release(*handle);
    *handle = nullptr;
}

char* str_reassign(char** handle, const char* src)
{
    str_release(handle);
    *handle = heap_dup_string(src);
    return *handle;
}
