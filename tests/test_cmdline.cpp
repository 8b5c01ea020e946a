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
    parse_args(static_cast<int>(owned.size()), argv.data());
    return {run_status, opt_help, opt_yes, in_name};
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
    const std::string long_stem(82, 'a'); // "a"*82 + ".x": the full stop is the 83rd character
    const Case cases[] = {
        {{"foo"}, {ST_OK, 0, 0, "FOO.C"}},
        {{"foo.c"}, {ST_OK, 0, 0, "FOO.C"}},
        {{"foo."}, {ST_OK, 0, 0, "FOO."}},
        {{"..\\src\\foo"}, {ST_OK, 0, 0, "..\\SRC\\FOO"}},
        {{"foo/y"}, {ST_OK, 0, 0, "FOO/Y.C"}},
        {{""}, {ST_OK, 0, 0, ".C"}},
        {{long_stem + ".x"}, {ST_OK, 0, 0, std::string(79, 'A') + ".C"}},
        {{"foo", "/Y"}, {ST_OK, 0, 1, "FOO.C"}},
        {{"/Y", "foo"}, {ST_OK, 0, 1, "FOO.C"}},
        {{"/y", "foo"}, {ST_OK, 0, 1, "FOO.C"}},
        {{"/YY", "foo"}, {ST_OK, 0, 1, "FOO.C"}},
        // H always ends in status 1 with the usage text; the flag stays set.
        {{"/H"}, {ST_SYNTAX, 1, 0, ""}},
        {{"/h", "foo"}, {ST_SYNTAX, 1, 0, "FOO"}},
        {{"/H/Y", "foo"}, {ST_SYNTAX, 1, 1, "FOO"}},
        {{"/hy", "foo"}, {ST_SYNTAX, 1, 1, "FOO"}},
        {{"/YH", "foo"}, {ST_SYNTAX, 1, 1, "FOO"}},
        {{"/H", "/Y", "foo"}, {ST_SYNTAX, 1, 1, "FOO"}},
        {{"/HH", "foo"}, {ST_SYNTAX, 1, 0, "FOO"}},
        // Syntax errors clear H, so the usage text goes to standard error.
        {{}, {ST_SYNTAX, 0, 0, ""}},
        {{"/Y"}, {ST_SYNTAX, 0, 1, ""}},
        {{"/", "foo"}, {ST_SYNTAX, 0, 0, ""}},
        {{"//H", "foo"}, {ST_SYNTAX, 0, 0, ""}},
        {{"/H/", "foo"}, {ST_SYNTAX, 0, 0, ""}},
        {{"/H//Y", "foo"}, {ST_SYNTAX, 0, 0, ""}},
        {{"/X", "foo"}, {ST_SYNTAX, 0, 0, ""}},
        {{"/HX", "foo"}, {ST_SYNTAX, 0, 0, ""}},
        {{"/H-", "foo"}, {ST_SYNTAX, 0, 0, ""}},
        {{"/YX", "foo"}, {ST_SYNTAX, 0, 1, ""}},
        {{"foo", "/X", "/H"}, {ST_SYNTAX, 0, 0, "FOO"}},
        {{"foo.c", "bar.c"}, {ST_SYNTAX, 0, 0, "FOO.C"}},
        {{"foo.c", "bar.c", "/H"}, {ST_SYNTAX, 0, 0, "FOO.C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.args));
        Parsed got = parse(c.args);
        EXPECT_EQ(got.status, c.want.status);
        EXPECT_EQ(got.help, c.want.help);
        EXPECT_EQ(got.yes, c.want.yes);
        EXPECT_EQ(got.name, c.want.name);
    }
}

// Linux arguments can be far longer than the 127 characters a DOS command
// line allowed; only the first 127 are looked at, and nothing overflows.
TEST(ParseArgs, LongArgumentsAreCutBeforeParsing)
{
    EXPECT_EQ(parse({"/" + std::string(125, 'y') + "X", "foo"}).status, ST_SYNTAX)
        << "the 127th character is still read";
    Parsed cut = parse({"/" + std::string(126, 'y') + std::string(5000, 'X'), "foo"});
    EXPECT_EQ(cut.status, ST_OK) << "the bad letters lie past the 127th character";
    EXPECT_EQ(cut.yes, 1);
    Parsed name = parse({std::string(100000, 'b')});
    EXPECT_EQ(name.name, std::string(79, 'B') + ".C");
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
        {{"..\\src\\foo"}, "..\\SRC\\FOO"},
        {{"foo/y"}, "FOO/Y.C"},
        {{std::string(82, 'a') + ".x"}, std::string(79, 'A') + ".C"},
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

} // namespace
