// Block extraction end to end: the built program on small fixtures, checked
// byte for byte on standard output, standard error, the destination and the
// input. What fails is in test_extract_failures.cpp.
#include "testutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace {

const char kAsk[] = "Destination file exists. Overwrite? [Y/N]: ";

struct Copy {
    const char* what;
    std::string input;       // written as foo.c
    std::string dest;        // the name the destination must have
    std::string want;        // its exact bytes
};

// Every case runs `delvex foo` on foo.c and expects exit 0, the announcement
// alone on standard error, and the input left as it was.
TEST(Extract, CopiesTheBlock)
{
    const std::string x254(254, 'x');
    const Copy cases[] = {
        {"leading white space goes, trailing blanks and blank lines as stated",
         "int x;\n[ PROJECT FILE: out.prj\n  a.c\n\tb.c  \n\n \t \n\v\fc.c\n]\nafter\n", "out.prj",
         "a.c\r\nb.c  \r\nc.c\r\n"},
        {"CR LF input gives the same destination",
         "[ PROJECT FILE: out.prj\r\n  a.c\r\n\r\n  b.c\r\n]\r\n", "out.prj", "a.c\r\nb.c\r\n"},
        {"trigger in lower case, name kept as written",
         "[ project file: Out.Txt\nx\n]\n", "Out.Txt", "x\r\n"},
        {"near misses are passed over",
         "[PROJECT FILE: no1\n[  PROJECT FILE: no2\n [ PROJECT FILE: no3\n[ PROJECT FILES: no4\n"
         "[ PROJECT FILE: yes\nx\n]\n",
         "yes", "x\r\n"},
        {"name right after the colon", "[ PROJECT FILE:name.prj\nx\n]\n", "name.prj", "x\r\n"},
        {"tab before the name", "[ PROJECT FILE:\tname.prj\nx\n]\n", "name.prj", "x\r\n"},
        {"only the first word names the file", "[ PROJECT FILE: a.prj b.prj\nx\n]\n", "a.prj", "x\r\n"},
        {"no name: input base name and .PRJ", "[ PROJECT FILE:\nx\n]\n", "FOO.PRJ", "x\r\n"},
        {"white space only: default name", "[ PROJECT FILE: \t \nx\n]\n", "FOO.PRJ", "x\r\n"},
        {"a name of 100 characters is never cut",
         "[ PROJECT FILE: " + std::string(100, 'n') + "\nx\n]\n", std::string(100, 'n'), "x\r\n"},
        {"a name without extension is used as is", "[ PROJECT FILE: MAKEFILE\nx\n]\n", "MAKEFILE", "x\r\n"},
        {"only the first trigger counts",
         "[ PROJECT FILE: one\n  [ PROJECT FILE: two\n[ PROJECT FILE: three\n]\n", "one",
         "[ PROJECT FILE: two\r\n[ PROJECT FILE: three\r\n"},
        {"an indented bracket does not close; ]x does",
         "[ PROJECT FILE: out\n  ]\na\n]x\nb\n", "out", "]\r\na\r\n"},
        {"a brace does not close", "[ PROJECT FILE: out\n}\n]\n", "out", "}\r\n"},
        {"empty block", "[ PROJECT FILE: out\n]\nx\n", "out", ""},
        {"trigger as the last line", "[ PROJECT FILE: out", "out", ""},
        {"no closing line: copy to the end", "[ PROJECT FILE: out\na\n  b", "out", "a\r\nb"},
        {"a Ctrl+Z ends the input", "[ PROJECT FILE: out\na\nb\x1a" "c\n]\n", "out", "a\r\nb"},
        {"a NUL ends what is written of a line", std::string("[ PROJECT FILE: out\nab\0cd\nef\n]\n", 30),
         "out", "abef\r\n"},
        {"254 characters: the line end is lost", "[ PROJECT FILE: out\n" + x254 + "\nnext\n]\n", "out",
         x254 + "next\r\n"},
        {"later pieces of a long line are trimmed", "[ PROJECT FILE: out\n" + x254 + "   y\n]\n", "out",
         x254 + "y\r\n"},
        {"a later piece starting with ] closes", "[ PROJECT FILE: out\n" + x254 + "]z\nmore\n", "out", x254},
        {"the rest of a long trigger line is the first block line",
         "[ PROJECT FILE: out" + std::string(235, ' ') + "  tail\nx\n]\n", "out", "tail\r\nx\r\n"},
        {"high bytes are copied unchanged", "[ PROJECT FILE: out\n\xa0\xe9t\xff\n]\n", "out",
         "\xa0\xe9t\xff\r\n"},
        {"control bytes in a name: the file and a pipe get them as written",
         "[ PROJECT FILE: a\x1b[1mb\x07\x7f\nx\n]\n", "a\x1b[1mb\x07\x7f", "x\r\n"},
    };
    for (const Copy& c : cases) {
        SCOPED_TRACE(c.what);
        bool control_bytes = false;
        for (unsigned char b : c.dest)
            control_bytes = control_bytes || b < 0x20 || b == 0x7F;
        if (control_bytes && !names_take_control_bytes())
            continue; // no such name can exist on this system
        TempDir dir;
        dir.write("foo.c", c.input);
        RunResult r = run_delvex({"foo"}, dir.path());
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, announce("FOO.C", c.dest));
        ASSERT_TRUE(dir.exists(c.dest));
        EXPECT_EQ(dir.read(c.dest), c.want);
        EXPECT_EQ(dir.read("foo.c"), c.input);
    }
}

TEST(Extract, NoTriggerLineWritesNothing)
{
    TempDir dir;
    dir.write("foo.c", "int main(void) { return 0; }\n[PROJECT FILE: x\n");
    RunResult r = run_delvex({"foo.c"}, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(dir.exists("x"));
}

// Names with directory parts: the default extension and the default
// destination come from the last component only, and the default
// destination lies beside the input. A name from the trigger line is taken
// from the current directory, as written.
TEST(Extract, NamesWithDirectoryParts)
{
    struct Case {
        const char* what;
        std::string arg;      // run in top/work
        std::string file;     // where the input lies, under top
        std::string trigger;  // the name on the trigger line
        std::string in_name, out_name;
        std::string written;  // where the destination must appear, under top
    };
    const Case cases[] = {
        {"a dotted directory", "sub.dir\\foo.c", "work/sub.dir/foo.c", "", "SUB.DIR\\FOO.C",
         "SUB.DIR\\FOO.PRJ", "work/sub.dir/FOO.PRJ"},
        {"a dotted directory, default extension", "sub.dir/foo", "work/sub.dir/foo.c", "",
         "SUB.DIR/FOO.C", "SUB.DIR/FOO.PRJ", "work/sub.dir/FOO.PRJ"},
        {"up a level, default extension", "..\\src\\noname", "src/noname.c", "", "..\\SRC\\NONAME.C",
         "..\\SRC\\NONAME.PRJ", "src/NONAME.PRJ"},
        {"up a level, as a Linux path", "../src/noname.c", "src/noname.c", "", "../SRC/NONAME.C",
         "../SRC/NONAME.PRJ", "src/NONAME.PRJ"},
        {"the base ends at the first full stop of the last component", "foo.tar.c", "work/foo.tar.c", "",
         "FOO.TAR.C", "FOO.PRJ", "work/FOO.PRJ"},
        {"a trigger-line name is taken from the current directory", "..\\src\\noname", "src/noname.c",
         "out.prj", "..\\SRC\\NONAME.C", "out.prj", "work/out.prj"},
        {"a trigger-line name into a subdirectory", "foo", "work/foo.c", "sub.dir\\out.prj", "FOO.C",
         "sub.dir\\out.prj", "work/sub.dir/out.prj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir top;
        for (const char* d : {"work", "work/sub.dir", "src"})
            ASSERT_TRUE(make_dir(top.file(d)));
        const std::string input = "[ PROJECT FILE: " + c.trigger + "\n  x\n]\n";
        top.write(c.file, input);
        RunResult r = run_delvex({c.arg}, top.file("work"));
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, announce(c.in_name, c.out_name));
        EXPECT_EQ(top.read(c.written), "x\r\n");
        EXPECT_EQ(top.read(c.file), input);
    }
}

// With names that differ only in case, the name as typed is the file read,
// in every component; the DOS spelling (upper case) comes next, then any
// case. The default destination follows the directory the input came from.
TEST(Extract, NamesInBothCases)
{
    struct Case {
        std::string arg;
        std::string read;      // which input was read (its trigger names this)
        std::string out_name;  // as announced
        std::string written;   // where the destination appears
    };
    const Case cases[] = {
        {"foo.c", "foo.c", "foo.out", "foo.out"},
        {"FOO.C", "FOO.C", "FOO.out", "FOO.out"},
        {"foo", "foo.c", "foo.out", "foo.out"},
        {"FOO", "FOO.C", "FOO.out", "FOO.out"},
        {"Foo.c", "FOO.C", "FOO.out", "FOO.out"},    // upper case before any case
        {"fOO.C", "FOO.C", "FOO.out", "FOO.out"},
        {"Bar", "bar.c", "bar.out", "bar.out"},      // only in another case
        {"src/x", "src/x.c", "SRC/X.PRJ", "src/X.PRJ"},
        {"SRC/x", "SRC/x.c", "SRC/X.PRJ", "SRC/X.PRJ"},
        {"Src\\x", "SRC/x.c", "SRC\\X.PRJ", "SRC/X.PRJ"},
    };
    if (!names_are_case_sensitive())
        GTEST_SKIP() << "foo.c and FOO.C cannot stand side by side where names ignore case";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        TempDir dir;
        ASSERT_TRUE(make_dir(dir.file("src")));
        ASSERT_TRUE(make_dir(dir.file("SRC")));
        for (const std::string f : {"foo.c", "FOO.C", "bar.c"}) {
            const std::string out = f.substr(0, f.find('.')) + ".out";
            dir.write(f, "[ PROJECT FILE: " + out + "\n" + f + "\n]\n");
        }
        for (const std::string f : {"src/x.c", "SRC/x.c"})
            dir.write(f, "[ PROJECT FILE:\n" + f + "\n]\n");
        RunResult r = run_delvex({c.arg}, dir.path());
        EXPECT_EQ(r.exit_code, 0);
        std::string shown = upper(c.arg);
        if (shown.find('.') == std::string::npos)
            shown += ".C";
        EXPECT_EQ(r.err, announce(shown, c.out_name));
        EXPECT_EQ(dir.read(c.written), c.read + "\r\n");
    }
}

// A path longer than a DOS name (here 200 characters) is read, and the
// default destination written, whole. Cut to 79 characters it would name
// another file, which lies in wait.
TEST(Extract, LongPathIsNeverCut)
{
    TempDir dir;
    const std::string a(60, 'a'), b(60, 'b'), c(71, 'c');
    const std::string rel = a + "/" + b + "/" + c + "/main.c";
    ASSERT_EQ(rel.size(), 200u);
    ASSERT_TRUE(make_dir(dir.file(a)));
    ASSERT_TRUE(make_dir(dir.file(a + "/" + b)));
    ASSERT_TRUE(make_dir(dir.file(a + "/" + b + "/" + c)));
    dir.write(rel, "[ PROJECT FILE:\nright\n]\n");
    dir.write(rel.substr(0, 79) + ".c", "[ PROJECT FILE: wrong.prj\nwrong\n]\n");
    RunResult r = run_delvex({rel}, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    const std::string shown = upper(rel);
    const std::string dest = shown.substr(0, shown.size() - 2) + ".PRJ";
    EXPECT_EQ(r.err, announce(shown, dest));
    EXPECT_EQ(dir.read(a + "/" + b + "/" + c + "/MAIN.PRJ"), "right\r\n");
    EXPECT_FALSE(dir.exists("wrong.prj"));
}

// A trigger-line name is never cut into the name of another file: one of
// 100 bytes is not the file of its first 79, which lies in wait.
TEST(Extract, LongTriggerNameIsNeverCut)
{
    TempDir dir;
    const std::string name(100, 'n');
    dir.write(name.substr(0, 79), "keep\n");
    dir.write("foo.c", "[ PROJECT FILE: " + name + "\nx\n]\n");
    RunResult r = run_delvex({"foo", "/Y"}, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, announce("FOO.C", name));
    EXPECT_EQ(dir.read(name), "x\r\n");
    EXPECT_EQ(dir.read(name.substr(0, 79)), "keep\n");
}

// The trigger line is read in pieces of 254 characters, but a name is read
// whole across them, up to the longest path the system opens (4095 bytes on
// Linux; the ANSI names of Windows stop at 259); what follows it on its line
// is the block's first line, as the rest of a long trigger line always is.
// A longer name is refused, shown by the part that fits and "...".
TEST(Extract, TriggerNamesLongerThanALinePiece)
{
    const std::size_t longest = PATH_MAX - 1;
    const std::string trigger = "[ PROJECT FILE: ";
    TempDir dir;
    const std::string a(200, 'a'), b(200, 'b'), c(100, 'c');
    ASSERT_TRUE(make_dir(dir.file(a)));

    const std::string too_long = a + "/" + std::string(longest - a.size(), 'z');
    dir.write("foo.c", trigger + too_long + "\nx\n]\n");
    RunResult r = run_delvex({"foo"}, dir.path());
    const std::string shown = too_long.substr(0, longest) + "...";
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, announce("FOO.C", shown) + "DELVEX - File creation error: " + shown + "\r\n");
    EXPECT_TRUE(TempDir::list(dir.file(a)).empty());

    const std::string deep = a + "/" + b + "/" + c;
    if (dir.path().size() + 1 + deep.size() > longest)
        GTEST_SKIP() << "no name of " << deep.size() << " bytes in a directory here can be opened";
    ASSERT_TRUE(make_dir(dir.file(a + "/" + b)));
    struct Case {
        const char* what;
        std::string line; // the trigger line, its LF included
        std::string dest;
        std::string want;
    };
    const std::string edge(254 - trigger.size(), 'e');
    const Case cases[] = {
        {"a name over three pieces", trigger + deep + "\n", deep, "x\r\n"},
        {"text after it is the first block line", trigger + deep + "   tail  \n", deep, "tail  \r\nx\r\n"},
        {"a name that ends with the first piece", trigger + edge + "   more\n", edge, "more\r\nx\r\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        dir.write("foo.c", k.line + "x\n]\n");
        r = run_delvex({"foo", "/Y"}, dir.path());
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, announce("FOO.C", k.dest));
        EXPECT_EQ(dir.read(k.dest), k.want);
    }
}

// When standard input is the input itself, its bytes are the file's, not
// the user's: the question gets the answer of an exhausted input, N, and the
// Y in the file is never taken for a key. Another file as standard input
// still answers.
TEST(Extract, StandardInputThatIsTheInputNeverAnswers)
{
    struct Case {
        const char* what;
        std::string input;     // the name given
        std::string stdin_path; // relative to the directory; "" for the pipe
        std::string pipe_bytes;
        bool overwritten;
    };
    const std::string data = "[ PROJECT FILE: out.prj\nY\n]\n";
    const Case cases[] = {
        {"the input file itself", "foo.c", "foo.c", "", false},
        {"the input by a hard link", "foo.c", "twin.c", "", false},
        {"another file answers", "foo.c", "keys.txt", "", true},
        {"an input naming standard input, data through the pipe", "stdin.c", "", data, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("foo.c", data);
        dir.write("keys.txt", "y");
        dir.write("out.prj", "old\r\n");
        ASSERT_TRUE(make_hard_link(dir.file("foo.c"), dir.file("twin.c")));
        if (c.stdin_path.empty() && !make_symlink("/dev/stdin", dir.file("stdin.c")))
            continue; // no /dev/stdin to name here
        RunResult r = run_program_reading(delvex_path(), {c.input}, dir.path(), c.pipe_bytes,
                                          c.stdin_path.empty() ? "" : dir.file(c.stdin_path));
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, announce(upper(c.input), "out.prj") + kAsk + (c.overwritten ? "Y" : "N") + "\r\n");
        EXPECT_EQ(dir.read("out.prj"), c.overwritten ? "Y\r\n" : "old\r\n");
    }
}

// A full name reaches the file wherever the program runs. On Windows that is
// a name with a drive letter and backslashes.
TEST(Extract, InputByItsFullName)
{
    TempDir dir, elsewhere;
    dir.write("foo.c", "[ PROJECT FILE: out.prj\nx\n]\n");
    std::string full = dir.file("foo.c");
    // A POSIX absolute path as it is (its first directory exists at the
    // root, so it is no option); a Windows name with backslashes.
    if (full[0] != '/') {
        for (char& c : full)
            c = c == '/' ? '\\' : c;
    }
    RunResult r = run_delvex({full}, elsewhere.path());
    EXPECT_EQ(r.exit_code, 0);
    std::string shown = full;
    for (char& c : shown)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    EXPECT_EQ(r.err, announce(shown, "out.prj"));
    EXPECT_EQ(elsewhere.read("out.prj"), "x\r\n") << "the destination is made where the program runs";
}

struct Ask {
    const char* what;
    std::vector<std::string> args;
    std::string keys;   // standard input
    bool asked;
    char answer;        // echoed letter, when asked
    bool overwritten;
};

TEST(Extract, OverwriteQuestion)
{
    const Ask cases[] = {
        {"y answers yes", {"foo"}, "y", true, 'Y', true},
        {"N answers no", {"foo"}, "N", true, 'N', false},
        {"other keys are ignored", {"foo"}, "x\r\x1b" "q1n", true, 'N', false},
        {"Ctrl+C from a pipe is an ordinary key", {"foo"}, "\x03y", true, 'Y', true},
        {"an extended key never answers", {"foo"}, std::string("\0H\0yY", 5), true, 'Y', true},
        {"a scan code is not a letter", {"foo"}, std::string("\0yn", 3), true, 'N', false},
        {"end of input answers no", {"foo"}, "", true, 'N', false},
        {"end of input after other keys", {"foo"}, "abc", true, 'N', false},
        {"/Y does not ask", {"foo", "/Y"}, "n", false, 0, true},
        {"/y before the name", {"/y", "foo"}, "", false, 0, true},
    };
    for (const Ask& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string input = "[ PROJECT FILE: out.prj\n  new\n]\n";
        dir.write("foo.c", input);
        dir.write("out.prj", "old\r\n");
        RunResult r = run_delvex(c.args, dir.path(), c.keys, 10);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, "");
        std::string want = announce("FOO.C", "out.prj");
        if (c.asked)
            want += std::string(kAsk) + c.answer + "\r\n";
        EXPECT_EQ(r.err, want);
        EXPECT_EQ(dir.read("out.prj"), c.overwritten ? "new\r\n" : "old\r\n");
        EXPECT_EQ(dir.read("foo.c"), input);
    }
}

// Names are matched the DOS way, so an existing destination in other case is
// the same file and the question is asked.
TEST(Extract, ExistingDestinationInOtherCaseIsAskedFor)
{
    TempDir dir;
    dir.write("hello.c", "[ PROJECT FILE: HELLO.PRJ\nx\n]\n");
    dir.write("hello.prj", "old");
    RunResult r = run_delvex({"hello"}, dir.path(), "y");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, announce("HELLO.C", "HELLO.PRJ") + kAsk + "Y\r\n");
    EXPECT_EQ(dir.read("hello.prj"), "x\r\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"hello.c", "hello.prj"}));
}

TEST(Extract, ShippedExamples)
{
    struct Case {
        const char* file;
        std::vector<std::string> args;
        const char* dest;
        std::string want;
    };
    const Case cases[] = {
        {"hello.c", {"hello", "/Y"}, "hello.prj",
         "; hello: one source file, no libraries\r\nhello.c\r\n; compiler options\r\n/O2 /W3   \r\n"
         "/Fe hello.exe\r\n"},
        {"noname.c", {"NONAME.C"}, "NONAME.PRJ", "noname.c\r\n/Ox /W3\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        dir.write(c.file, TempDir::slurp(std::string(DELVEX_EXAMPLES) + "/" + c.file));
        RunResult r = run_delvex(c.args, dir.path());
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(dir.read(c.dest), c.want);
    }
}

} // namespace
