// Micro-benchmarks for what the block copy does once per line, and for the
// library's searches next to their C library counterparts on the same input.
//
// Per line, each step of the copy in its two forms: reading (stream_read_line
// into a buffer, and read_line_in_place taking the line where it lies),
// trimming (str_ltrim in place, and str_space_span moving the start) and writing (stream_write
// with strlen, and stream_write_line with the known length), on LF and CR LF
// input; then the trigger compare, and find_trigger over a whole file.
// Searches: str_find and str_pos vs strstr, str_chpos vs strchr, str_chrpos vs
// strrchr; each pair scans the same string and finds the same byte.
#include "run.h"
#include "stream.h"
#include "delvex/strlib.h"
#include "textfile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A few thousand lines shaped like the block of a real source: indented by
// TABs and blanks, of varied length, some empty or white space only.
std::vector<std::string> sample_lines()
{
    static const char* const pieces[] = {
        "int count = 0;", "memcpy(buf, node->data, len);", "/* the input buffer is read once per line */",
        "}", "if (p != NULL && p[i] > 0) {", "return result;", "for (i = 0; i < width; ++i)",
        "total_bytes += fputs(\"check each byte before use\\n\", fp);", "", "   "};
    static const char* const indents[] = {"", "\t", "\t\t", "    ", "        ", "\t    ", "  "};
    std::vector<std::string> lines;
    std::uint32_t x = 12345;
    for (int i = 0; i < 4096; ++i) {
        x = x * 1103515245u + 12345u;
        const char* piece = pieces[(x >> 8) % (sizeof pieces / sizeof pieces[0])];
        const char* ind = piece[0] ? indents[(x >> 20) % (sizeof indents / sizeof indents[0])] : "";
        lines.push_back(std::string(ind) + piece + "\n");
    }
    return lines;
}

// A temporary file holding the sample lines (repeated), with LF or CR LF
// line ends and, when asked, a trigger line at the end. Removed at exit.
struct TempFile {
    char path[64];
    TempFile(bool crlf, bool trigger_at_end)
    {
        std::snprintf(path, sizeof path, "/tmp/delvex-micro-XXXXXX");
        int fd = mkstemp(path);
        std::string text;
        std::vector<std::string> lines = sample_lines();
        while (text.size() < (1u << 20)) {
            for (const std::string& l : lines) {
                text += l;
                if (crlf)
                    text.insert(text.size() - 1, "\r");
            }
        }
        if (trigger_at_end)
            text += "[ PROJECT FILE: out.prj\n";
        if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            std::abort();
        close(fd);
        bytes = text.size();
    }
    ~TempFile() { unlink(path); }
    std::size_t bytes;
};

void BM_stream_read_line(benchmark::State& state)
{
    TempFile file(state.range(0) != 0, false);
    char line[LINE_ROOM];
    std::int64_t lines = 0;
    for (auto _ : state) {
        Stream* s = stream_open(file.path, "rt");
        stream_set_buffer(s, 4096);
        while (stream_read_line(s, line, LINE_ROOM - 1) != 0)
            ++lines;
        benchmark::DoNotOptimize(line);
        stream_close(s);
    }
    state.SetItemsProcessed(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}
BENCHMARK(BM_stream_read_line)->ArgName("crlf")->Arg(0)->Arg(1);

// The copy's read step: read_line_in_place, the line left in the input's
// buffer when it lies whole there.
void BM_read_line_in_place(benchmark::State& state)
{
    TempFile file(state.range(0) != 0, false);
    std::snprintf(in_name, sizeof in_name, "%s", file.path);
    std::snprintf(in_path, sizeof in_path, "%s", file.path);
    std::int64_t lines = 0;
    for (auto _ : state) {
        run_status = ST_OK;
        open_input();
        LineView line;
        while (read_line_in_place(line_buf, &line))
            ++lines;
        benchmark::DoNotOptimize(line);
        close_input();
    }
    state.SetItemsProcessed(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}
BENCHMARK(BM_read_line_in_place)->ArgName("crlf")->Arg(0)->Arg(1);

void BM_str_ltrim(benchmark::State& state)
{
    std::vector<std::string> lines = sample_lines();
    char line[LINE_ROOM];
    for (auto _ : state) {
        for (const std::string& l : lines) {
            std::memcpy(line, l.c_str(), l.size() + 1);
            benchmark::DoNotOptimize(str_ltrim(line));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_str_ltrim);

// The copy's trim step: no bytes move, the start moves past the span.
void BM_ltrim_by_span(benchmark::State& state)
{
    std::vector<std::string> lines = sample_lines();
    for (auto _ : state) {
        for (const std::string& l : lines) {
            LineView line{l.data(), l.size()};
            str_size skip = str_space_span(line.text, static_cast<str_size>(line.len));
            line.text += skip;
            line.len -= skip;
            benchmark::DoNotOptimize(line);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_ltrim_by_span);

// The destination's path: a trimmed line (with strlen) into a
// buffered text stream on /dev/null.
void BM_stream_write(benchmark::State& state)
{
    std::vector<std::string> lines = sample_lines();
    for (std::string& l : lines)
        l.erase(0, l.find_first_not_of(" \t\n"));
    Stream* s = stream_open("/dev/null", "wt");
    std::size_t bytes = 0;
    for (const std::string& l : lines)
        bytes += l.size();
    for (auto _ : state) {
        for (const std::string& l : lines)
            stream_write(s, l.c_str(), std::strlen(l.c_str()));
    }
    stream_close(s);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_stream_write);

// The copy's write step: the same lines with their length known.
void BM_stream_write_line(benchmark::State& state)
{
    std::vector<std::string> lines = sample_lines();
    for (std::string& l : lines)
        l.erase(0, l.find_first_not_of(" \t\n"));
    Stream* s = stream_open("/dev/null", "wt");
    std::size_t bytes = 0;
    for (const std::string& l : lines)
        bytes += l.size();
    for (auto _ : state) {
        for (const std::string& l : lines)
            stream_write_line(s, l.data(), l.size());
    }
    stream_close(s);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_stream_write_line);

// The extractor's trigger compare, written the same way: the first 15 bytes
// upper-cased against the trigger text, stopping at the first difference.
bool is_trigger(const char* line)
{
    static const char trigger[] = "[ PROJECT FILE:";
    for (std::size_t i = 0; i < sizeof trigger - 1; ++i) {
        if (str_upch(line[i]) != trigger[i])
            return false;
    }
    return true;
}

void BM_trigger_compare(benchmark::State& state)
{
    std::vector<std::string> lines = sample_lines();
    lines.push_back("[ project file: x.prj\n");
    lines.push_back("[ PROJECT FILES\n");
    for (auto _ : state) {
        int hits = 0;
        for (const std::string& l : lines)
            hits += is_trigger(l.c_str());
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_trigger_compare);

// find_trigger reading a 1 MiB file whose trigger line is its last line; the
// announcement goes to a standard error that points at /dev/null meanwhile.
void BM_find_trigger(benchmark::State& state)
{
    TempFile file(false, true);
    int saved_err = dup(2);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 2);
    std::snprintf(in_name, sizeof in_name, "%s", file.path);
    std::snprintf(in_path, sizeof in_path, "%s", file.path);
    for (auto _ : state) {
        run_status = ST_OK;
        open_input();
        if (find_trigger() != 1)
            state.SkipWithError("trigger line not found");
        close_input();
    }
    dup2(saved_err, 2);
    close(saved_err);
    close(null_fd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}
BENCHMARK(BM_find_trigger);

// A string of n bytes of code-like text that holds no '@' except, when asked,
// at its end (for the forward searches) or at its start (for strrchr's
// counterparts, which must then look at every byte).
std::string haystack(std::size_t n)
{
    std::string text;
    std::vector<std::string> lines = sample_lines();
    for (std::size_t i = 0; text.size() < n; ++i)
        text += lines[i % lines.size()];
    text.resize(n);
    return text;
}

// Each pair of searches runs over the very same bytes at the same address:
// SIMD string functions are sensitive to where a buffer starts.
const std::string& with_at_end(std::size_t n, const char* tail)
{
    static std::map<std::pair<std::size_t, std::string>, std::string> made;
    std::string& s = made[{n, tail}];
    if (s.empty()) {
        s = haystack(n);
        s.replace(n - std::strlen(tail), std::strlen(tail), tail);
    }
    return s;
}

const std::int64_t kSizes[] = {64, 1024, 32768};

void sizes(benchmark::internal::Benchmark* b)
{
    for (std::int64_t n : kSizes)
        b->Arg(n);
}

const char kNeedle[] = "PROJECT FILE:";

void BM_strstr(benchmark::State& state)
{
    const std::string& s = with_at_end(static_cast<std::size_t>(state.range(0)), kNeedle);
    for (auto _ : state)
        benchmark::DoNotOptimize(std::strstr(s.c_str(), kNeedle));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_str_find(benchmark::State& state)
{
    const std::string& s = with_at_end(static_cast<std::size_t>(state.range(0)), kNeedle);
    for (auto _ : state)
        benchmark::DoNotOptimize(str_find(s.c_str(), kNeedle));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_str_pos(benchmark::State& state)
{
    const std::string& s = with_at_end(static_cast<std::size_t>(state.range(0)), kNeedle);
    for (auto _ : state)
        benchmark::DoNotOptimize(str_pos(s.c_str(), kNeedle));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_strchr(benchmark::State& state)
{
    const std::string& s = with_at_end(static_cast<std::size_t>(state.range(0)), "@");
    for (auto _ : state)
        benchmark::DoNotOptimize(std::strchr(s.c_str(), '@'));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_str_chpos(benchmark::State& state)
{
    const std::string& s = with_at_end(static_cast<std::size_t>(state.range(0)), "@");
    for (auto _ : state)
        benchmark::DoNotOptimize(str_chpos(s.c_str(), '@'));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

const std::string& with_at_start(std::size_t n)
{
    static std::map<std::size_t, std::string> made;
    std::string& s = made[n];
    if (s.empty()) {
        s = haystack(n);
        s[0] = '@';
    }
    return s;
}

void BM_strrchr(benchmark::State& state)
{
    const std::string& s = with_at_start(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(std::strrchr(s.c_str(), '@'));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_str_chrpos(benchmark::State& state)
{
    const std::string& s = with_at_start(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(str_chrpos(s.c_str(), '@'));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_strstr)->Apply(sizes);
BENCHMARK(BM_str_find)->Apply(sizes);
BENCHMARK(BM_str_pos)->Apply(sizes);
BENCHMARK(BM_strchr)->Apply(sizes);
BENCHMARK(BM_str_chpos)->Apply(sizes);
BENCHMARK(BM_strrchr)->Apply(sizes);
BENCHMARK(BM_str_chrpos)->Apply(sizes);

} // namespace

BENCHMARK_MAIN();
