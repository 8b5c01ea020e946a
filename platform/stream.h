// Buffered byte streams over the system's files (file.h), with the DOS text
// conventions the tool's files and messages need:
// - reading text drops every CR and stops for good at the byte 0x1A;
// - writing text turns every LF into CR LF;
// - "rb" opens for reading without translation, and never blocks on a FIFO
//   that has no writer.
// The standard error stream is unbuffered: each write or formatted message
// leaves in one write call.
#ifndef DELVEX_PLATFORM_STREAM_H
#define DELVEX_PLATFORM_STREAM_H

#include <cstddef>

// A byte stream; what it holds is the stream units' own (stream_internal.h).
struct Stream;

// Opens name with mode "rt", "rb" or "wt" ("wt": created, or emptied when it
// exists). Names are taken as the system's users write them (file.h). A
// directory is never opened. nullptr on any failure.
Stream* stream_open(const char* name, const char* mode);

// Opens name for writing text so that it is replaced whole or not at all (see
// replace.h): stream_close puts the new content in place, stream_abandon
// leaves the old file as it was. A file with several hard links or one that
// is not a regular file is emptied and written in place instead, and keeps
// what was written either way. Every resource is taken before anything is
// emptied. When name is the file behind `avoid` (same device and inode,
// whatever the name, case, link or path), or cannot be written, nothing is
// changed and nullptr is returned.
Stream* stream_open_output_avoiding(const char* name, const Stream* avoid);

// Gives a reading stream a buffer of size bytes, fully buffered. 0 on
// success, -1 when the buffer cannot be had (the stream keeps its own).
int stream_set_buffer(Stream* s, std::size_t size);

// Reads text up to and including the next LF, at most max bytes, into buf and
// ends it with NUL (buf needs max + 1 bytes). Returns the bytes stored. On a
// read error nothing is delivered: 0 is returned and stream_error is set.
std::size_t stream_read_line(Stream* s, char* buf, std::size_t max);

// Takes the next line as stream_read_line would deliver it, without copying
// it, when it lies whole in the stream's buffer and holds no NUL and no CR
// other than one right before its LF: returns where it lies there and sets
// *n to its length. The line is not NUL-terminated, and stays valid only
// until the next read from s. Otherwise nothing is taken and nullptr is
// returned: read the line with stream_read_line.
const char* stream_line_in_place(Stream* s, std::size_t max, std::size_t* n);

// 1 once a read or write on s has failed, else 0.
int stream_error(const Stream* s);

// Writes n bytes (text streams: LF as CR LF). 0 when all were written or
// buffered, -1 on failure.
int stream_write(Stream* s, const char* data, std::size_t n);

// Writes n bytes as one line: on a text stream an LF as the last byte goes out
// as CR LF, and every other byte as it is. For a line that stream_read_line
// or stream_line_in_place delivered (no LF but maybe the last byte) this is
// stream_write without the search for LFs. 0 on success, -1 on failure.
int stream_write_line(Stream* s, const char* data, std::size_t n);

// Formats with printf rules and writes the result as one piece (format.h):
// 0 on success, -1 when it could not be written, or, with nothing written,
// when a long text found no memory to be formatted in.
int stream_printf(Stream* s, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));

// Writes out what is buffered. 0 on success, -1 on failure.
int stream_flush(Stream* s);

// Flushes, closes and frees the stream. 0 on success, -1 when buffered data
// could not be written or the descriptor could not be closed (or, for a
// replaced file, synced or renamed into place); the stream is gone either way.
int stream_close(Stream* s);

// Closes a destination whose content is incomplete: a replaced file stays as
// it was before stream_open_output_avoiding and 0 is returned; any other
// stream is closed as by stream_close, keeping what was written.
int stream_abandon(Stream* s);

// The process's standard output (buffered) and standard error (unbuffered),
// both text streams.
Stream* stream_stdout();
Stream* stream_stderr();

// 1 when name, resolved the DOS way and through symbolic links, is the file
// behind s; else 0.
int stream_names_file(const char* name, const Stream* s);

// 1 when s reads the very file, pipe or terminal that standard input is
// (compared by identity, not by descriptor); else 0.
int stream_reads_standard_input(const Stream* s);

// 1 when name, resolved the DOS way, is an entry of its directory that is no
// directory: a file of any permissions, a device, a FIFO, a symbolic link
// (also a dangling one). Nothing is opened. Else 0.
int stream_file_exists(const char* name);

// 1 when the stream writes to a terminal, else 0.
int stream_is_terminal(const Stream* s);

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that is
// closed, so that no file opened later takes its place: a closed standard
// input then reads as empty. A standard stream whose descriptor was closed
// keeps none: every write to it fails, as on a full disk. Called first thing
// at start-up; returns which were closed, bit (1 << fd) for each.
int stream_guard_standard();

#endif
