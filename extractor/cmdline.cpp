#include "run.h"

#include "delvex/strlib.h"
#include "filename.h"

#include <cstring>

namespace {

// Both names get the default extension when the file part of the name holds
// no full stop; one in a directory part (..\SRC, SUB.DIR) does not count.
// The typed name looks for it as ".c" first, the way C sources are named on
// Linux; the DOS spelling ".C" is still found.
void add_default_extension()
{
    if (str_find(last_component(in_name), "."))
        return;
    str_ncopy(str_end(in_name), ".C", 2);
    str_ncopy(str_end(in_path), ".c", 2);
}

void refuse(int reason, const char* arg)
{
    run_status = ST_SYNTAX;
    syntax_reason = reason;
    syntax_arg = arg;
}

// The Linux spellings: -y and -P, in either case and grouped (-yP), and
// --yes and --absolute-names written exactly so. As with the DOS letters, a
// flag is set as soon as its letter is read.
void parse_dash_option(const char* arg)
{
    if (arg[1] == '-') {
        if (std::strcmp(arg, "--yes") == 0)
            opt_yes = 1;
        else if (std::strcmp(arg, "--absolute-names") == 0)
            opt_absolute = 1;
        else
            refuse(SYNTAX_OPTION, arg);
        return;
    }
    for (const char* p = arg + 1; *p; ++p) {
        switch (*p) {
        case 'y': case 'Y': opt_yes = 1; break;
        case 'p': case 'P': opt_absolute = 1; break;
        default: refuse(SYNTAX_OPTION, arg); return;
        }
    }
}

bool is_dash_option(const char* arg)
{
    return arg[0] == '-' && arg[1] != '\0'; // "-" alone is a name
}

} // namespace

const char* last_component(const char* name)
{
    const char* last = name;
    for (const char* p = name; *p; ++p) {
        if (*p == '\\' || *p == '/')
            last = p + 1;
    }
    return last;
}

int find_long_option(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "-H") == 0)
            return LONG_HELP;
        if (std::strcmp(arg, "--version") == 0)
            return LONG_VERSION;
    }
    return LONG_NONE;
}

void parse_args(int argc, char** argv)
{
    opt_long = find_long_option(argc, argv);
    if (opt_long != LONG_NONE)
        return;
    int names = 0;
    bool options_ended = false;
    char work[ARG_ROOM];
    for (int i = 1; i < argc && run_status == ST_OK; ++i) {
        const char* arg = argv[i];
        if (!options_ended && is_dash_option(arg)) {
            if (std::strcmp(arg, "--") == 0)
                options_ended = true;
            else
                parse_dash_option(arg);
            continue;
        }
        // An argument longer than any path the system opens is held cut;
        // as a name it is refused when the input is opened, never read.
        str_upcase(str_ncopy(work, arg, ARG_ROOM - 1));
        // A slash starts options, unless it starts an absolute path such as
        // /home/... (no directory at the root is called like an option).
        if (!options_ended && str_chat(work, 0) == '/' && !filename_is_absolute(arg)) {
            parse_options(work);
            if (run_status != ST_OK)
                refuse(SYNTAX_OPTION, arg);
        } else if (str_empty(work)) {
            // Taken as a name, it would read the hidden file ".c".
            refuse(SYNTAX_EMPTY_NAME, arg);
        } else if (names == 1) {
            refuse(SYNTAX_EXTRA_NAME, arg);
        } else {
            ++names;
            str_ncopy(in_name, work, ARG_ROOM - 1);
            str_ncopy(in_path, arg, ARG_ROOM - 1);
            in_arg = arg;
        }
    }
    if (run_status != ST_OK)
        opt_help = 0;
    else if (names == 0 || opt_help)
        run_status = ST_SYNTAX;
    else
        add_default_extension();
}

void parse_options(char* work)
{
    str_delete(work, 0, 1);
    for (;;) {
        if (str_empty(work) || str_chat(work, 0) == '/') {
            run_status = ST_SYNTAX;
            return;
        }
        bool next_group = false;
        while (!str_empty(work) && !next_group && run_status == ST_OK) {
            switch (str_popch(work)) {
            case 'H': opt_help = 1; break;
            case 'Y': opt_yes = 1; break;
            case 'P': opt_absolute = 1; break;
            case '/': next_group = true; break;
            default: run_status = ST_SYNTAX; break;
            }
        }
        if (!next_group || run_status != ST_OK)
            return;
    }
}
