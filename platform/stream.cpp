// The stream's core: opening and closing, buffers, and the standard streams.
// Reading is in stream_read.cpp, writing in stream_write.cpp.
#include "stream.h"
#include "stream_internal.h"

#include "file.h"
#include "heap.h"
#include "replace.h"

#include <cstddef>

namespace {

constexpr std::size_t kDefaultReadBuffer = 4096;
// Destination files: large enough that a block is written in few calls,
// small enough to keep the whole tool within a couple of pages of memory.
constexpr std::size_t kWriteBuffer = 64 * 1024;
constexpr std::size_t kStdoutBuffer = 4096;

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

int stream_error(const Stream* s)
{
    return s->failed;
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

int stream_reads_standard_input(const Stream* s)
{
    return file_same(s->fd, 0);
}

int stream_file_exists(const char* name)
{
    return file_entry_exists(name);
}

int stream_guard_standard()
{
    int closed = file_guard_standard();
    if (closed & (1 << std_out.fd))
        std_out.fd = -1;
    if (closed & (1 << std_err.fd))
        std_err.fd = -1;
    return closed;
}
