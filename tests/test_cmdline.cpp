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

// What --help adds after the usage text.
const std::vector<std::string> kLinuxSpellings = {
    "",
    "Linux spellings: -y or --yes for /Y, -P or --absolute-names for /P;",
    "letters in either case, and grouped (-yP). -h, -H or --help prints this",
    "text and --version the version, both with status 0. After -- every",
    "argument is a file name.",
};

std::string help_text()
{
    return crlf_lines(kUsage) + crlf_lines(kLinuxSpellings);
}

struct Parsed {
    int status;
    int help;
    int yes;
    std::string name;
    std::string path; // the name as typed, which is opened
    int absolute = 0;
    int long_option = LONG_NONE;
    int reason = SYNTAX_NONE;
    std::string reason_arg;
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
    opt_help = opt_yes = opt_absolute = 0;
    opt_long = LONG_NONE;
    syntax_reason = SYNTAX_NONE;
    syntax_arg = nullptr;
    str_clear(in_name);
    str_clear(in_path);
    parse_args(static_cast<int>(owned.size()), argv.data());
    return {run_status, opt_help, opt_yes, in_name, in_path, opt_absolute, opt_long, syntax_reason,
            syntax_arg ? syntax_arg : ""};
}

Parsed want(int status, int help, int yes, const std::string& name, const std::string& path, int absolute = 0,
            int long_option = LONG_NONE, int reason = SYNTAX_NONE, const std::string& reason_arg = "")
{
    return {status, help, yes, name, path, absolute, long_option, reason, reason_arg};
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
    const int none = LONG_NONE;
    const Case cases[] = {
        {{"foo"}, want(ST_OK, 0, 0, "FOO.C", "foo.c")},
        {{"Foo.c"}, want(ST_OK, 0, 0, "FOO.C", "Foo.c")},
        {{"foo."}, want(ST_OK, 0, 0, "FOO.", "foo.")},
        {{"foo.tar.c"}, want(ST_OK, 0, 0, "FOO.TAR.C", "foo.tar.c")},
        // Only the last component decides the default extension.
        {{"..\\src\\foo"}, want(ST_OK, 0, 0, "..\\SRC\\FOO.C", "..\\src\\foo.c")},
        {{"sub.dir/foo"}, want(ST_OK, 0, 0, "SUB.DIR/FOO.C", "sub.dir/foo.c")},
        {{"sub.dir\\foo.h"}, want(ST_OK, 0, 0, "SUB.DIR\\FOO.H", "sub.dir\\foo.h")},
        {{".."}, want(ST_OK, 0, 0, "..", "..")},
        {{"sub\\"}, want(ST_OK, 0, 0, "SUB\\.C", "sub\\.c")},
        {{"foo/y"}, want(ST_OK, 0, 0, "FOO/Y.C", "foo/y.c")},
        {{"-"}, want(ST_OK, 0, 0, "-.C", "-.c")},
        // Names are not cut: a long path stays the file it names.
        {{long_stem + ".x"}, want(ST_OK, 0, 0, std::string(82, 'A') + ".X", long_stem + ".x")},
        {{path200}, want(ST_OK, 0, 0, std::string(60, 'D') + "/" + std::string(60, 'E') + "/" +
                                      std::string(70, 'F') + "/MAIN.C", path200)},
        // A slash starts an absolute path when a directory at the root has
        // the name of its first component; else it starts options.
        {{"/tmp/x/foo", "/y"}, want(ST_OK, 0, 1, "/TMP/X/FOO.C", "/tmp/x/foo.c")},
        {{"/Y", "/usr\\Foo.c"}, want(ST_OK, 0, 1, "/USR\\FOO.C", "/usr\\Foo.c")},
        {{"/tmp"}, want(ST_OK, 0, 0, "/TMP.C", "/tmp.c")},
        {{"/no-such-root-dir/foo"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "/no-such-root-dir/foo")},
        {{"//tmp/foo"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "//tmp/foo")},
        {{"foo", "/Y"}, want(ST_OK, 0, 1, "FOO.C", "foo.c")},
        {{"/Y", "foo"}, want(ST_OK, 0, 1, "FOO.C", "foo.c")},
        {{"/y", "foo"}, want(ST_OK, 0, 1, "FOO.C", "foo.c")},
        {{"/YY", "foo"}, want(ST_OK, 0, 1, "FOO.C", "foo.c")},
        // P is a letter like the others: alone, grouped, in either case.
        {{"/P", "foo"}, want(ST_OK, 0, 0, "FOO.C", "foo.c", 1)},
        {{"foo", "/yp"}, want(ST_OK, 0, 1, "FOO.C", "foo.c", 1)},
        {{"/P/Y", "foo"}, want(ST_OK, 0, 1, "FOO.C", "foo.c", 1)},
        // The Linux spellings set the same flags.
        {{"-y", "foo"}, want(ST_OK, 0, 1, "FOO.C", "foo.c")},
        {{"foo", "-Y"}, want(ST_OK, 0, 1, "FOO.C", "foo.c")},
        {{"--yes", "foo"}, want(ST_OK, 0, 1, "FOO.C", "foo.c")},
        {{"-P", "foo"}, want(ST_OK, 0, 0, "FOO.C", "foo.c", 1)},
        {{"-p", "foo"}, want(ST_OK, 0, 0, "FOO.C", "foo.c", 1)},
        {{"--absolute-names", "foo"}, want(ST_OK, 0, 0, "FOO.C", "foo.c", 1)},
        {{"-yP", "foo"}, want(ST_OK, 0, 1, "FOO.C", "foo.c", 1)},
        {{"-pYpy", "foo"}, want(ST_OK, 0, 1, "FOO.C", "foo.c", 1)},
        // "--" ends the options; every later argument is a name.
        {{"--", "-y"}, want(ST_OK, 0, 0, "-Y.C", "-y.c")},
        {{"-y", "--", "--"}, want(ST_OK, 0, 1, "--.C", "--.c")},
        {{"--", "--help"}, want(ST_OK, 0, 0, "--HELP.C", "--help.c")},
        {{"--", "-h"}, want(ST_OK, 0, 0, "-H.C", "-h.c")},
        {{"--", "/Y"}, want(ST_OK, 0, 0, "/Y.C", "/Y.c")},
        {{"--", "/H", "foo"}, want(ST_SYNTAX, 0, 0, "/H", "/H", 0, none, SYNTAX_EXTRA_NAME, "foo")},
        // The answering options act alone, before "--" only; the first decides.
        {{"-h"}, want(ST_OK, 0, 0, "", "", 0, LONG_HELP)},
        {{"foo", "/X", "-H"}, want(ST_OK, 0, 0, "", "", 0, LONG_HELP)},
        {{"--version", "-h"}, want(ST_OK, 0, 0, "", "", 0, LONG_VERSION)},
        {{"-h", "--version"}, want(ST_OK, 0, 0, "", "", 0, LONG_HELP)},
        {{"foo", "--", "--version"}, want(ST_SYNTAX, 0, 0, "FOO", "foo", 0, none, SYNTAX_EXTRA_NAME, "--version")},
        // H always ends in status 1 with the usage text; the flag stays set.
        {{"/H"}, want(ST_SYNTAX, 1, 0, "", "")},
        {{"/h", "foo"}, want(ST_SYNTAX, 1, 0, "FOO", "foo")},
        {{"/H/Y", "foo"}, want(ST_SYNTAX, 1, 1, "FOO", "foo")},
        {{"/hy", "foo"}, want(ST_SYNTAX, 1, 1, "FOO", "foo")},
        {{"/YH", "foo"}, want(ST_SYNTAX, 1, 1, "FOO", "foo")},
        {{"/H", "/Y", "foo"}, want(ST_SYNTAX, 1, 1, "FOO", "foo")},
        {{"/HH", "foo"}, want(ST_SYNTAX, 1, 0, "FOO", "foo")},
        {{"/H", "-y", "--", "foo"}, want(ST_SYNTAX, 1, 1, "FOO", "foo")},
        // No name and no error: the usage text alone.
        {{}, want(ST_SYNTAX, 0, 0, "", "")},
        {{"/Y"}, want(ST_SYNTAX, 0, 1, "", "")},
        {{"-y", "--"}, want(ST_SYNTAX, 0, 1, "", "")},
        // Syntax errors clear H, so the usage text goes to standard error,
        // after the reason and the argument as typed.
        {{"/", "foo"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "/")},
        {{"//H", "foo"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "//H")},
        {{"/H/", "foo"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "/H/")},
        {{"/H//Y", "foo"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "/H//Y")},
        {{"/x", "foo"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "/x")},
        {{"/HX", "foo"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "/HX")},
        {{"/H-", "foo"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "/H-")},
        {{"/YX", "foo"}, want(ST_SYNTAX, 0, 1, "", "", 0, none, SYNTAX_OPTION, "/YX")},
        {{"foo", "/X", "/H"}, want(ST_SYNTAX, 0, 0, "FOO", "foo", 0, none, SYNTAX_OPTION, "/X")},
        {{"-x", "foo"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "-x")},
        {{"-yh", "foo"}, want(ST_SYNTAX, 0, 1, "", "", 0, none, SYNTAX_OPTION, "-yh")},
        {{"-V"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "-V")},
        {{"--frob", "/H"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "--frob")},
        {{"--HELP"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "--HELP")},
        {{"--help=x"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "--help=x")},
        {{"--Yes"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "--Yes")},
        {{"---"}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_OPTION, "---")},
        {{"foo.c", "bar.c"}, want(ST_SYNTAX, 0, 0, "FOO.C", "foo.c", 0, none, SYNTAX_EXTRA_NAME, "bar.c")},
        {{"foo.c", "bar.c", "/H"}, want(ST_SYNTAX, 0, 0, "FOO.C", "foo.c", 0, none, SYNTAX_EXTRA_NAME, "bar.c")},
        {{"/H", "foo.c", "-"}, want(ST_SYNTAX, 0, 0, "FOO.C", "foo.c", 0, none, SYNTAX_EXTRA_NAME, "-")},
        // An empty argument names no file, not even the hidden ".c".
        {{""}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_EMPTY_NAME, "")},
        {{"foo", ""}, want(ST_SYNTAX, 0, 0, "FOO", "foo", 0, none, SYNTAX_EMPTY_NAME, "")},
        {{"--", ""}, want(ST_SYNTAX, 0, 0, "", "", 0, none, SYNTAX_EMPTY_NAME, "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.args));
        Parsed got = parse(c.args);
        EXPECT_EQ(got.status, c.want.status);
        EXPECT_EQ(got.help, c.want.help);
        EXPECT_EQ(got.yes, c.want.yes);
        EXPECT_EQ(got.absolute, c.want.absolute);
        EXPECT_EQ(got.long_option, c.want.long_option);
        EXPECT_EQ(got.reason, c.want.reason);
        EXPECT_EQ(got.reason_arg, c.want.reason_arg);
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

// A refused command line says why on one line before the usage text, with
// the argument as typed; with no name and nothing else wrong the usage text
// comes alone.
TEST(CommandLine, ReasonThenUsageOnStandardError)
{
    struct Case {
        std::vector<std::string> args;
        std::string reason; // the first line, without its CR LF; "" for none
    };
    const std::string long_option = "/" + std::string(ARG_ROOM + 100, 'x');
    const Case cases[] = {
        {{}, ""},
        {{"/Y"}, ""},
        {{"-y", "--"}, ""},
        {{"hello", "/x"}, "DELVEX - Invalid option: /x"},
        {{"/"}, "DELVEX - Invalid option: /"},
        {{"//H", "foo"}, "DELVEX - Invalid option: //H"},
        {{"/H/", "foo"}, "DELVEX - Invalid option: /H/"},
        {{"/H//Y", "foo"}, "DELVEX - Invalid option: /H//Y"},
        {{"/hx", "foo"}, "DELVEX - Invalid option: /hx"},
        {{"/X", "/H"}, "DELVEX - Invalid option: /X"},
        {{"hello", "-x"}, "DELVEX - Invalid option: -x"},
        {{"--frob", "hello"}, "DELVEX - Invalid option: --frob"},
        {{"-yH", "hello"}, "DELVEX - Invalid option: -yH"},
        {{"--YES", "hello"}, "DELVEX - Invalid option: --YES"},
        {{"-\x1b[31m"}, "DELVEX - Invalid option: -\x1b[31m"},
        // Only what the parser looked at is repeated.
        {{long_option}, "DELVEX - Invalid option: " + long_option.substr(0, ARG_ROOM - 1)},
        {{"hello", "noname"}, "DELVEX - Extra file name: noname"},
        {{"/H", "foo.c", "bar.c"}, "DELVEX - Extra file name: bar.c"},
        {{"foo", "--", "-y"}, "DELVEX - Extra file name: -y"},
        {{""}, "DELVEX - Empty file name"},
        {{"/Y", "hello", ""}, "DELVEX - Empty file name"},
        {{"--", ""}, "DELVEX - Empty file name"},
    };
    TempDir dir;
    dir.write(".c", "[ PROJECT FILE: hidden.prj\nx\n]\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.args).substr(0, 80));
        RunResult r = run_delvex(c.args, dir.path());
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, (c.reason.empty() ? "" : c.reason + "\r\n") + crlf_lines(kUsage));
    }
    EXPECT_FALSE(dir.exists("hidden.prj")) << "an empty argument read the hidden file .c";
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

// --help (also -h and -H) and --version act wherever they stand before "--"
// and whatever else is given, the first of them deciding; no file is
// opened. --help adds the Linux spellings to the usage text, which /H
// prints alone.
TEST(CommandLine, LongOptions)
{
    const std::string version = "DELVEX v1.2\r\n";
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"--help"}, help_text()},
        {{"-h"}, help_text()},
        {{"-H"}, help_text()},
        {{"--version"}, version},
        {{"foo", "/Y", "--help"}, help_text()},
        {{"/X", "--version"}, version},
        {{"foo", "bar", "-h", "/H"}, help_text()},
        {{"", "-H"}, help_text()},
        {{"--version", "--help"}, version},
        {{"/H", "-h", "--version"}, help_text()},
        {{"-h", "--", "--version"}, help_text()},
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
}

// After "--" every argument is a name, also one that looks like an option of
// either style; before it, options work as usual.
TEST(CommandLine, DoubleDashEndsTheOptions)
{
    struct Case {
        std::vector<std::string> args;
        std::string file; // the input read
        std::string shown;
    };
    const Case cases[] = {
        {{"--", "-h"}, "-h.c", "-H.C"},
        {{"--", "--help"}, "--help.c", "--HELP.C"},
        {{"--", "--version"}, "--version.c", "--VERSION.C"},
        {{"--", "--"}, "--.c", "--.C"},
        {{"--", "-y"}, "-y.c", "-Y.C"},
        {{"-"}, "-.c", "-.C"},
        {{"--", "-"}, "-.c", "-.C"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.args));
        dir.write(c.file, "[ PROJECT FILE: out.prj\n  " + c.file + "\n]\n");
        dir.write("out.prj", "old\r\n");
        RunResult r = run_delvex(c.args, dir.path(), "n");
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, announce(c.shown, "out.prj") + "Destination file exists. Overwrite? [Y/N]: N\r\n")
            << "a name after -- is no option, and -y there answers nothing";
        EXPECT_EQ(dir.read("out.prj"), "old\r\n");
    }
    RunResult yes = run_delvex({"-y", "--", "-y"}, dir.path());
    EXPECT_EQ(yes.exit_code, 0);
    EXPECT_EQ(yes.err, announce("-Y.C", "out.prj"));
    EXPECT_EQ(dir.read("out.prj"), "-y.c\r\n");
    // A DOS option after "--" is a name too, and no such file is there.
    RunResult slash = run_delvex({"--", "/Y"}, dir.path());
    EXPECT_EQ(slash.exit_code, 2);
    EXPECT_EQ(slash.err, "DELVEX - File not found: /Y.C\r\n");
}

// Each Linux spelling does what its DOS twin does: the same status, the same
// messages, the same files. The input lies one level down and names a
// destination above it, outside the directory the run starts in.
TEST(CommandLine, LinuxSpellingsDoWhatTheirDosTwinsDo)
{
    struct Case {
        std::vector<std::string> dos;
        std::vector<std::vector<std::string>> linux_forms;
        bool overwrites; // Y and P given: no question, the new block written
    };
    const Case cases[] = {
        {{"/Y", "foo"}, {{"-y", "foo"}, {"foo", "-Y"}, {"--yes", "foo"}}, false},
        {{"/P", "foo"}, {{"-P", "foo"}, {"foo", "-p"}, {"--absolute-names", "foo"}}, false},
        {{"/YP", "foo"},
         {{"-yP", "foo"}, {"foo", "-Py"}, {"-y", "-p", "foo"}, {"--yes", "--absolute-names", "foo"}, {"/y", "-P", "foo"}},
         true},
        {{"/P/Y", "foo"}, {{"-pY", "foo"}}, true},
    };
    TempDir dir;
    const std::string sub = dir.file("sub");
    ASSERT_TRUE(make_dir(sub));
    TempDir::write_path(sub + "/foo.c", "[ PROJECT FILE: ../out.prj\n  new\n]\n");
    auto outcome = [&](const std::vector<std::string>& args) {
        dir.write("out.prj", "old\r\n");
        RunResult r = run_delvex(args, sub, "n");
        std::string files;
        for (const std::string& name : TempDir::list(sub))
            files += "[sub/" + name + "]";
        for (const std::string& name : dir.entries())
            files += "[" + name + "]";
        return std::to_string(r.exit_code) + "|" + r.out + "|" + r.err + "|" + dir.read("out.prj") + "|" + files;
    };
    for (const Case& c : cases) {
        const std::string want = outcome(c.dos);
        if (c.overwrites) {
            EXPECT_EQ(want, "0||" + announce("FOO.C", "../out.prj") + "|new\r\n|[sub/foo.c][out.prj][sub]")
                << join(c.dos);
        }
        for (const auto& args : c.linux_forms) {
            SCOPED_TRACE(join(c.dos) + " against " + join(args));
            EXPECT_EQ(outcome(args), want);
        }
    }
}

// An answer that cannot be written is no answer: status 5 and a report on
// standard error, where /H keeps its status 1. A standard output closed
// when the program starts takes nothing, like a full one.
TEST(CommandLine, AnswersIntoAFullOrClosedStandardOutput)
{
    if (!have_posix_tools())
        GTEST_SKIP() << "no shell and /dev/full here to give the program a full or closed standard output";
    struct Case {
        const char* option;
        int status;
    };
    const Case cases[] = {{"--help", 5}, {"-h", 5}, {"--version", 5}, {"/H", 1}};
    TempDir dir;
    for (const char* redirect : {">/dev/full", ">&-"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.option) + " " + redirect);
            const std::string script = std::string("exec \"$0\" \"$1\" ") + redirect;
            RunResult r = run_program("/bin/sh", {"-c", script, delvex_path(), c.option}, dir.path());
            EXPECT_EQ(r.exit_code, c.status);
            EXPECT_EQ(r.err, "DELVEX - Write error: standard output\r\n");
        }
    }
    // With every standard stream closed a run still does its work: the block
    // alone goes into the destination, and a closed standard input answers N.
    dir.write("foo.c", "[ PROJECT FILE: out.prj\n  new\n]\n");
    for (const char* yes : {"-y", "/Y"}) {
        SCOPED_TRACE(yes);
        dir.write("out.prj", "old\r\n");
        RunResult r = run_program("/bin/sh", {"-c", "exec \"$0\" foo \"$1\" <&- >&- 2>&-", delvex_path(), yes},
                                  dir.path());
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(dir.read("out.prj"), "new\r\n");
    }
    dir.write("out.prj", "old\r\n");
    RunResult asked = run_program("/bin/sh", {"-c", "exec \"$0\" foo <&- >&- 2>&-", delvex_path()}, dir.path());
    EXPECT_EQ(asked.exit_code, 0);
    EXPECT_EQ(dir.read("out.prj"), "old\r\n");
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
        const std::string& option = bad[0] == abs ? bad[1] : bad[0];
        EXPECT_EQ(r.err, "DELVEX - Invalid option: " + option + "\r\n" + crlf_lines(kUsage));
    }
    RunResult missing = run_delvex({dir.file("nothere")}, dir.path());
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_EQ(missing.err, "DELVEX - File not found: " + upper(dir.file("nothere.c")) + "\r\n");
}

} // namespace
