#include "run.h"

#include "delvex/strlib.h"

void parse_args(int argc, char** argv)
{
    int names = 0;
    char work[ARG_ROOM];
    for (int i = 1; i < argc && run_status == ST_OK; ++i) {
        // Linux arguments can outgrow a DOS command line: keep the first 127.
        str_upcase(str_ncopy(work, argv[i], ARG_ROOM - 1));
        if (str_chat(work, 0) == '/') {
            parse_options(work);
        } else if (names == 1) {
            run_status = ST_SYNTAX;
        } else {
            ++names;
            str_ncopy(in_name, work, 79);
        }
    }
    if (run_status != ST_OK)
        opt_help = 0;
    else if (names == 0 || opt_help)
        run_status = ST_SYNTAX;
    else if (!str_find(in_name, "."))
        str_ncopy(str_end(in_name), ".C", 2);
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
            case '/': next_group = true; break;
            default: run_status = ST_SYNTAX; break;
            }
        }
        if (!next_group || run_status != ST_OK)
            return;
    }
}
