// The command line: flags and input name in process, and what the built
// program prints and returns for each kind of command line.
#include "run.h"
#include "delvex/strlib.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kUsage = {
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

struct Parsed {
    int status;
    int help;
    int yes;
    std::string name;
    std::string path; // the name as typed, which is opened
};

Parsed parse(const std::vector<std::string>& args)
{
    std::vector<std::string> owned = {"delvex"};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : owned)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    run_status = ST_OK;
    opt_help = opt_yes = 0;
    str_clear(in_name);
    str_clear(in_path);
    parse_args(static_cast<int>(owned.size()), argv.data());
    return {run_status, opt_help, opt_yes, in_name, in_path};
}

std::string join(const std::vector<std::string>& args)
{
    std::string s;
    for (const auto& a : args)
        s += "[" + a + "]";
    return s;
}

TEST(ParseArgs, FlagsNamesAndErrors)
{
    struct Case {
        std::vector<std::string> args;
        Parsed want;
    };
    const std::string long_stem(82, 'a'); // once cut to 79 characters, losing its full stop
    const std::string path200 = std::string(60, 'd') + "/" + std::string(60, 'e') + "/" +
                                std::string(70, 'f') + "/main.c";
    const Case cases[] = {
        {{"foo"}, {ST_OK, 0, 0, "FOO.C", "foo.c"}},
        {{"Foo.c"}, {ST_OK, 0, 0, "FOO.C", "Foo.c"}},
        {{"foo."}, {ST_OK, 0, 0, "FOO.", "foo."}},
        {{"foo.tar.c"}, {ST_OK, 0, 0, "FOO.TAR.C", "foo.tar.c"}},
        // Only the last component decides the default extension.
        {{"..\\src\\foo"}, {ST_OK, 0, 0, "..\\SRC\\FOO.C", "..\\src\\foo.c"}},
        {{"sub.dir/foo"}, {ST_OK, 0, 0, "SUB.DIR/FOO.C", "sub.dir/foo.c"}},
        {{"sub.dir\\foo.h"}, {ST_OK, 0, 0, "SUB.DIR\\FOO.H", "sub.dir\\foo.h"}},
        {{".."}, {ST_OK, 0, 0, "..", ".."}},
        {{"sub\\"}, {ST_OK, 0, 0, "SUB\\.C", "sub\\.c"}},
        {{"foo/y"}, {ST_OK, 0, 0, "FOO/Y.C", "foo/y.c"}},
        {{""}, {ST_OK, 0, 0, ".C", ".c"}},
        {{"-"}, {ST_OK, 0, 0, "-.C", "-.c"}},
        {{"-h"}, {ST_OK, 0, 0, "-H.C", "-h.c"}},
        {{"--HELP"}, {ST_OK, 0, 0, "--HELP.C", "--HELP.c"}},
        // Names are not cut: a long path stays the file it names.
        {{long_stem + ".x"}, {ST_OK, 0, 0, std::string(82, 'A') + ".X", long_stem + ".x"}},
        {{path200}, {ST_OK, 0, 0, std::string(60, 'D') + "/" + std::string(60, 'E') + "/" +
                                      std::string(70, 'F') + "/MAIN.C", path200}},
        // A slash starts an absolute path when a directory at the root has
        // the name of its first component; else it starts options.
        {{"/tmp/x/foo", "/y"}, {ST_OK, 0, 1, "/TMP/X/FOO.C", "/tmp/x/foo.c"}},
        {{"/Y", "/usr\\Foo.c"}, {ST_OK, 0, 1, "/USR\\FOO.C", "/usr\\Foo.c"}},
        {{"/tmp"}, {ST_OK, 0, 0, "/TMP.C", "/tmp.c"}},
        {{"/no-such-root-dir/foo"}, {ST_SYNTAX, 0, 0, "", ""}},
        {{"//tmp/foo"}, {ST_SYNTAX, 0, 0, "", ""}},
        {{"foo", "/Y"}, {ST_OK, 0, 1, "FOO.C", "foo.c"}},
        {{"/Y", "foo"}, {ST_OK, 0, 1, "FOO.C", "foo.c"}},
        {{"/y", "foo"}, {ST_OK, 0, 1, "FOO.C", "foo.c"}},
        {{"/YY", "foo"}, {ST_OK, 0, 1, "FOO.C", "foo.c"}},
        // H always ends in status 1 with the usage text; the flag stays set.
        {{"/H"}, {ST_SYNTAX, 1, 0, "", ""}},
        {{"/h", "foo"}, {ST_SYNTAX, 1, 0, "FOO", "foo"}},
        {{"/H/Y", "foo"}, {ST_SYNTAX, 1, 1, "FOO", "foo"}},
        {{"/hy", "foo"}, {ST_SYNTAX, 1, 1, "FOO", "foo"}},
        {{"/YH", "foo"}, {ST_SYNTAX, 1, 1, "FOO", "foo"}},
        {{"/H", "/Y", "foo"}, {ST_SYNTAX, 1, 1, "FOO", "foo"}},
        {{"/HH", "foo"}, {ST_SYNTAX, 1, 0, "FOO", "foo"}},
        // Syntax errors clear H, so the usage text goes to standard error.
        {{}, {ST_SYNTAX, 0, 0, "", ""}},
        {{"/Y"}, {ST_SYNTAX, 0, 1, "", ""}},
        {{"/", "foo"}, {ST_SYNTAX, 0, 0, "", ""}},
        {{"//H", "foo"}, {ST_SYNTAX, 0, 0, "", ""}},
        {{"/H/", "foo"}, {ST_SYNTAX, 0, 0, "", ""}},
        {{"/H//Y", "foo"}, {ST_SYNTAX, 0, 0, "", ""}},
        {{"/X", "foo"}, {ST_SYNTAX, 0, 0, "", ""}},
        {{"/HX", "foo"}, {ST_SYNTAX, 0, 0, "", ""}},
        {{"/H-", "foo"}, {ST_SYNTAX, 0, 0, "", ""}},
        {{"/YX", "foo"}, {ST_SYNTAX, 0, 1, "", ""}},
        {{"foo", "/X", "/H"}, {ST_SYNTAX, 0, 0, "FOO", "foo"}},
        {{"foo.c", "bar.c"}, {ST_SYNTAX, 0, 0, "FOO.C", "foo.c"}},
        {{"foo.c", "bar.c", "/H"}, {ST_SYNTAX, 0, 0, "FOO.C", "foo.c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.args));
        Parsed got = parse(c.args);
        EXPECT_EQ(got.status, c.want.status);
        EXPECT_EQ(got.help, c.want.help);
        EXPECT_EQ(got.yes, c.want.yes);
        EXPECT_EQ(got.name, c.want.name);
        EXPECT_EQ(got.path, c.want.path);
    }
    // The root directory is matched as the system matches names: where case
    // counts, /TMP is no directory and the argument stays an option.
    if (names_are_case_sensitive()) {
        EXPECT_EQ(parse({"/TMP/foo"}).status, ST_SYNTAX);
    }
}

// Linux arguments can be far longer than a DOS command line: each is looked
// at up to the longest path the system opens, and nothing overflows.
TEST(ParseArgs, LongArgumentsAreCutBeforeParsing)
{
    const std::size_t most = ARG_ROOM - 1;
    EXPECT_EQ(parse({"/" + std::string(most - 2, 'y') + "X", "foo"}).status, ST_SYNTAX)
        << "the last character that fits is still read";
    Parsed cut = parse({"/" + std::string(most - 1, 'y') + std::string(5000, 'X'), "foo"});
    EXPECT_EQ(cut.status, ST_OK) << "the bad letters lie past what fits";
    EXPECT_EQ(cut.yes, 1);
    Parsed name = parse({std::string(100000, 'b')});
    EXPECT_EQ(name.name, std::string(most, 'B') + ".C");
    EXPECT_EQ(name.path, std::string(most, 'b') + ".c");
}

TEST(CommandLine, UsageTextGoesToStandardErrorOnSyntaxErrors)
{
    const std::vector<std::vector<std::string>> cases = {
        {}, {"/"}, {"//H", "foo"}, {"/H/", "foo"}, {"/H//Y", "foo"}, {"/X", "foo"},
        {"/HX", "foo"}, {"/X", "/H"}, {"/Y"}, {"foo.c", "bar.c"},
    };
    TempDir dir;
    for (const auto& args : cases) {
        SCOPED_TRACE(join(args));
        RunResult r = run_delvex(args, dir.path());
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, crlf_lines(kUsage));
    }
}

TEST(CommandLine, HelpGoesToStandardOutput)
{
    const std::vector<std::vector<std::string>> cases = {
        {"/H"}, {"/h"}, {"/H/Y"}, {"/HY"}, {"/H", "foo"}, {"foo", "/h"},
    };
    TempDir dir;
    dir.write("FOO.C", "[ PROJECT FILE: out.prj\nx\n]\n");
    for (const auto& args : cases) {
        SCOPED_TRACE(join(args));
        RunResult r = run_delvex(args, dir.path());
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, crlf_lines(kUsage));
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(dir.exists("out.prj")) << "with H the input is not even opened";
    }
}

TEST(CommandLine, MissingInputIsReportedWithTheStoredName)
{
    struct Case {
        std::vector<std::string> args;
        std::string name;
    };
    const Case cases[] = {
        {{"foo"}, "FOO.C"},
        {{"foo."}, "FOO."},
        {{"/Y", "nothere.txt"}, "NOTHERE.TXT"},
        {{"..\\src\\foo"}, "..\\SRC\\FOO.C"},
        {{"foo/y"}, "FOO/Y.C"},
        {{std::string(82, 'a') + ".x"}, std::string(82, 'A') + ".X"},
        {{"-"}, "-.C"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.args));
        RunResult r = run_delvex(c.args, dir.path());
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "DELVEX - File not found: " + c.name + "\r\n");
    }
}

// --help and --version act wherever they stand and whatever else is given,
// the first of them deciding; no file is opened. Anything else that begins
// with '-' is a name.
TEST(CommandLine, LongOptions)
{
    const std::string help = crlf_lines(kUsage);
    const std::string version = "DELVEX v1.2\r\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"--help"}, help},
        {{"--version"}, version},
        {{"foo", "/Y", "--help"}, help},
        {{"/X", "--version"}, version},
        {{"foo", "bar", "--help", "/H"}, help},
        {{"--version", "--help"}, version},
        {{"/H", "--help", "--version"}, help},
    };
    TempDir dir;
    dir.write("foo.c", "[ PROJECT FILE: out.prj\nx\n]\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.args));
        RunResult r = run_delvex(c.args, dir.path());
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(dir.exists("out.prj")) << "no file is opened";
    }
    for (const char* name : {"-h", "--HELP", "--help=x", "-version", "--"}) {
        SCOPED_TRACE(name);
        RunResult r = run_delvex({name}, dir.path());
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, "DELVEX - File not found: " + upper(name) + ".C\r\n");
    }
}

// An answer that cannot be written is no answer: status 5 and a report on
// standard error, where /H keeps its status 1.
TEST(CommandLine, LongOptionsIntoAFullStandardOutput)
{
    if (!have_posix_tools())
        GTEST_SKIP() << "no shell and /dev/full here to give the program a full standard output";
    TempDir dir;
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        RunResult r = run_program("/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full", delvex_path(), option},
                                  dir.path());
        EXPECT_EQ(r.exit_code, 5);
        EXPECT_EQ(r.err, "DELVEX - Write error: standard output\r\n");
    }
}

// Absolute paths are names, and every option spelling is still an option.
TEST(CommandLine, AbsolutePathsAndOptions)
{
    TempDir dir;
    const std::string input = "[ PROJECT FILE: out.prj\n  new\n]\n";
    dir.write("foo.c", input);
    const std::string abs = dir.file("foo");
    const std::string shown = upper(abs + ".c");
    if (abs[0] != '/')
        GTEST_SKIP() << "absolute names here begin with a drive, not a slash (InputByItsFullName covers them)";

    for (const std::string yes : {"/Y", "/y", "/YY", "/y/Y"}) {
        for (bool name_first : {true, false}) {
            SCOPED_TRACE(yes + (name_first ? " after the name" : " before the name"));
            dir.write("out.prj", "old\r\n");
            std::vector<std::string> args = {abs, yes};
            if (!name_first)
                std::swap(args[0], args[1]);
            RunResult r = run_delvex(args, dir.path(), "n");
            EXPECT_EQ(r.exit_code, 0);
            EXPECT_EQ(r.err, "DELVEX v1.2: " + shown + " ==> out.prj\r\n") << "no question";
            EXPECT_EQ(dir.read("out.prj"), "new\r\n");
        }
    }
    for (const std::string h : {"/H", "/h", "/HY", "/hy", "/YH", "/H/Y", "/h/y", "/Y/H", "/HH"}) {
        SCOPED_TRACE(h);
        RunResult r = run_delvex({abs, h}, dir.path());
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, crlf_lines(kUsage));
    }
    const std::vector<std::vector<std::string>> bad_lines = {{"/X", abs}, {abs, "/X"}, {"/no-such-root-dir/foo"}};
    for (const auto& bad : bad_lines) {
        SCOPED_TRACE(join(bad));
        RunResult r = run_delvex(bad, dir.path());
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, crlf_lines(kUsage));
    }
    RunResult missing = run_delvex({dir.file("nothere")}, dir.path());
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_EQ(missing.err, "DELVEX - File not found: " + upper(dir.file("nothere.c")) + "\r\n");
}

} // namespace
