// Reading: how a line is found in the buffer, CR dropped, and the input
// ended at a Ctrl+Z.
#include "stream.h"
#include "stream_internal.h"

#include "file.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr unsigned char kCtrlZ = 0x1A;

// Index of the first byte c in s->buf[from..len), or len.
std::size_t find_byte(const Stream* s, std::size_t from, unsigned char c)
{
    const void* hit = std::memchr(s->buf + from, c, s->len - from);
    return hit ? static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - s->buf) : s->len;
}

// Refills an empty read buffer. false at end of input or on error.
bool refill(Stream* s)
{
    if (s->ctrlz_seen)
        s->at_eof = true;
    if (s->at_eof || s->failed)
        return false;
    long got = file_read(s->fd, s->buf, s->cap);
    if (got <= 0) {
        if (got == 0)
            s->at_eof = true;
        else
            s->failed = true;
        return false;
    }
    s->pos = 0;
    s->len = static_cast<std::size_t>(got);
    // Text ends at a Ctrl+Z: the block is cut there, once, so that no line
    // needs to look for it, and nothing after it is ever read.
    if (s->text) {
        std::size_t eof = find_byte(s, 0, kCtrlZ);
        if (eof < s->len) {
            s->len = eof;
            s->ctrlz_seen = true;
            if (eof == 0) {
                s->at_eof = true;
                return false;
            }
        }
    }
    s->next_cr = s->text ? find_byte(s, 0, '\r') : s->len;
    s->next_nul = find_byte(s, 0, '\0');
    return true;
}

// Index of the next CR at or after pos (text streams), or len.
std::size_t next_cr(Stream* s)
{
    if (s->next_cr < s->pos)
        s->next_cr = s->text ? find_byte(s, s->pos, '\r') : s->len;
    return s->next_cr;
}

// Index of the first LF in p[0..n), or n when there is none.
std::size_t line_stop(const unsigned char* p, std::size_t n)
{
    const void* lf = std::memchr(p, '\n', n);
    return lf ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - p) : n;
}

} // namespace

std::size_t stream_read_line(Stream* s, char* buf, std::size_t max)
{
    std::size_t stored = 0;
    bool line_done = false;
    while (stored < max && !line_done) {
        if (s->pos == s->len && !refill(s))
            break;
        const unsigned char* from = s->buf + s->pos;
        std::size_t avail = s->len - s->pos;
        std::size_t want = max - stored;
        std::size_t span = avail < want ? avail : want;
        // Text stops short of the next CR; the run before it is delivered as
        // it is, and the CR dropped.
        std::size_t cr = next_cr(s) - s->pos;
        std::size_t limit = cr < span ? cr : span;
        std::size_t run = line_stop(from, limit);
        if (run < limit) {
            ++run; // the LF comes with its line
            line_done = true;
        }
        std::memcpy(buf + stored, from, run);
        stored += run;
        s->pos += run;
        if (!line_done && limit < span)
            ++s->pos; // the CR
    }
    // Taking a line in place relies on this mark lying ahead.
    if (s->next_nul < s->pos)
        s->next_nul = find_byte(s, s->pos, '\0');
    if (s->failed) {
        buf[0] = '\0';
        return 0;
    }
    buf[stored] = '\0';
    return stored;
}

const char* stream_line_in_place(Stream* s, std::size_t max, std::size_t* n)
{
    std::size_t avail = s->len - s->pos;
    const void* lf = std::memchr(s->buf + s->pos, '\n', avail < max ? avail : max);
    if (!lf)
        return nullptr;
    std::size_t end = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - s->buf) + 1;
    if (s->next_nul < end)
        return nullptr;
    unsigned char* line = s->buf + s->pos;
    std::size_t len = end - s->pos;
    if (s->next_cr < end) {
        // A CR in the line, or one passed before it. Only a CR LF line, with
        // no other CR, is taken: its CR is dropped in place, the LF written
        // over it, so the line ends one byte earlier. Those bytes belong to
        // this line alone, and the next refill overwrites them anyway.
        if (len < 2 || line[len - 2] != '\r' || std::memchr(line, '\r', len - 2))
            return nullptr;
        line[len - 2] = '\n';
        --len;
    }
    s->pos = end;
    *n = len;
    return reinterpret_cast<const char*>(line);
}
