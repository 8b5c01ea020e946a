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
        if (std::strcmp(argv[i], "--help") == 0)
            return LONG_HELP;
        if (std::strcmp(argv[i], "--version") == 0)
            return LONG_VERSION;
    }
    return LONG_NONE;
}

void parse_args(int argc, char** argv)
{
    int names = 0;
    char work[ARG_ROOM];
    for (int i = 1; i < argc && run_status == ST_OK; ++i) {
        // An argument longer than any path the system opens is cut to that.
        str_upcase(str_ncopy(work, argv[i], ARG_ROOM - 1));
        // A slash starts options, unless it starts an absolute path such as
        // /home/... (no directory at the root is called like an option).
        if (str_chat(work, 0) == '/' && !filename_is_absolute(argv[i])) {
            parse_options(work);
        } else if (names == 1) {
            run_status = ST_SYNTAX;
        } else {
            ++names;
            str_ncopy(in_name, work, ARG_ROOM - 1);
            str_ncopy(in_path, argv[i], ARG_ROOM - 1);
            in_arg = argv[i];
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
