// The operating system's file calls the text streams are built on, one
// implementation per system (platform/posix/, platform/windows/). A file is
// a small non-negative descriptor; -1 means failure. The descriptors of the
// standard streams are 0, 1 and 2 on every system. Reading, writing and
// asking about descriptor -1 fail (no terminal, no file).
#ifndef DELVEX_PLATFORM_FILE_H
#define DELVEX_PLATFORM_FILE_H

#include <cstddef>

enum FileOpen {
    FILE_READ,        // an existing file, for reading
    FILE_PROBE,       // as FILE_READ, only to learn that it opens: never blocks
    FILE_WRITE_EMPTY, // for writing, created, or emptied when it exists
};

// Room for a name as the system spells it (file_resolve).
enum { FILE_PATH_ROOM = 4096 };

// Writes the system's spelling of name into out (outsize bytes): on POSIX
// resolved the DOS way (dosname.h), on Windows as it is. 0 on success, -1
// when it does not fit.
int file_resolve(const char* name, char* out, std::size_t outsize);

// Opens name (see file_resolve). A directory is never opened.
int file_open(const char* name, FileOpen how);

// Reads up to n bytes: the count, 0 at the end of the input, -1 on a read
// error. Interrupted calls are retried.
long file_read(int fd, unsigned char* buf, std::size_t n);

// Writes all n bytes. 0 on success, -1 on failure.
int file_write_all(int fd, const unsigned char* data, std::size_t n);

// 0 on success, -1 when the system reports that the close failed.
int file_close(int fd);

// 1 when fd is a terminal or console, else 0.
int file_is_terminal(int fd);

// 1 when name (see file_resolve), followed through links, is the file open
// as fd; else 0.
int file_names(const char* name, int fd);

// 1 when descriptors a and b are open on the same file, pipe or terminal
// (two opens of one file count: the identity is compared, not the
// descriptor); else 0, also when either cannot be examined.
int file_same(int a, int b);

// 1 when name is an entry of its directory that is no directory (a file of
// any permissions, a device, a FIFO, a link, also a dangling one). Nothing is
// opened. Else 0.
int file_entry_exists(const char* name);

// Puts the null device on each standard descriptor 0, 1 and 2 that is
// closed, so that no file opened later takes its place. Returns which were
// closed: bit (1 << fd) for each.
int file_guard_standard();

#endif
