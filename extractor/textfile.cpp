#include "run.h"

#include "stream.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr std::size_t kInputBuffer = 4096;
constexpr std::size_t kLineMax = LINE_ROOM - 1;

} // namespace

// Any directory entry counts, whatever its permissions: a file this process
// may write but not read is still a file the question protects.
int file_exists(const char* name)
{
    return stream_file_exists(name);
}

int output_is_input()
{
    return in_open && stream_names_file(out_path, in_file);
}

int input_name_fits()
{
    return !in_arg || std::strlen(in_arg) < static_cast<std::size_t>(ARG_ROOM);
}

int input_is_standard_input()
{
    return in_open && stream_reads_standard_input(in_file);
}

void open_input()
{
    if (!input_name_fits()) {
        run_status = ST_NOT_FOUND;
        return;
    }
    in_file = stream_open(in_path, "rt");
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
    // Never the input under another name: writing it would destroy what is
    // being read. The check is made again here, on the file about to be
    // written, whatever was seen before the question.
    out_file = stream_open_output_avoiding(out_path, in_open ? in_file : nullptr);
    if (!out_file) {
        run_status = ST_CREATE;
        return;
    }
    out_open = 1;
}

void close_output()
{
    // A run that failed before this point holds an incomplete copy: the old
    // destination is kept as it was rather than replaced by a part of the block.
    int rc = run_status == ST_OK ? stream_close(out_file) : stream_abandon(out_file);
    if (rc == 0)
        out_open = 0;
    else
        run_status = ST_WRITE;
}
