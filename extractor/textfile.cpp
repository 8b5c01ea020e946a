#include "run.h"

#include "stream.h"

#include <cstring>

namespace {

constexpr std::size_t kInputBuffer = 4096;
constexpr std::size_t kLineMax = LINE_ROOM - 1;

} // namespace

int file_exists(const char* name)
{
    Stream* s = stream_open(name, "rb");
    if (!s)
        return 0;
    stream_close(s);
    return 1;
}

void open_input()
{
    in_file = stream_open(in_name, "rt");
    if (!in_file) {
        run_status = ST_NOT_FOUND;
        return;
    }
    stream_set_buffer(in_file, kInputBuffer);
    in_open = 1;
}

void close_input()
{
    if (stream_close(in_file) == 0)
        in_open = 0;
}

int read_line(char* buf)
{
    if (stream_read_line(in_file, buf, kLineMax) != 0)
        return 1;
    if (stream_error(in_file))
        run_status = ST_READ;
    return 0;
}

void open_output()
{
    // Never the input under another name: emptying it would destroy what is
    // being read. The check is made on the opened file, before it is emptied.
    out_file = stream_open_output_avoiding(out_name, in_open ? in_file : nullptr);
    if (!out_file) {
        run_status = ST_CREATE;
        return;
    }
    out_open = 1;
}

void close_output()
{
    if (stream_close(out_file) == 0)
        out_open = 0;
    else
        run_status = ST_WRITE;
}

void write_line(const char* s)
{
    if (stream_write(out_file, s, std::strlen(s)) != 0)
        run_status = ST_WRITE;
}
