#include "stream.h"

#include "file.h"
#include "heap.h"
#include "replace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

namespace {

constexpr std::size_t kDefaultReadBuffer = 4096;
// Destination files: large enough that a block is written in few calls,
// small enough to keep the whole tool within a couple of pages of memory.
constexpr std::size_t kWriteBuffer = 64 * 1024;
constexpr std::size_t kStdoutBuffer = 4096;

constexpr unsigned char kCtrlZ = 0x1A;

// A standard stream: text, for writing, on a descriptor it does not own;
// cap 0 leaves it unbuffered.
constexpr Stream standard_stream(int fd, unsigned char* buf, std::size_t cap)
{
    Stream s{};
    s.fd = fd;
    s.text = true;
    s.writing = true;
    s.owns_fd = false;
    s.buf = buf;
    s.cap = cap;
    return s;
}

unsigned char stdout_buf[kStdoutBuffer];
Stream std_out = standard_stream(1, stdout_buf, kStdoutBuffer);
Stream std_err = standard_stream(2, nullptr, 0);

bool give_buffer(Stream* s, std::size_t size)
{
    unsigned char* buf = static_cast<unsigned char*>(heap_alloc(size));
    if (!buf)
        return false;
    if (s->buf_owned)
        heap_release(s->buf);
    s->buf = buf;
    s->cap = size;
    s->buf_owned = true;
    return true;
}

// A new stream with a buffer of buffer_size bytes and no descriptor yet;
// nullptr when memory is short. Streams and their buffers come from the heap
// layer, so tests can make any of a run's allocations fail.
Stream* stream_alloc(bool text, bool writing, std::size_t buffer_size)
{
    Stream* s = static_cast<Stream*>(heap_alloc(sizeof(Stream)));
    if (!s)
        return nullptr;
    *s = Stream{};
    if (!give_buffer(s, buffer_size)) {
        heap_release(s);
        return nullptr;
    }
    s->fd = -1;
    s->text = text;
    s->writing = writing;
    s->owns_fd = true;
    return s;
}

void stream_free(Stream* s)
{
    if (s->buf_owned)
        heap_release(s->buf);
    heap_release(s);
}

// A new stream that owns fd, with a buffer of buffer_size bytes; when either
// cannot be had, fd is closed and nullptr returned.
Stream* stream_over(int fd, bool text, bool writing, std::size_t buffer_size)
{
    Stream* s = stream_alloc(text, writing, buffer_size);
    if (!s) {
        file_close(fd);
        return nullptr;
    }
    s->fd = fd;
    return s;
}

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
    static const unsigned char kCrLf[2] = {'\r', '\n'};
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
    static const unsigned char crlf[2] = {'\r', '\n'};
    if (!s->text || s->cap == 0)
        return stream_write(s, reinterpret_cast<const char*>(data), n);
    bool lf = n != 0 && data[n - 1] == '\n';
    std::size_t run = lf ? n - 1 : n;
    if (put_raw(s, data, run) != 0 || (lf && put_raw(s, crlf, 2) != 0)) {
        s->failed = true;
        return -1;
    }
    return 0;
}

} // namespace

Stream* stream_open(const char* name, const char* mode)
{
    bool writing = mode[0] == 'w';
    bool text = mode[1] == 't';
    // "rb" only tests that a file can be opened.
    int fd = file_open(name, writing ? FILE_WRITE_EMPTY : text ? FILE_READ : FILE_PROBE);
    if (fd < 0)
        return nullptr;
    return stream_over(fd, text, writing, writing ? kWriteBuffer : kDefaultReadBuffer);
}

Stream* stream_open_output_avoiding(const char* name, const Stream* avoid)
{
    // Memory first: once the replacement has begun, a file written in place
    // is already empty.
    Stream* s = stream_alloc(true, true, kWriteBuffer);
    if (!s)
        return nullptr;
    char path[FILE_PATH_ROOM];
    if (file_resolve(name, path, sizeof path) != 0 ||
        !(s->replacing = replace_begin(path, avoid ? avoid->fd : -1, &s->fd))) {
        stream_free(s);
        return nullptr;
    }
    s->owns_fd = false;
    return s;
}

int stream_set_buffer(Stream* s, std::size_t size)
{
    if (s->writing || s->pos != s->len)
        return -1;
    // A reading stream opens with a buffer of the usual size already.
    if (s->buf_owned && s->cap == size)
        return 0;
    return give_buffer(s, size) ? 0 : -1;
}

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

int stream_error(const Stream* s)
{
    return s->failed;
}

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

int stream_printf(Stream* s, const char* fmt, ...)
{
    char local[512];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(local, sizeof local, fmt, ap);
    va_end(ap);
    if (n < 0)
        return -1;
    if (static_cast<std::size_t>(n) < sizeof local)
        return stream_write(s, local, static_cast<std::size_t>(n));
    char* big = static_cast<char*>(heap_alloc(static_cast<std::size_t>(n) + 1));
    if (!big)
        return -1;
    va_start(ap, fmt);
    std::vsnprintf(big, static_cast<std::size_t>(n) + 1, fmt, ap);
    va_end(ap);
    int rc = stream_write(s, big, static_cast<std::size_t>(n));
    heap_release(big);
    return rc;
}

int stream_flush(Stream* s)
{
    if (!s->writing || s->pos == 0)
        return 0;
    std::size_t held = s->pos;
    s->pos = 0;
    if (file_write_all(s->fd, s->buf, held) != 0) {
        s->failed = true;
        return -1;
    }
    return 0;
}

int stream_close(Stream* s)
{
    int rc = stream_flush(s);
    // A write that failed earlier lost data even if this flush had none left.
    if (s->writing && s->failed)
        rc = -1;
    if (s->replacing) {
        if (rc == 0)
            rc = replace_commit(s->replacing);
        else
            replace_abort(s->replacing);
    } else if (s->owns_fd && file_close(s->fd) != 0 && rc == 0) {
        rc = -1;
    }
    stream_free(s);
    return rc;
}

int stream_abandon(Stream* s)
{
    if (!s->replacing || replace_in_place(s->replacing))
        return stream_close(s);
    replace_abort(s->replacing);
    stream_free(s);
    return 0;
}

Stream* stream_stdout()
{
    return &std_out;
}

Stream* stream_stderr()
{
    return &std_err;
}

int stream_is_terminal(const Stream* s)
{
    return file_is_terminal(s->fd);
}

int stream_names_file(const char* name, const Stream* s)
{
    return file_names(name, s->fd);
}

int stream_file_exists(const char* name)
{
    return file_entry_exists(name);
}

void stream_guard_standard()
{
    file_guard_standard();
}
