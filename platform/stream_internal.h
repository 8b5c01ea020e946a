// What a Stream holds, shared by the units that make up the stream (the core
// in stream.cpp, reading in stream_read.cpp, writing in stream_write.cpp).
// Only they include this; everything else sees the opaque type of stream.h.
#ifndef DELVEX_PLATFORM_STREAM_INTERNAL_H
#define DELVEX_PLATFORM_STREAM_INTERNAL_H

#include "stream.h"

#include <cstddef>

struct Replacement;

struct Stream {
    int fd;          // see file.h
    bool text;       // CR/LF and 0x1A translation on
    bool writing;
    bool owns_fd;    // close the descriptor at stream_close
    bool at_eof;     // input ended (end of file or 0x1A)
    bool failed;     // a read or write failed
    unsigned char* buf;
    std::size_t cap; // 0: unbuffered
    std::size_t pos; // reading: next byte to deliver; writing: bytes held
    std::size_t len; // reading: bytes in buf
    bool buf_owned;
    // Reading text: a Ctrl+Z in the last block read cut len short there, and
    // nothing more is read.
    bool ctrlz_seen;
    // Reading: buf indexes of the next CR (text only) and the next NUL at or
    // after pos, len when there is none. Most text has neither, so a line is
    // then found with one memchr. next_cr falls behind pos once a CR is
    // passed, and is looked for again when needed; next_nul is kept at or
    // after pos by every read.
    std::size_t next_cr;
    std::size_t next_nul;
    Replacement* replacing; // a destination written beside its old file (replace.h)
};

#endif
