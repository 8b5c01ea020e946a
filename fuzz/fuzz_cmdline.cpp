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

// What the model expects parse_args to leave: the status, the three option flags, in_name
// upper-cased and in_path as typed.
struct Parsed {
    int status = 0;
    bool help = false;
    bool yes = false;
    bool absolute = false;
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
    // Drops the leading slash; each pass of the outer loop reads one group of letters, and a slash
    // starts the next group. An empty group gives status 1: "/HY" sets help and yes with status 0,
    // but "/H/" and "/Y//H" give 1.
    work.erase(0, 1);
    for (;;) {
        if (work.empty() || work[0] == '/')
            return 1;
        bool next_group = false;
        while (!work.empty() && !next_group) {
            char c = work[0];
            work.erase(0, 1);
            // The letters are matched in upper case only because model_of upper-cases work first.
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
    // The first component after the slash, up to the next '/' or backslash, or the rest of the
    // argument when there is none. "/usr/x" is a path when /usr is a directory, while "/Y" is an
    // option unless a directory /Y exists.
    std::string first = arg.substr(1, arg.find_first_of("/\\", 1) - 1);
    struct stat st;
    return !first.empty() && stat(("/" + first).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Parsed model_of(const std::vector<std::string>& args)
{
    Parsed p;
    int names = 0;
    for (size_t i = 1; i < args.size() && p.status == 0; ++i) {
        // The argument is cut to the working copy's ARG_ROOM - 1 characters, but absolute_path
        // still looks at the whole argument.
        std::string typed = args[i].substr(0, ARG_ROOM - 1);
        std::string work = upper(typed);
        if (!work.empty() && work[0] == '/' && !absolute_path(args[i])) {
            p.status = model_options(work, p);
        } else if (names == 1) {
            p.status = 1;
        } else {
            ++names;
            p.name = work;
            p.path = typed;
        }
    }
    // Start of the last component, so a full stop in a directory does not count: "a.b/c" still
    // gets ".C".
    size_t last = p.name.find_last_of("/\\");
    last = last == std::string::npos ? 0 : last + 1;
    // An option error clears help. No name, or /H, gives status 1 so that the usage text is shown.
    // A name without an extension gets ".C" in in_name and ".c" in in_path.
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

// The first argument that is exactly --help (1) or --version (2).
int long_option_of(const std::vector<std::string>& args)
{
    // The first exact match in argument order decides; 1 and 2 match LONG_HELP and LONG_VERSION.
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--help")
            return 1;
        if (args[i] == "--version")
            return 2;
    }
    return 0;
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_cmdline mismatch: %s\n", what);
    // Aborting makes the fuzzer keep this input as a failing case.
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each NUL ends an argument, so "ab\0\0c" gives "ab", "" and "c". Only a final fragment that
    // is not empty is added.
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

    // Resets the state the checks below compare, as init_run does before parse_args.
    run_status = ST_OK;
    in_name[0] = '\0';
    in_path[0] = '\0';
    opt_help = 0;
    opt_yes = 0;
    opt_absolute = 0;
    const int long_option = find_long_option(static_cast<int>(args.size()), argv.data());
    parse_args(static_cast<int>(args.size()), argv.data());

    // Each argument must read as it did before parsing, which shows that the parser wrote nothing
    // into argv.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != argv[i])
            fail("an argument was changed");
        delete[] argv[i];
    }
    if (run_status != 0 && run_status != 1)
        fail("status other than 0 or 1");
    // A NUL inside each field shows that no name ran past its NAME_ROOM bytes.
    if (memchr(in_name, '\0', sizeof in_name) == nullptr || memchr(in_path, '\0', sizeof in_path) == nullptr)
        fail("in_name or in_path does not fit its field");
    // An accepted name has either its own extension or the ".C" added to it.
    if (run_status == 0 && std::strchr(in_name, '.') == nullptr)
        fail("an accepted in_name holds no full stop");

    const Parsed want = model_of(args);
    if (run_status != want.status || (opt_help != 0) != want.help ||
        (opt_yes != 0) != want.yes || (opt_absolute != 0) != want.absolute || in_name != want.name ||
        in_path != want.path)
        fail("status, flags, in_name or in_path differ from the model");
    if (long_option != long_option_of(args))
        fail("--help or --version found otherwise than the model");
    return 0;
}
