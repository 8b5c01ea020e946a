// Writing: bytes into the buffer, each LF of text as CR LF.
#include "stream.h"
#include "stream_internal.h"

#include "file.h"
#include "format.h"
#include "heap.h"

#include <cstdarg>
#include <cstddef>
#include <cstring>

namespace {

const unsigned char kCrLf[2] = {'\r', '\n'};

// Appends bytes to a write buffer, writing it out whenever it fills.
int put_raw(Stream* s, const unsigned char* data, std::size_t n)
{
    if (s->cap == 0)
        return file_write_all(s->fd, data, n);
    while (n > 0) {
        if (s->pos == s->cap) {
            if (stream_flush(s) != 0)
                return -1;
        }
        // A piece at least a buffer long skips the copy when nothing is held.
        if (s->pos == 0 && n >= s->cap)
            return file_write_all(s->fd, data, n) == 0 ? 0 : (s->failed = true, -1);
        std::size_t room = s->cap - s->pos;
        std::size_t take = n < room ? n : room;
        std::memcpy(s->buf + s->pos, data, take);
        s->pos += take;
        data += take;
        n -= take;
    }
    return 0;
}

// Text translation for writing: each LF goes out as CR LF.
int put_text(Stream* s, const unsigned char* data, std::size_t n)
{
    while (n > 0) {
        const void* lf = std::memchr(data, '\n', n);
        std::size_t run = lf ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - data) : n;
        if (lf && s->cap - s->pos >= run + 2) {
            // The usual line: it and its CR LF fit in the buffer as it stands.
            unsigned char* to = s->buf + s->pos;
            std::memcpy(to, data, run);
            to[run] = '\r';
            to[run + 1] = '\n';
            s->pos += run + 2;
        } else {
            if (run && put_raw(s, data, run) != 0)
                return -1;
            if (!lf)
                break;
            if (put_raw(s, kCrLf, 2) != 0)
                return -1;
        }
        data += run + 1;
        n -= run + 1;
    }
    return 0;
}

// An unbuffered text stream gets the whole translated piece in one write(2).
int put_text_unbuffered(Stream* s, const unsigned char* data, std::size_t n)
{
    unsigned char local[1024] = {}; // filled below; set so no compiler takes it as read unset
    std::size_t lfs = 0;
    for (std::size_t i = 0; i < n; ++i)
        lfs += data[i] == '\n';
    std::size_t size = n + lfs;
    unsigned char* out = size <= sizeof local ? local : static_cast<unsigned char*>(heap_alloc(size));
    if (!out)
        return put_text(s, data, n); // piecewise, but nothing is lost
    std::size_t j = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (data[i] == '\n')
            out[j++] = '\r';
        out[j++] = data[i];
    }
    int rc = file_write_all(s->fd, out, size);
    if (out != local)
        heap_release(out);
    return rc;
}

// stream_write_line when the line does not fit as it stands, or has no LF;
// kept apart so that the usual line's path stays short.
[[gnu::noinline]] int put_line(Stream* s, const unsigned char* data, std::size_t n)
{
    if (!s->text || s->cap == 0)
        return stream_write(s, reinterpret_cast<const char*>(data), n);
    bool lf = n != 0 && data[n - 1] == '\n';
    std::size_t run = lf ? n - 1 : n;
    if (put_raw(s, data, run) != 0 || (lf && put_raw(s, kCrLf, 2) != 0)) {
        s->failed = true;
        return -1;
    }
    return 0;
}

} // namespace

int stream_write(Stream* s, const char* data, std::size_t n)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    int rc;
    if (!s->text)
        rc = put_raw(s, bytes, n);
    else if (s->cap == 0)
        rc = put_text_unbuffered(s, bytes, n);
    else
        rc = put_text(s, bytes, n);
    if (rc != 0)
        s->failed = true;
    return rc;
}

int stream_write_line(Stream* s, const char* data, std::size_t n)
{
    if (n == 0)
        return 0;
    // The usual line: it and its CR LF fit in the buffer as it stands, and go
    // there straight.
    if (data[n - 1] == '\n' && s->text && s->cap - s->pos >= n + 1) {
        unsigned char* to = s->buf + s->pos;
        s->pos += n + 1;
        to[n - 1] = '\r';
        to[n] = '\n';
        std::memcpy(to, data, n - 1);
        return 0;
    }
    return put_line(s, reinterpret_cast<const unsigned char*>(data), n);
}

namespace {

int to_stream(void* s, const char* text, std::size_t n)
{
    return stream_write(static_cast<Stream*>(s), text, n);
}

} // namespace

int stream_printf(Stream* s, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int rc = format_to(to_stream, s, fmt, ap);
    va_end(ap);
    return rc;
}
