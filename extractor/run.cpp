#include "run.h"

#include "stream.h"
#include "delvex/strlib.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

Stream* msg_stream;
Stream* in_file;
Stream* out_file;
std::int16_t run_status;
char line_buf[LINE_ROOM];
char in_name[NAME_ROOM];
char in_path[NAME_ROOM];
const char* in_arg;
std::uint16_t in_open;
char out_name[NAME_ROOM];
char out_path[NAME_ROOM];
std::uint16_t out_open;
std::uint16_t opt_help;
std::uint16_t opt_yes;
std::uint16_t opt_absolute;
const char* run_report;

const char* const status_msg[6] = {
    "",
    "Command syntax error",
    "File not found",
    "File creation error",
    "Read error",
    "Write error",
};

namespace {

// How reports name standard output, which has no file name of its own.
const char kStdoutName[] = "standard output";

const char* const kUsageText[] = {
    "DELVEX v1.2 - Extract project file from C source",
    "Usage  : DELVEX infile[.ext] [/option... [...]]",
    "Default: .ext = .C",
    "Options: /H Send this help text to (redirected) output.",
    "         /Y Overwrite any existing project file without confirmation.",
    "",
    "The input file is scanned for project file information in the format:",
    "  [ PROJECT FILE: filename.ext",
    "  ...",
    "  ]",
    "The '[' and ']' brackets should be in column 1. The first line is the",
    "trigger line. The opening '[' and capital letter part must be exactly",
    "as above, although letters may be in lower case. 'filename.ext' may be",
    "omitted, in which case it defaults to 'infile.PRJ'.",
    "",
    "If this trigger line is found, all lines between the '[' and ']' lines",
    "are copied to a file created with the (defaulted) name 'filename.ext',",
    "omitting any leading white space.",
    "",
    "When 'filename.ext' already exists and the /Y option is not specified,",
    "the program asks for confirmation to overwrite the existing file.",
};

// --help and --version answer on standard output and end the run with status
// 0. A standard output that does not take the answer is a write error, so a
// script never mistakes a lost answer for one given.
int answer_long_option(int which)
{
    msg_stream = stream_stdout();
    if (which == LONG_HELP)
        show_usage();
    else
        stream_printf(msg_stream, "DELVEX v1.2\n");
    run_status = flush_standard_output() ? ST_OK : ST_WRITE;
    return run_status;
}

// The code point of the valid UTF-8 sequence at p and its length in *len;
// -1 when p starts no valid sequence (a stray continuation byte, a lead byte
// without its continuations, an over-long form or a surrogate).
long utf8_at(const unsigned char* p, std::size_t* len)
{
    unsigned char c = p[0];
    if (c < 0x80) {
        *len = 1;
        return c;
    }
    std::size_t n;
    long cp, least;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, cp = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, cp = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, cp = c & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) // the NUL at the end stops here too
            return -1;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    *len = n;
    return cp;
}

bool is_c1_or_bidi(long cp)
{
    return (cp >= 0x80 && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// The longest form show_char writes: "<U+XXXX>".
constexpr std::size_t kShownCharMax = 8;

// Writes the character at p as a terminal is to show it, and returns how
// many bytes of p it stands for. Caret notation, as terminals echo control
// keys (ESC is ^[, BEL ^G, DEL ^?); C1 and bidirectional controls, which a
// terminal would obey or use to reorder the line, by their code point; a
// stray byte that a terminal could take for a C1 control by its value.
std::size_t show_char(const char* p, char* to, std::size_t* written)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    unsigned char c = u[0];
    if (c < 0x20 || c == 0x7F) {
        to[0] = '^';
        to[1] = static_cast<char>(c ^ 0x40);
        *written = 2;
        return 1;
    }
    std::size_t len;
    long cp = utf8_at(u, &len);
    if (cp < 0) {
        if (c <= 0x9F) {
            *written = static_cast<std::size_t>(std::snprintf(to, kShownCharMax + 1, "<0x%02X>", c));
        } else {
            to[0] = static_cast<char>(c);
            *written = 1;
        }
        return 1;
    }
    if (is_c1_or_bidi(cp)) {
        *written = static_cast<std::size_t>(std::snprintf(to, kShownCharMax + 1, "<U+%04lX>", cp));
        return len;
    }
    std::memcpy(to, p, len);
    *written = len;
    return len;
}

// Writes name upper-cased to s, shown as shown_name would show it, in
// pieces: a command-line name too long for in_name is reported whole.
void write_long_name(Stream* s, const char* name)
{
    bool terminal = stream_is_terminal(s);
    char piece[512];
    std::size_t used = 0;
    for (const char* p = name; *p;) {
        if (used + kShownCharMax >= sizeof piece) {
            stream_write(s, piece, used);
            used = 0;
        }
        std::size_t written = 1;
        std::size_t took = terminal ? show_char(p, piece + used, &written) : 1;
        if (!terminal || (took == 1 && written == 1))
            piece[used] = str_upch(*p);
        used += written;
        p += took;
    }
    stream_write(s, piece, used);
}

} // namespace

int run_extractor(int argc, char** argv)
{
    if (int which = find_long_option(argc, argv))
        return answer_long_option(which);
    init_run(argc, argv);
    if (run_status == ST_OK && find_trigger() && confirm_overwrite())
        copy_block();
    finish_run();
    return run_status;
}

void init_run(int argc, char** argv)
{
    run_status = ST_OK;
    str_clear(in_name);
    str_clear(in_path);
    in_open = 0;
    str_clear(out_name);
    str_clear(out_path);
    out_open = 0;
    opt_help = 0;
    opt_yes = 0;
    opt_absolute = 0;
    in_arg = nullptr;
    run_report = nullptr;
    parse_args(argc, argv);
    if (run_status == ST_OK)
        open_input();
}

void finish_run()
{
    if (in_open)
        close_input();
    if (out_open)
        close_output();
    if (run_status == ST_OK)
        return;
    select_msg_stream();
    if (run_status == ST_SYNTAX) {
        show_usage();
        // The help text asked for with /H is the run's one output: a failure
        // to write it is said, though the status stays 1.
        if (msg_stream == stream_stdout())
            flush_standard_output();
        return;
    }
    const char* what = run_report ? run_report : status_msg[run_status];
    if (run_status == ST_NOT_FOUND && !input_name_fits()) {
        stream_printf(msg_stream, "DELVEX - %s: ", what);
        write_long_name(msg_stream, in_arg);
        stream_printf(msg_stream, "\n");
        return;
    }
    const char* name = (run_status == ST_NOT_FOUND || run_status == ST_READ) ? in_name : out_name;
    static char shown[SHOWN_ROOM];
    stream_printf(msg_stream, "DELVEX - %s: %s\n", what, shown_name(msg_stream, name, shown));
}

int input_name_fits()
{
    return !in_arg || std::strlen(in_arg) < static_cast<std::size_t>(ARG_ROOM);
}

int flush_standard_output()
{
    Stream* out = stream_stdout();
    if (stream_flush(out) == 0 && !stream_error(out))
        return 1;
    stream_printf(stream_stderr(), "DELVEX - %s: %s\n", status_msg[ST_WRITE], kStdoutName);
    return 0;
}

const char* shown_name(Stream* s, const char* name, char* room)
{
    return stream_is_terminal(s) ? shown_on_terminal(name, room) : name;
}

const char* shown_on_terminal(const char* name, char* room)
{
    char* to = room;
    for (const char* p = name; *p;) {
        std::size_t written;
        p += show_char(p, to, &written);
        to += written;
    }
    *to = '\0';
    return room;
}

void select_msg_stream()
{
    msg_stream = opt_help ? stream_stdout() : stream_stderr();
}

void show_usage()
{
    for (const char* line : kUsageText)
        stream_printf(msg_stream, "%s\n", line);
}
