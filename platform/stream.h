// Buffered byte streams over POSIX file descriptors, with the DOS text
// conventions the tool's files and messages need:
// - reading text drops every CR and stops for good at the byte 0x1A;
// - writing text turns every LF into CR LF;
// - "rb" opens for reading without translation, and never blocks on a FIFO
//   that has no writer (it serves the existence test).
// The standard error stream is unbuffered: each write or formatted message
// leaves in one write(2) call.
#ifndef DELVEX_PLATFORM_STREAM_H
#define DELVEX_PLATFORM_STREAM_H

#include <cstddef>
#include <sys/types.h>

struct Stream {
    int fd;
    bool text;       // CR/LF and 0x1A translation on
    bool writing;
    bool owns_fd;    // close(2) the descriptor at stream_close
    bool at_eof;     // input ended (end of file or 0x1A)
    bool failed;     // a read or write failed
    unsigned char* buf;
    std::size_t cap; // 0: unbuffered
    std::size_t pos; // reading: next byte to deliver; writing: bytes held
    std::size_t len; // reading: bytes in buf
    bool buf_owned;
    // Reading text: buf index of the next CR or Ctrl+Z at or after pos (len
    // when there is none), valid while special_known. Most text has none, so
    // a line is then found with one memchr for its LF.
    std::size_t special;
    bool special_known;
};

// Opens name with mode "rt", "rb" or "wt" ("wt": created, or emptied when it
// exists). Names are resolved the DOS way (see dosname.h). A directory is
// never opened. nullptr on any failure.
Stream* stream_open(const char* name, const char* mode);

// Opens name for writing text without emptying it first; when the opened file
// is the one behind `avoid` (same device and inode), nothing is changed and
// nullptr is returned. Otherwise the file is emptied and returned.
Stream* stream_open_output_avoiding(const char* name, const Stream* avoid);

// Gives a reading stream a buffer of size bytes, fully buffered. 0 on
// success, -1 when the buffer cannot be had (the stream keeps its own).
int stream_set_buffer(Stream* s, std::size_t size);

// Reads text up to and including the next LF, at most max bytes, into buf and
// ends it with NUL (buf needs max + 1 bytes). Returns the bytes stored. On a
// read error nothing is delivered: 0 is returned and stream_error is set.
std::size_t stream_read_line(Stream* s, char* buf, std::size_t max);

int stream_eof(const Stream* s);
int stream_error(const Stream* s);

// Writes n bytes (text streams: LF as CR LF). 0 when all were written or
// buffered, -1 on failure.
int stream_write(Stream* s, const char* data, std::size_t n);

// Formats with printf rules and writes the result as one piece.
int stream_printf(Stream* s, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));

// Writes out what is buffered. 0 on success, -1 on failure.
int stream_flush(Stream* s);

// Flushes, closes and frees the stream. 0 on success, -1 when buffered data
// could not be written or the descriptor could not be closed; the stream is
// gone either way.
int stream_close(Stream* s);

// The process's standard output (buffered) and standard error (unbuffered),
// both text streams.
Stream* stream_stdout();
Stream* stream_stderr();

// Device and inode of the file behind a stream; 0 when fstat fails.
int stream_identity(const Stream* s, dev_t* dev, ino_t* ino);

#endif
