// What the tool needs to know of file names on the system it runs on.
#ifndef DELVEX_PLATFORM_FILENAME_H
#define DELVEX_PLATFORM_FILENAME_H

#include <climits>
#include <cstddef>

// Room for the longest path the system opens, its NUL included. A name that
// fits is never cut, so it can never turn into another file's name.
#ifdef PATH_MAX
constexpr std::size_t FILENAME_ROOM = PATH_MAX;
#else
#error "give FILENAME_ROOM the longest path this system opens"
#endif

// 1 when a command-line argument that begins with '/' is an absolute path
// rather than options: its first component (up to the next '/' or '\')
// names an existing directory at the root of the file system, as in
// /home/... or /tmp/...; else 0. No directory at the root is called H, Y or
// any other option spelling, so /H, /y and /H/Y give 0.
int filename_is_absolute(const char* arg);

#endif
