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
int opt_long;
int syntax_reason;
const char* syntax_arg;
const char* run_report;

const char* const status_msg[6] = {
    "",
    "Command syntax error",
    "File not found",
    "File creation error",
    "Read error",
    "Write error",
};

const char* const syntax_msg[4] = {
    "",
    "Invalid option",
    "Extra file name",
    "Empty file name",
};

namespace {

// How reports name standard output, which has no file name of its own.
const char kStdoutName[] = "standard output";

const char* const kUsageText[] = {
    "DELVEX v" DELVEX_VERSION_SHORT " - Extract project file from C source",
    "Usage  : DELVEX infile[.ext] [/option... [...]]",
    "Default: .ext = .C",
    "Options: /H Send this help text to (redirected) output.",
    "         /Y Overwrite any existing project file without confirmation.",
    "         /P Allow a project file name that leads outside the current directory.",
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

// What --help adds to the usage text: the spellings a Linux user types.
const char* const kLinuxSpellings[] = {
    "",
    "Linux spellings: -y or --yes for /Y, -P or --absolute-names for /P;",
    "letters in either case, and grouped (-yP). -h, -H or --help prints this",
    "text and --version the version, both with status 0. After -- every",
    "argument is a file name.",
};

// One report line, "DELVEX - <message>: <name>".
void report(Stream* s, const char* message, const char* name)
{
    static char shown[SHOWN_ROOM]; // several times a name's length: kept off the stack
    stream_printf(s, "DELVEX - %s: %s\n", message, shown_name(s, name, shown));
}

// The line before the usage text that says why the command line was
// refused. The argument is shown as far as the parser looked at it.
void show_syntax_reason()
{
    if (syntax_reason == SYNTAX_NONE)
        return;
    if (str_empty(syntax_arg)) {
        stream_printf(msg_stream, "DELVEX - %s\n", syntax_msg[syntax_reason]);
        return;
    }
    char arg[NAME_ROOM];
    report(msg_stream, syntax_msg[syntax_reason], str_ncopy(arg, syntax_arg, ARG_ROOM - 1));
}

// 1 when everything written to standard output went out.
int standard_output_took_all()
{
    Stream* out = stream_stdout();
    return stream_flush(out) == 0 && !stream_error(out);
}

} // namespace

int run_extractor(int argc, char** argv)
{
    init_run(argc, argv);
    if (opt_long != LONG_NONE)
        answer_long_option();
    else if (run_status == ST_OK && find_trigger() && confirm_overwrite())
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
    opt_long = LONG_NONE;
    syntax_reason = SYNTAX_NONE;
    syntax_arg = nullptr;
    in_arg = nullptr;
    run_report = nullptr;
    parse_args(argc, argv);
    if (run_status == ST_OK && opt_long == LONG_NONE)
        open_input();
}

void answer_long_option()
{
    msg_stream = stream_stdout();
    if (opt_long == LONG_VERSION) {
        stream_printf(msg_stream, "DELVEX v" DELVEX_VERSION_SHORT "\n");
        return;
    }
    show_usage();
    for (const char* line : kLinuxSpellings)
        stream_printf(msg_stream, "%s\n", line);
}

void finish_run()
{
    if (in_open)
        close_input();
    if (out_open)
        close_output();
    // The answer to --help or --version is the run's output: a standard
    // output that does not take it is a write error, so a script never
    // mistakes a lost answer for one given.
    const bool answer_lost = opt_long != LONG_NONE && !standard_output_took_all();
    if (answer_lost)
        run_status = ST_WRITE;
    if (run_status == ST_OK)
        return;
    select_msg_stream();
    if (run_status == ST_SYNTAX) {
        show_syntax_reason();
        show_usage();
        // The help text asked for with /H is the run's one output: a failure
        // to write it is said, though the status stays 1.
        if (msg_stream == stream_stdout() && !standard_output_took_all())
            report(stream_stderr(), status_msg[ST_WRITE], kStdoutName);
        return;
    }
    const char* what = run_report ? run_report : status_msg[run_status];
    // A command-line name too long to hold is shown whole, never cut.
    if (!answer_lost && run_status == ST_NOT_FOUND && !input_name_fits()) {
        stream_printf(msg_stream, "DELVEX - %s: ", what);
        write_whole_name(msg_stream, in_arg);
        stream_printf(msg_stream, "\n");
        return;
    }
    const char* name = answer_lost ? kStdoutName
                       : (run_status == ST_NOT_FOUND || run_status == ST_READ) ? in_name
                                                                               : out_name;
    report(msg_stream, what, name);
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
