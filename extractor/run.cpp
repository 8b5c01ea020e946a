#include "run.h"

#include "stream.h"
#include "delvex/strlib.h"

#include <cstdint>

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
        write_whole_name(msg_stream, in_arg);
        stream_printf(msg_stream, "\n");
        return;
    }
    const char* name = (run_status == ST_NOT_FOUND || run_status == ST_READ) ? in_name : out_name;
    static char shown[SHOWN_ROOM];
    stream_printf(msg_stream, "DELVEX - %s: %s\n", what, shown_name(msg_stream, name, shown));
}

int flush_standard_output()
{
    Stream* out = stream_stdout();
    if (stream_flush(out) == 0 && !stream_error(out))
        return 1;
    stream_printf(stream_stderr(), "DELVEX - %s: %s\n", status_msg[ST_WRITE], kStdoutName);
    return 0;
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
