// The command-line parser over arbitrary argument vectors: the input is
// split into arguments on NUL bytes, so arguments longer than the working
// copy occur. Checked against a plain model and against the invariants the
// rest of the run relies on.
#include "run.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Parsed {
    int status = 0;
    bool help = false;
    bool yes = false;
    bool absolute = false;
    int long_option = 0; // 1 --help (-h, -H), 2 --version
    int reason = 0;      // 1 invalid option, 2 extra name, 3 empty name
    std::string reason_arg;
    std::string name;
    std::string path;
};

std::string upper(std::string s)
{
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 0x20);
    }
    return s;
}

// Returns the status the option argument leaves.
int model_options(std::string work, Parsed& p)
{
    work.erase(0, 1);
    for (;;) {
        if (work.empty() || work[0] == '/')
            return 1;
        bool next_group = false;
        while (!work.empty() && !next_group) {
            char c = work[0];
            work.erase(0, 1);
            if (c == 'H')
                p.help = true;
            else if (c == 'Y')
                p.yes = true;
            else if (c == 'P')
                p.absolute = true;
            else if (c == '/')
                next_group = true;
            else
                return 1;
        }
        if (!next_group)
            return 0;
    }
}

// A slash followed by the name of a directory at the root starts a path.
bool absolute_path(const std::string& arg)
{
    if (arg.empty() || arg[0] != '/')
        return false;
    std::string first = arg.substr(1, arg.find_first_of("/\\", 1) - 1);
    struct stat st;
    return !first.empty() && stat(("/" + first).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The first argument before "--" that is --help, -h or -H (1) or --version (2).
int long_option_of(const std::vector<std::string>& args)
{
    for (size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
        if (args[i] == "--help" || args[i] == "-h" || args[i] == "-H")
            return 1;
        if (args[i] == "--version")
            return 2;
    }
    return 0;
}

// The status a Linux spelling leaves: -y and -p in either case, grouped, or
// --yes and --absolute-names.
int model_dash_option(const std::string& arg, Parsed& p)
{
    if (arg == "--yes")
        p.yes = true;
    else if (arg == "--absolute-names")
        p.absolute = true;
    else if (arg[1] == '-')
        return 1;
    else {
        for (size_t i = 1; i < arg.size(); ++i) {
            const char c = arg[i];
            if (c == 'Y' || c == 'y')
                p.yes = true;
            else if (c == 'P' || c == 'p')
                p.absolute = true;
            else
                return 1;
        }
    }
    return 0;
}

Parsed model_of(const std::vector<std::string>& args)
{
    Parsed p;
    p.long_option = long_option_of(args);
    if (p.long_option)
        return p;
    int names = 0;
    bool options_ended = false;
    auto refuse = [&p](int reason, const std::string& arg) {
        p.status = 1;
        p.reason = reason;
        p.reason_arg = arg;
    };
    for (size_t i = 1; i < args.size() && p.status == 0; ++i) {
        std::string typed = args[i].substr(0, ARG_ROOM - 1);
        std::string work = upper(typed);
        if (!options_ended && args[i].size() > 1 && args[i][0] == '-') {
            if (args[i] == "--")
                options_ended = true;
            else if (model_dash_option(args[i], p) != 0)
                refuse(1, args[i]);
        } else if (!options_ended && !work.empty() && work[0] == '/' && !absolute_path(args[i])) {
            if (model_options(work, p) != 0)
                refuse(1, args[i]);
        } else if (work.empty()) {
            refuse(3, args[i]);
        } else if (names == 1) {
            refuse(2, args[i]);
        } else {
            ++names;
            p.name = work;
            p.path = typed;
        }
    }
    size_t last = p.name.find_last_of("/\\");
    last = last == std::string::npos ? 0 : last + 1;
    if (p.status != 0) {
        p.help = false;
    } else if (names == 0 || p.help) {
        p.status = 1;
    } else if (p.name.find('.', last) == std::string::npos) {
        p.name += ".C";
        p.path += ".c";
    }
    return p;
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_cmdline mismatch: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args = {"delvex"};
    std::string cur;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(cur);
            cur.clear();
        } else {
            cur += static_cast<char>(data[i]);
        }
    }
    if (!cur.empty())
        args.push_back(cur);

    // Each argument in a block of its own size, so a read past it is caught.
    std::vector<char*> argv;
    for (const std::string& a : args) {
        char* copy = new char[a.size() + 1];
        std::memcpy(copy, a.c_str(), a.size() + 1);
        argv.push_back(copy);
    }
    argv.push_back(nullptr);

    run_status = ST_OK;
    in_name[0] = '\0';
    in_path[0] = '\0';
    opt_help = 0;
    opt_yes = 0;
    opt_absolute = 0;
    opt_long = LONG_NONE;
    syntax_reason = SYNTAX_NONE;
    syntax_arg = nullptr;
    parse_args(static_cast<int>(args.size()), argv.data());
    const std::string reason_arg = syntax_arg ? syntax_arg : "";

    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != argv[i])
            fail("an argument was changed");
        delete[] argv[i];
    }
    if (run_status != 0 && run_status != 1)
        fail("status other than 0 or 1");
    if (memchr(in_name, '\0', sizeof in_name) == nullptr || memchr(in_path, '\0', sizeof in_path) == nullptr)
        fail("in_name or in_path does not fit its field");
    if (run_status == 0 && opt_long == LONG_NONE && std::strchr(in_name, '.') == nullptr)
        fail("an accepted in_name holds no full stop");

    const Parsed want = model_of(args);
    if (run_status != want.status || (opt_help != 0) != want.help || (opt_yes != 0) != want.yes ||
        (opt_absolute != 0) != want.absolute || in_name != want.name || in_path != want.path)
        fail("status, flags, in_name or in_path differ from the model");
    if (opt_long != want.long_option)
        fail("--help or --version found otherwise than the model");
    if (syntax_reason != want.reason || reason_arg != want.reason_arg)
        fail("the reason for a refusal differs from the model");
    return 0;
}
