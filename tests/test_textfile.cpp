// Text file access in process: how lines come out of the input, how the
// destination is written, and how DOS names find files.
#include "posix/dosname.h"
#include "run.h"
#include "stream.h"
#include "delvex/strlib.h"
#include "testutil.h"
#include "textfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Directories that cannot be read on demand: while opendir_errno is set,
// opendir fails with it, as it does for a directory without read permission
// (EACCES, which root never meets), a process out of descriptors (EMFILE) or
// an allocation that fails inside it (ENOMEM). This definition takes the
// place of the C library's for the whole test program.
static int opendir_errno;

extern "C" DIR* opendir(const char* name)
{
    if (opendir_errno != 0) {
        errno = opendir_errno;
        return nullptr;
    }
    using Real = DIR* (*)(const char*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "opendir"));
    return real(name);
}

namespace {

void reset_run_state()
{
    run_status = ST_OK;
    in_open = out_open = 0;
    str_clear(in_name);
    str_clear(in_path);
    str_clear(out_name);
    str_clear(out_path);
}

struct Reads {
    std::vector<std::string> lines; // as read_line delivered them, up to a NUL
    int status;
};

Reads read_all(const std::string& path)
{
    reset_run_state();
    str_ncopy(in_name, path.c_str(), NAME_ROOM - 1);
    str_ncopy(in_path, path.c_str(), NAME_ROOM - 1);
    Reads r{{}, 0};
    open_input();
    if (run_status == ST_OK) {
        while (read_line(line_buf))
            r.lines.push_back(line_buf);
        close_input();
    }
    r.status = run_status;
    return r;
}

std::string show(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += "<" + l + ">";
    return s;
}

TEST(ReadLine, TextConventions)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::string l254(254, 'x'), l300(300, 'y');
    const Case cases[] = {
        {"LF ends", "ab\ncd\n", {"ab\n", "cd\n"}},
        {"CR LF ends give the same lines", "ab\r\ncd\r\n", {"ab\n", "cd\n"}},
        {"a lone CR is dropped", "a\rb\n", {"ab\n"}},
        {"CRs anywhere are dropped", "\r\r\n\r", {"\n"}},
        {"Ctrl+Z ends the input mid-line", "ab\ncd\x1a" "ef\ngh\n", {"ab\n", "cd"}},
        {"Ctrl+Z first", "\x1a" "ab\n", {}},
        {"empty file", "", {}},
        {"last line without LF", "ab\ncd", {"ab\n", "cd"}},
        {"254 characters: the LF comes alone", l254 + "\nz\n", {l254, "\n", "z\n"}},
        {"300 characters come in two reads", l300 + "\n", {l300.substr(0, 254), l300.substr(254) + "\n"}},
        {"CRs do not count toward 254", std::string(300, '\r') + "ab\n", {"ab\n"}},
        {"high bytes pass unchanged", "\x80\xff\xe9\n", {"\x80\xff\xe9\n"}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("in.txt", c.bytes);
        Reads r = read_all(dir.file("in.txt"));
        EXPECT_EQ(r.status, ST_OK);
        EXPECT_EQ(show(r.lines), show(c.lines));
    }
}

// A NUL is delivered inside the line; every later step sees the line end there.
TEST(ReadLine, NulInsideALineIsDelivered)
{
    TempDir dir;
    dir.write("in.txt", std::string("ab\0cd\nef\n", 9));
    reset_run_state();
    str_ncopy(in_name, dir.file("in.txt").c_str(), NAME_ROOM - 1);
    str_ncopy(in_path, dir.file("in.txt").c_str(), NAME_ROOM - 1);
    open_input();
    ASSERT_EQ(run_status, ST_OK);
    ASSERT_EQ(read_line(line_buf), 1);
    EXPECT_EQ(std::string(line_buf, 6), std::string("ab\0cd\n", 6));
    ASSERT_EQ(read_line(line_buf), 1);
    EXPECT_STREQ(line_buf, "ef\n");
    EXPECT_EQ(read_line(line_buf), 0);
    close_input();
    EXPECT_EQ(in_open, 0);
}

// The copy takes lines in place from the input's buffer where it can, and
// through line_buf where it cannot; either way it must see exactly the lines
// that read_line(line_buf) gives, cut at a NUL. Random texts full of what
// forces the copy (lone CRs, NULs, Ctrl+Z, long lines, lines across a
// refill) are read both ways through buffers of several sizes.
TEST(ReadLine, TakingLinesInPlaceGivesTheSameLines)
{
    const std::string pieces[] = {"a", "bc", " ", "\t", "\n", "\r\n", "\r", std::string(1, '\0'),
                                  std::string(120, 'x'), "\n", "\r\n", "]", "\x80"};
    const std::size_t buffers[] = {7, 64, 300, 4096};
    std::uint32_t x = 2024;
    TempDir dir;
    long in_place = 0, copied = 0;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int i = 0; i < 400; ++i) {
            x = x * 1103515245u + 12345u;
            text += pieces[(x >> 16) % (sizeof pieces / sizeof pieces[0])];
        }
        if (round % 10 == 9)
            text.insert((x >> 8) % text.size(), "\x1a");
        dir.write("in.txt", text);
        for (std::size_t size : buffers) {
            SCOPED_TRACE("round " + std::to_string(round) + ", buffer " + std::to_string(size));
            Reads copy = read_all(dir.file("in.txt")); // line by line through line_buf
            reset_run_state();
            str_ncopy(in_name, dir.file("in.txt").c_str(), NAME_ROOM - 1);
            str_ncopy(in_path, dir.file("in.txt").c_str(), NAME_ROOM - 1);
            open_input();
            ASSERT_EQ(run_status, ST_OK);
            stream_set_buffer(in_file, size);
            std::vector<std::string> taken;
            LineView line;
            while (read_line_in_place(line_buf, &line)) {
                taken.push_back(std::string(line.text, line.len));
                ++(line.text == line_buf ? copied : in_place);
            }
            close_input();
            EXPECT_EQ(run_status, copy.status);
            ASSERT_EQ(show(taken), show(copy.lines));
        }
    }
    // Both ways were taken, many times.
    EXPECT_GT(in_place, 10000);
    EXPECT_GT(copied, 10000);
}

TEST(ReadLine, ReadErrorIsStatus4)
{
    TempDir dir;
    // The first bytes of a process's own memory map are never mapped.
    ASSERT_EQ(symlink("/proc/self/mem", dir.file("mem.c").c_str()), 0);
    Reads r = read_all(dir.file("mem.c"));
    EXPECT_EQ(r.lines.size(), 0u);
    EXPECT_EQ(r.status, ST_READ);
}

TEST(OpenInput, WhatCannotBeOpenedIsNotFound)
{
    TempDir dir;
    mkdir(dir.file("adir").c_str(), 0755);
    for (const std::string& name : {dir.file("missing.c"), dir.file("adir")}) {
        SCOPED_TRACE(name);
        Reads r = read_all(name);
        EXPECT_EQ(r.status, ST_NOT_FOUND);
        EXPECT_EQ(in_open, 0);
    }
}

// Any directory entry but a directory counts, whatever its permissions, and
// nothing is opened: a FIFO without a writer cannot block the test.
TEST(FileExists, EveryEntryButADirectoryExists)
{
    TempDir dir;
    dir.write("there.c", "x");
    mkdir(dir.file("adir").c_str(), 0755);
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    dir.write("secret.c", "x");
    chmod(dir.file("secret.c").c_str(), 0);
    ASSERT_EQ(symlink("missing.c", dir.file("dangling").c_str()), 0);
    ASSERT_EQ(symlink("adir", dir.file("dirlink").c_str()), 0);
    struct Case {
        const char* name;
        int want;
    };
    const Case cases[] = {
        {"there.c", 1}, {"THERE.C", 1}, // names match the DOS way
        {"missing.c", 0}, {"adir", 0}, {"dirlink", 0},
        {"fifo", 1}, {"secret.c", 1}, {"dangling", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(file_exists(dir.file(c.name).c_str()), c.want);
    }
}

void write_lines(const std::string& path, const std::vector<std::string>& lines, int* status)
{
    reset_run_state();
    str_ncopy(out_name, path.c_str(), NAME_ROOM - 1);
    str_ncopy(out_path, path.c_str(), NAME_ROOM - 1);
    open_output();
    if (run_status == ST_OK) {
        for (const auto& l : lines)
            write_line(l.data(), l.size());
        close_output();
    }
    *status = run_status;
}

TEST(WriteLine, LfBecomesCrLfAndTheOldContentIsGone)
{
    TempDir dir;
    dir.write("out.txt", "old contents that must go away\n");
    int status = -1;
    write_lines(dir.file("out.txt"), {"ab\n", "", "\n", "cd", "ef\n", "\n"}, &status);
    EXPECT_EQ(status, ST_OK);
    EXPECT_EQ(out_open, 0);
    EXPECT_EQ(dir.read("out.txt"), "ab\r\n\r\ncdef\r\n\r\n");
}

// Every line read_line can deliver comes out with its LF as CR LF, also where
// a line meets the end of the write buffer, which it fills in every way over
// a few thousand lines of every length.
TEST(WriteLine, EveryLineLengthAcrossTheBuffer)
{
    std::vector<std::string> lines;
    std::string want;
    for (int i = 0; i < 3000; ++i) {
        std::string l(i % 254, static_cast<char>('a' + i % 26));
        want += l;
        if (i % 7 != 3) {
            l += '\n';
            want += "\r\n";
        }
        lines.push_back(l);
    }
    lines.push_back("");
    lines.push_back("\n");
    want += "\r\n";
    TempDir dir;
    int status = -1;
    write_lines(dir.file("out.txt"), lines, &status);
    EXPECT_EQ(status, ST_OK);
    EXPECT_GT(want.size(), 2u * 64 * 1024);
    EXPECT_TRUE(dir.read("out.txt") == want);
}

TEST(WriteLine, BufferedDataThatCannotBeWrittenFailsAtClose)
{
    int status = -1;
    write_lines("/dev/full", {"short line\n"}, &status);
    EXPECT_EQ(status, ST_WRITE);
    EXPECT_EQ(out_open, 1) << "a failed close leaves the flag set";
}

TEST(WriteLine, AFullDiskFoundWhileWritingStopsWithStatus5)
{
    reset_run_state();
    str_ncopy(out_name, "/dev/full", NAME_ROOM - 1);
    str_ncopy(out_path, "/dev/full", NAME_ROOM - 1);
    open_output();
    ASSERT_EQ(run_status, ST_OK);
    std::string line(200, 'x');
    line += '\n';
    for (int i = 0; i < 2000 && run_status == ST_OK; ++i)
        write_line(line.data(), line.size());
    EXPECT_EQ(run_status, ST_WRITE);
    close_output();
    EXPECT_EQ(run_status, ST_WRITE);
}

TEST(OpenOutput, WhatCannotBeCreatedIsStatus3)
{
    TempDir dir;
    mkdir(dir.file("adir").c_str(), 0755);
    std::vector<std::string> names = {dir.file("adir"), dir.file("nodir/x.prj")};
    if (geteuid() != 0) {
        mkdir(dir.file("ro").c_str(), 0555);
        names.push_back(dir.file("ro/x.prj"));
    }
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        int status = -1;
        write_lines(name, {"x\n"}, &status);
        EXPECT_EQ(status, ST_CREATE);
        EXPECT_EQ(out_open, 0);
    }
}

// Names as DOS users type them: either separator, any letter case.
TEST(DosNames, ResolveAgainstTheFileSystem)
{
    TempDir dir;
    mkdir(dir.file("src").c_str(), 0755);
    mkdir(dir.file("Src").c_str(), 0755);
    dir.write("src/hello.c", "");
    dir.write("Src/Hello.c", "");
    dir.write("src/Mixed.C", "");
    dir.write("src/mixed.c", "");
    dir.write("src/MIXED.c", "");
    struct Case {
        std::string in, want;
    };
    const std::string d = dir.path();
    const Case cases[] = {
        {d + "/src/hello.c", d + "/src/hello.c"},
        {d + "\\src\\hello.c", d + "/src/hello.c"},
        {d + "/SRC/HELLO.C", d + "/Src/Hello.c"}, // first match in byte order: "Src" < "src"
        {d + "/src/HELLO.C", d + "/src/hello.c"},
        {d + "/src/mixed.c", d + "/src/mixed.c"}, // exact match preferred
        {d + "/src/MIXED.C", d + "/src/MIXED.c"}, // "MIXED.c" < "Mixed.C" < "mixed.c"
        {d + "/src/New.PRJ", d + "/src/New.PRJ"}, // new files keep the name as written
        {d + "/NOPE/x.c", d + "/NOPE/x.c"},
        {d + "//src\\\\hello.c", d + "/src/hello.c"},
        {d + "/src/../src/hello.c", d + "/src/../src/hello.c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        char out[PATH_MAX];
        ASSERT_EQ(dos_resolve_path(c.in.c_str(), out, sizeof out), 0);
        EXPECT_EQ(std::string(out), c.want);
    }
}

TEST(DosNames, RelativeNamesAndResultsThatDoNotFit)
{
    char out[16];
    EXPECT_EQ(dos_resolve_path("..\\..", out, sizeof out), 0);
    EXPECT_STREQ(out, "../..");
    EXPECT_EQ(dos_resolve_path("abcdefghijklmnopqrstuvwxyz", out, sizeof out), -1);
    EXPECT_EQ(dos_resolve_path("", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
}

// A name found only by reading its directory (any case) cannot be found
// when the directory cannot be read: that is a failure of its own, never
// "no such name", which would create a second file beside the one meant.
// A directory that is not there is the one failure that means absent.
TEST(DosNames, ADirectoryThatCannotBeReadFailsTheLookUp)
{
    TempDir dir;
    dir.write("hello.prj", "");
    const std::string in_other_case = dir.file("HeLLo.prj");
    char out[PATH_MAX];
    for (int err : {EACCES, EMFILE, ENOMEM}) {
        SCOPED_TRACE(err);
        opendir_errno = err;
        EXPECT_EQ(dos_resolve_path(in_other_case.c_str(), out, sizeof out), -1);
        EXPECT_EQ(dos_resolve_path(dir.file("hello.prj").c_str(), out, sizeof out), 0) << "found as typed";
        opendir_errno = 0;
    }
    opendir_errno = ENOENT;
    EXPECT_EQ(dos_resolve_path(in_other_case.c_str(), out, sizeof out), 0);
    EXPECT_EQ(std::string(out), in_other_case) << "not there: kept as written";
    opendir_errno = 0;
    EXPECT_EQ(dos_resolve_path(in_other_case.c_str(), out, sizeof out), 0);
    EXPECT_EQ(std::string(out), dir.file("hello.prj"));
}

// The whole run with every directory unreadable: an input or destination
// that only the any-case look-up would find gives its own status (2, 3), and
// nothing is created or changed (the look-up used to take the destination for
// absent and write HELLO.PRJ beside hello.prj); a name that needs no
// directory read still works.
TEST(DosNames, AFailedLookUpTouchesNothing)
{
    struct Case {
        const char* what;
        const char* input_name;  // as typed: the input is hello.c
        const char* trigger;     // the destination; hello.prj exists
        int status;
    };
    const Case cases[] = {
        {"the input", "Hello", "out.prj", ST_NOT_FOUND},
        {"the destination", "hello", "HELLO.PRJ", ST_CREATE},
        {"a destination found as typed needs no reading", "hello", "hello.prj", ST_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string input = std::string("[ PROJECT FILE: ") + c.trigger + "\nnew\n]\n";
        dir.write("hello.c", input);
        dir.write("hello.prj", "old\r\n");
        char prog[] = "delvex", yes[] = "/Y";
        std::string in = c.input_name;
        char* argv[] = {prog, &in[0], yes, nullptr};
        int saved_err = dup(2);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 2);
        close(null_fd);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        opendir_errno = EMFILE;
        int status = run_extractor(3, argv);
        opendir_errno = 0;
        ASSERT_EQ(chdir("/"), 0);
        dup2(saved_err, 2);
        close(saved_err);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(dir.read("hello.c"), input);
        EXPECT_EQ(dir.read("hello.prj"), c.status == ST_OK ? "new\r\n" : "old\r\n");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"hello.c", "hello.prj"}));
    }
}

} // namespace
