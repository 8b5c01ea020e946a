// The line forms that copy_block runs once per line of the block: the line
// taken in place (read_line_in_place) and the line written with its length
// (write_line). They are inline: a block may be millions of lines, and each is
// a few dozen instructions of work, so a call in between would be a large
// part of its cost.
#ifndef DELVEX_EXTRACTOR_TEXTFILE_H
#define DELVEX_EXTRACTOR_TEXTFILE_H

#include "run.h"
#include "stream.h"

#include <cstddef>
#include <cstring>

// A line as the copy sees it: its characters up to its first NUL, which
// every step after reading takes as its end. Not NUL-terminated: it lies in
// line_buf, or in place in the input stream's buffer until the next read.
struct LineView {
    const char* text;
    std::size_t len;
};

// read_line, but the line is left where it lies in the input's buffer when
// it can be (see stream_line_in_place), and copied into buf (line_buf) by
// read_line only when it cannot. Same lines, same result and status.
inline int read_line_in_place(char* buf, LineView* line)
{
    line->text = stream_line_in_place(in_file, LINE_ROOM - 1, &line->len);
    if (line->text)
        return 1; // it holds no NUL
    line->text = buf;
    if (!read_line(buf))
        return 0;
    line->len = std::strlen(buf);
    return 1;
}

// Writes a line of n characters as read_line or read_line_in_place delivers
// it, LF as CR LF: an LF can only be its last byte, so no search for line
// ends is needed. No line end is added, and n == 0 writes nothing. ST_WRITE
// when the write fails (a full buffer that cannot be written out).
inline void write_line(const char* s, std::size_t n)
{
    if (stream_write_line(out_file, s, n) != 0)
        run_status = ST_WRITE;
}

#endif
