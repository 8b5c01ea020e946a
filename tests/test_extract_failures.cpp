// Block extraction that fails, end to end: the built program's exit code and
// report for each destination it cannot create or write and each input it
// cannot read, with the input never touched.
#include "testutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Failure {
    const char* what;
    std::string dest;                // the trigger line's name
    std::vector<std::string> args;
    int code;
    std::string report;              // after the announcement
    std::string block = "\nline\n]\n";
};

// Runs `delvex` with the case's arguments in top/work, where foo.c holds the
// trigger line and block, and checks the exit code, the reports and that the
// input is untouched. prepare makes the case's fixture in the work directory.
template <class Prepare>
void check_failure(const Failure& c, Prepare prepare)
{
    SCOPED_TRACE(c.what);
    TempDir top;
    ASSERT_TRUE(make_dir(top.file("work")));
    const std::string dir = top.file("work");
    const std::string input = "[ PROJECT FILE: " + c.dest + c.block;
    top.write("work/foo.c", input);
    prepare(dir);
    RunResult r = run_delvex(c.args, dir);
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, announce("FOO.C", c.dest) + c.report);
    EXPECT_EQ(top.read("work/foo.c"), input) << "the input is never touched";
}

TEST(Extract, FailuresAndTheirReports)
{
    const Failure cases[] = {
        {"destination is a directory", "adir", {"foo"}, 3, "DELVEX - File creation error: adir\r\n"},
        {"destination directory does not exist", "nodir/x", {"foo"}, 3,
         "DELVEX - File creation error: nodir/x\r\n"},
        {"destination is the input itself", "foo.c", {"foo", "/Y"}, 3,
         "DELVEX - File creation error: foo.c\r\n"},
        {"destination is the input in other case", "FOO.C", {"foo", "/Y"}, 3,
         "DELVEX - File creation error: FOO.C\r\n"},
        {"destination is a hard link to the input", "hard.prj", {"foo", "/Y"}, 3,
         "DELVEX - File creation error: hard.prj\r\n"},
        {"destination is the input by a path", "..\\work\\foo.c", {"foo", "/YP"}, 3,
         "DELVEX - File creation error: ..\\work\\foo.c\r\n"},
    };
    for (const Failure& c : cases) {
        check_failure(c, [](const std::string& dir) {
            ASSERT_TRUE(make_dir(dir + "/adir"));
            ASSERT_TRUE(make_hard_link(dir + "/foo.c", dir + "/hard.prj"));
        });
    }
}

TEST(Extract, DestinationIsASymbolicLinkToTheInput)
{
    TempDir probe;
    probe.write("a", "");
    if (!make_symlink("a", probe.file("b")))
        GTEST_SKIP() << "this system makes no symbolic links for us";
    check_failure({"symbolic link", "link.prj", {"foo", "/Y"}, 3, "DELVEX - File creation error: link.prj\r\n"},
                  [](const std::string& dir) { ASSERT_TRUE(make_symlink("foo.c", dir + "/link.prj")); });
}

TEST(Extract, DirectoryWithoutWritePermission)
{
    if (!directory_permissions_bind())
        GTEST_SKIP() << "directory permissions do not stop this process from creating files";
    check_failure({"read-only directory", "ro/x", {"foo"}, 3, "DELVEX - File creation error: ro/x\r\n"},
                  [](const std::string& dir) {
                      ASSERT_TRUE(make_dir(dir + "/ro"));
                      std::filesystem::permissions(dir + "/ro", std::filesystem::perms::owner_write,
                                                   std::filesystem::perm_options::remove);
                  });
}

TEST(Extract, WriteErrorAtEveryBlockSize)
{
    TempDir dir;
    for (const std::string& block : {std::string("\nline\n]\n"), "\n" + std::string(200000, 'z') + "\n]\n"}) {
        IoFault fault(IoFault::WRITE, dir);
        if (fault.name().empty())
            GTEST_SKIP() << "this system has no destination that refuses every write";
        // The device or pipe lies outside the current directory: /P allows it.
        Failure c{"a destination that takes no byte", fault.name(), {"foo", "/YP"}, 5,
                  "DELVEX - Write error: " + fault.name() + "\r\n", block};
        check_failure(c, [](const std::string&) {});
    }
}

// The input under any name is refused at once, before any question: a Y
// could only lead to the refusal. Nothing is emptied or created.
TEST(Extract, TheInputItselfIsRefusedBeforeAnyQuestion)
{
    struct Case {
        const char* what;
        const char* dest;
    };
    const Case cases[] = {
        {"by its name", "foo.c"},
        {"in other case", "FOO.C"},
        {"through a symbolic link", "link.prj"},
        {"through a hard link", "hard.prj"},
        {"by a path", "..\\work\\foo.c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir top;
        ASSERT_TRUE(make_dir(top.file("work")));
        const std::string dir = top.file("work");
        const std::string input = std::string("[ PROJECT FILE: ") + c.dest + "\nline\n]\n";
        top.write("work/foo.c", input);
        // Wine makes no symbolic links; the other cases still hold there.
        bool symlinks = make_symlink("foo.c", dir + "/link.prj");
        if (!symlinks && std::string(c.dest) == "link.prj")
            continue;
        ASSERT_TRUE(make_hard_link(dir + "/foo.c", dir + "/hard.prj"));
        std::vector<std::string> present = {"foo.c", "hard.prj"};
        if (symlinks)
            present.push_back("link.prj");
        RunResult r = run_delvex({"foo", "/P"}, dir, "y");
        EXPECT_EQ(r.exit_code, 3);
        EXPECT_EQ(r.err, announce("FOO.C", c.dest) + "DELVEX - File creation error: " + c.dest + "\r\n");
        EXPECT_EQ(top.read("work/foo.c"), input);
        EXPECT_EQ(top.entries(), std::vector<std::string>{"work"});
        EXPECT_EQ(TempDir::list(dir), present) << "nothing created";
    }
}

// A name from the input's data that leads out of the current directory is
// refused before anything is looked up, asked or created, in each of its
// forms; /P allows it. Where the case has a place for the file under top, it
// is also run with /YP (and its Linux spellings) and the file must appear
// there.
TEST(Extract, NamesOutsideTheCurrentDirectory)
{
    TempDir top;
    std::string absolute = top.file("out.prj");
    // The same place from the root of the current drive or file system.
    std::string rooted = absolute;
    if (rooted.size() > 1 && rooted[1] == ':')
        rooted.erase(0, 2);
    for (char& c : rooted)
        c = c == '/' ? '\\' : c;
    struct Case {
        const char* what;
        std::string dest;
        bool lands_in_top; // with /P it names top/out.prj
    };
    const Case cases[] = {
        {"absolute", absolute, true},
        {"from the root, backslashes", rooted, true},
        {"from the root of the file system", "/delvex-no-such-dir/out.prj", false},
        {"a UNC name", "\\\\delvex-no-host\\share\\out.prj", false},
        {"a drive letter", "c:out.prj", false},
        {"a drive letter and a path", "Z:\\out.prj", false},
        {"up a level", "../out.prj", true},
        {"up a level, backslash", "..\\out.prj", true},
        {"down and up twice", "sub/../../out.prj", true},
        {"down and up twice, backslashes", "sub\\..\\..\\out.prj", true},
        {"separators mixed", "sub\\../..\\out.prj", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The DOS spelling and the Linux ones of "allow it".
        const std::vector<std::string> spellings[] = {
            {"/Y"}, {"/YP"}, {"-yP"}, {"--yes", "--absolute-names"}};
        for (const std::vector<std::string>& options : spellings) {
            const bool allowed = options.size() > 1 || options[0] != "/Y";
            if (allowed && !c.lands_in_top)
                continue;
            SCOPED_TRACE(options.back());
            TempDir::write_path(top.file("out.prj"), "old\r\n");
            std::filesystem::remove_all(top.file("work"));
            ASSERT_TRUE(make_dir(top.file("work")));
            ASSERT_TRUE(make_dir(top.file("work/sub")));
            const std::string input = "[ PROJECT FILE: " + c.dest + "\nnew\n]\n";
            top.write("work/foo.c", input);
            std::vector<std::string> args{"foo"};
            args.insert(args.end(), options.begin(), options.end());
            RunResult r = run_delvex(args, top.file("work"), "y");
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(top.read("work/foo.c"), input);
            EXPECT_EQ(TempDir::list(top.file("work")), (std::vector<std::string>{"foo.c", "sub"}));
            if (!allowed) {
                EXPECT_EQ(r.exit_code, 3);
                EXPECT_EQ(r.err, announce("FOO.C", c.dest) + "DELVEX - Outside the current directory: " + c.dest +
                                     "\r\n");
                EXPECT_EQ(top.read("out.prj"), "old\r\n");
            } else {
                EXPECT_EQ(r.exit_code, 0);
                EXPECT_EQ(r.err, announce("FOO.C", c.dest));
                EXPECT_EQ(top.read("out.prj"), "new\r\n");
            }
            EXPECT_EQ(top.entries(), (std::vector<std::string>{"out.prj", "work"}));
        }
    }
}

// Names that only look like the forms above stay inside and are written.
TEST(Extract, NamesThatOnlyLookOutside)
{
    for (const std::string dest : {"..foo", "a..b", "x..", "./in.prj", ".\\sub\\in.prj", "sub/..x"}) {
        SCOPED_TRACE(dest);
        TempDir dir;
        ASSERT_TRUE(make_dir(dir.file("sub")));
        dir.write("foo.c", "[ PROJECT FILE: " + dest + "\nnew\n]\n");
        RunResult r = run_delvex({"foo"}, dir.path());
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, announce("FOO.C", dest));
        std::string written = dest;
        for (char& c : written)
            c = c == '\\' ? '/' : c;
        EXPECT_EQ(dir.read(written), "new\r\n");
    }
}

// A command-line name longer than any path the system opens (4095 bytes on
// Linux, 259 for the ANSI names of Windows) is not cut into a shorter one,
// which would read another file (here foo.c, as ./././.../foo.cx cut by one
// byte); it is not found, and the report names it whole. One byte shorter,
// it fits and is read.
TEST(Extract, CommandLineNameLongerThanAnyPath)
{
    std::string prefix;
    while (prefix.size() < PATH_MAX - 1 - std::string("foo.c").size())
        prefix += "./";
    TempDir dir;
    dir.write("foo.c", "[ PROJECT FILE: out.prj\nx\n]\n");
    RunResult r = run_delvex({prefix + "foo.cx"}, dir.path());
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "DELVEX - File not found: " + prefix + "FOO.CX\r\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"foo.c"}) << "nothing read, nothing written";
    r = run_delvex({prefix + "foo.c"}, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(dir.read("out.prj"), "x\r\n");
}

TEST(Extract, ReadErrorWhileScanning)
{
    TempDir dir;
    IoFault fault(IoFault::READ, dir);
    if (fault.name().empty())
        GTEST_SKIP() << "this system gives us no input whose reading fails";
    RunResult r = run_delvex({fault.arg()}, dir.path());
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "DELVEX - Read error: " + upper(fault.arg()) + "\r\n");
}

} // namespace
