// The destination is replaced whole or not at all: whatever fails or
// interrupts a run, the old file survives as it was and no temporary file is
// left behind; links, modes and owners are kept; two runs at once leave one
// whole result.
#include "ending_signals.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

const char kOld[] = "old\r\n";

// Compares file contents without printing megabytes when they differ.
::testing::AssertionResult same_bytes(const std::string& got, const std::string& want)
{
    if (got == want)
        return ::testing::AssertionSuccess();
    auto head = [](const std::string& s) { return s.substr(0, 24) + (s.size() > 24 ? "..." : ""); };
    return ::testing::AssertionFailure() << "got " << got.size() << " bytes \"" << head(got) << "\", want "
                                         << want.size() << " bytes \"" << head(want) << "\"";
}

// The names of temporary files in dir, joined, "" when there are none.
std::string temporaries(const std::string& dir)
{
    std::string found;
    for (const std::string& n : TempDir::list(dir)) {
        if (n.find(".delvex-") != std::string::npos)
            found += n + " ";
    }
    return found;
}

// A block of `lines` lines of 100 characters, as input and as written.
struct Block {
    std::string input, want;
};

Block block_of(const std::string& dest, int lines, char fill)
{
    Block b;
    b.input = "[ PROJECT FILE: " + dest + "\n";
    std::string line(99, fill);
    for (int i = 0; i < lines; ++i) {
        b.input += "  " + line + "\n";
        b.want += line + "\r\n";
    }
    b.input += "]\n";
    return b;
}

std::string announce(const std::string& dest)
{
    return ::announce("FOO.C", dest);
}

RunResult run_in_shell(const std::string& redirections, const std::vector<std::string>& args,
                       const std::string& cwd, const std::string& stdin_bytes = "")
{
    std::vector<std::string> sh_args = {"-c", "exec \"$0\" \"$@\" " + redirections, delvex_path()};
    sh_args.insert(sh_args.end(), args.begin(), args.end());
    return run_program("/bin/sh", sh_args, cwd, stdin_bytes);
}

// A full file system, and a file-size limit with SIGXFSZ ignored or at its
// default: a write error, status 5, and nothing else changed.
struct Full {
    const char* what;
    const char* dest;  // inside the work directory
    long long limit;   // RLIMIT_FSIZE, -1 for none
    bool ignore_xfsz;
};

void expect_write_error_leaves_old(const Full& c, const std::string& work, const std::string& dest_dir)
{
    SCOPED_TRACE(c.what);
    TempDir errs;
    Block b = block_of(c.dest, 10000, 'f');
    TempDir::write_path(work + "/foo.c", b.input);
    TempDir::write_path(work + "/" + c.dest, kOld);
    ChildSetup setup;
    setup.file_size_limit = c.limit;
    setup.ignore_sigxfsz = c.ignore_xfsz;
    setup.err_path = errs.file("err");
    RunResult r = wait_program(start_program(delvex_path(), {"foo", "/Y"}, work, setup));
    EXPECT_EQ(r.term_signal, 0);
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_EQ(errs.read("err"), announce(c.dest) + "DELVEX - Write error: " + c.dest + "\r\n");
    EXPECT_TRUE(same_bytes(TempDir::slurp(work + "/" + c.dest), kOld));
    EXPECT_EQ(temporaries(dest_dir), "");
}

TEST(Replace, AFileSizeLimitLeavesTheOldFile)
{
    const Full cases[] = {
        {"limit, SIGXFSZ ignored", "out.prj", 200000, true},
        {"limit, SIGXFSZ at its default", "out.prj", 200000, false},
    };
    for (const Full& c : cases) {
        TempDir dir;
        expect_write_error_leaves_old(c, dir.path(), dir.path());
    }
}

TEST(Replace, AFullFileSystemLeavesTheOldFile)
{
    TempDir dir;
    const std::string mnt = dir.file("mnt");
    ASSERT_EQ(mkdir(mnt.c_str(), 0755), 0);
    if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): the file-size limit test stands in";
    expect_write_error_leaves_old({"256 KiB tmpfs, 1 MB block", "mnt/out.prj", -1, false}, dir.path(), mnt);
    EXPECT_EQ(TempDir::list(mnt), std::vector<std::string>{"out.prj"});
    umount(mnt.c_str());
}

// Writes all of data to fd, waiting at most 60 s for room each time.
bool write_patiently(int fd, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        pollfd p = {fd, POLLOUT, 0};
        if (poll(&p, 1, 60000) <= 0)
            return false;
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    return true;
}

// Opens the writing end of a FIFO once the reader is there, or gives up.
int open_fifo_writer(const std::string& path, pid_t reader)
{
    long long deadline = now_ms() + 60000;
    while (now_ms() < deadline) {
        int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            return fd;
        if (errno != ENXIO || waitpid(reader, nullptr, WNOHANG) != 0)
            return -1;
        sleep_ms(5);
    }
    return -1;
}

// A run whose input is a FIFO fed by the test: once a megabyte of the block
// has gone in, the run is surely in the middle of its copy, with its
// temporary file written to and open, waiting for more. No timing is assumed.
struct MidCopy {
    pid_t pid = -1;
    int fifo = -1;
    ~MidCopy()
    {
        if (fifo >= 0)
            close(fifo);
        if (pid > 0) {
            kill(pid, SIGKILL);
            wait_program(pid);
        }
    }
    void start(const TempDir& dir, const ChildSetup& setup = ChildSetup())
    {
        signal(SIGPIPE, SIG_IGN);
        ASSERT_EQ(mkfifo(dir.file("foo.c").c_str(), 0644), 0);
        dir.write("out.prj", kOld);
        pid = start_program(delvex_path(), {"foo", "/Y"}, dir.path(), setup);
        ASSERT_GT(pid, 0);
        fifo = open_fifo_writer(dir.file("foo.c"), pid);
        ASSERT_GE(fifo, 0);
        Block b = block_of("out.prj", 10000, 's');
        ASSERT_TRUE(write_patiently(fifo, b.input.substr(0, b.input.size() - 2)));
        EXPECT_NE(temporaries(dir.path()), "") << "the copy is under way";
    }
    RunResult wait()
    {
        RunResult r = wait_program(pid);
        pid = -1;
        return r;
    }
};

TEST(Replace, ASignalMidCopyLeavesTheOldFile)
{
    for (int sig : ending_signals()) {
        SCOPED_TRACE(strsignal(sig));
        TempDir dir;
        MidCopy run;
        ASSERT_NO_FATAL_FAILURE(run.start(dir));
        kill(run.pid, sig);
        RunResult r = run.wait();
        EXPECT_EQ(r.term_signal, sig);
        EXPECT_TRUE(same_bytes(dir.read("out.prj"), kOld));
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"foo.c", "out.prj"}));
    }
}

// A CPU-time limit ends the run by SIGXCPU from the kernel itself: the test
// feeds the copy until the limit is reached, in the shortest lines, which
// cost the run the most time for each byte fed.
TEST(Replace, ACpuTimeLimitLeavesTheOldFile)
{
    TempDir dir;
    MidCopy run;
    ChildSetup setup;
    setup.cpu_limit_seconds = 1;
    ASSERT_NO_FATAL_FAILURE(run.start(dir, setup));
    std::string more;
    for (int i = 0; i < 65536; ++i)
        more += "c\n";
    for (long long end = now_ms() + 120000; now_ms() < end && write_patiently(run.fifo, more);) {
    }
    RunResult r = run.wait();
    EXPECT_EQ(r.term_signal, SIGXCPU);
    EXPECT_TRUE(same_bytes(dir.read("out.prj"), kOld));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"foo.c", "out.prj"}));
}

// A link stays a link, its target gets the new content, and the temporary
// file is made beside the target.
TEST(Replace, SymbolicLinksAreWrittenThrough)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // name -> target
        std::string target;                                      // the file that gets the content
        bool target_exists;
    };
    const Case cases[] = {
        {"a link beside its target", {{"out.prj", "real.prj"}}, "real.prj", true},
        {"a link into another directory", {{"out.prj", "sub/real.prj"}}, "sub/real.prj", true},
        {"a link to a link", {{"out.prj", "mid.prj"}, {"mid.prj", "sub/real.prj"}}, "sub/real.prj", true},
        {"a link with an absolute target", {{"out.prj", "@/sub/real.prj"}}, "sub/real.prj", true},
        {"a dangling link creates its target", {{"out.prj", "sub/made.prj"}}, "sub/made.prj", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
        Block b = block_of("out.prj", 3, 'l');
        dir.write("foo.c", b.input);
        if (c.target_exists)
            dir.write(c.target, kOld);
        for (const auto& l : c.links) {
            std::string to = l.second[0] == '@' ? dir.path() + l.second.substr(1) : l.second;
            ASSERT_EQ(symlink(to.c_str(), dir.file(l.first).c_str()), 0);
        }
        RunResult r = run_delvex({"foo", "/Y"}, dir.path());
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(same_bytes(dir.read(c.target), b.want));
        for (const auto& l : c.links) {
            struct stat st;
            ASSERT_EQ(lstat(dir.file(l.first).c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << l.first << " is still a link";
        }
        EXPECT_EQ(temporaries(dir.path()) + temporaries(dir.file("sub")), "");
    }
}

// Renaming would split the links: the file is written in place, and every
// name sees the new content.
TEST(Replace, AHardLinkedFileIsWrittenInPlace)
{
    TempDir dir;
    Block b = block_of("out.prj", 3, 'h');
    dir.write("foo.c", b.input);
    dir.write("out.prj", kOld);
    ASSERT_EQ(link(dir.file("out.prj").c_str(), dir.file("other.prj").c_str()), 0);
    struct stat before, after;
    ASSERT_EQ(stat(dir.file("out.prj").c_str(), &before), 0);
    RunResult r = run_delvex({"foo", "/Y"}, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    ASSERT_EQ(stat(dir.file("out.prj").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(same_bytes(dir.read("other.prj"), b.want));
    EXPECT_EQ(temporaries(dir.path()), "");
}

// Written in place, the destination's own writes raise SIGXFSZ (a file-size
// limit) or SIGPIPE (a FIFO whose reader has gone): a write error, reported,
// never death by signal.
TEST(Replace, InPlaceWriteSignalsAreWriteErrors)
{
    {
        SCOPED_TRACE("a hard-linked destination over the file-size limit");
        TempDir dir, errs;
        dir.write("foo.c", block_of("out.prj", 10000, 'x').input);
        dir.write("out.prj", kOld);
        ASSERT_EQ(link(dir.file("out.prj").c_str(), dir.file("other.prj").c_str()), 0);
        ChildSetup setup;
        setup.file_size_limit = 200000;
        setup.err_path = errs.file("err");
        RunResult r = wait_program(start_program(delvex_path(), {"foo", "/Y"}, dir.path(), setup));
        EXPECT_EQ(r.term_signal, 0);
        EXPECT_EQ(r.exit_code, 5);
        EXPECT_EQ(errs.read("err"), announce("out.prj") + "DELVEX - Write error: out.prj\r\n");
        EXPECT_EQ(temporaries(dir.path()), "");
    }
    {
        SCOPED_TRACE("a FIFO destination whose reader goes away");
        signal(SIGPIPE, SIG_IGN);
        TempDir dir, errs;
        dir.write("foo.c", block_of("out.prj", 10000, 'p').input);
        ASSERT_EQ(mkfifo(dir.file("out.prj").c_str(), 0644), 0);
        int reader = open(dir.file("out.prj").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        ChildSetup setup;
        setup.err_path = errs.file("err");
        pid_t pid = start_program(delvex_path(), {"foo", "/Y"}, dir.path(), setup);
        ASSERT_GT(pid, 0);
        // Something has arrived: the run is writing. Then the reader goes.
        pollfd p = {reader, POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 60000), 1);
        char some[16];
        EXPECT_GT(read(reader, some, sizeof some), 0);
        close(reader);
        RunResult r = wait_program(pid);
        EXPECT_EQ(r.term_signal, 0);
        EXPECT_EQ(r.exit_code, 5);
        EXPECT_EQ(errs.read("err"), announce("out.prj") + "DELVEX - Write error: out.prj\r\n");
    }
}

// Names that lead to a descriptor are followed by the system, not by their
// link text ("pipe:[81627]", "gone.prj (deleted)"): the open file itself is
// written, in place.
TEST(Replace, NamesOfDescriptorsReachTheOpenFile)
{
    Block b = block_of("out.prj", 3, 'd');
    struct Case {
        const char* what;
        const char* link_to;      // what out.prj links to
        const char* before; // run by the shell that runs delvex, before it
        const char* after;  // and after it
        std::string out, err;
    };
    const Case cases[] = {
        {"/dev/stdout into a pipe", "/dev/stdout", "true", "true", b.want, announce("out.prj")},
        {"/dev/stderr into a pipe", "/dev/stderr", "true", "true", "", announce("out.prj") + b.want},
        {"/proc/self/fd/1 into a pipe", "/proc/self/fd/1", "true", "true", b.want, announce("out.prj")},
        // The descriptor's file is in no directory any more: no file named
        // "gone.prj (deleted)" may appear. The shell reads the descriptor
        // afterwards from its start.
        {"a descriptor of a deleted file", "/proc/self/fd/3", "exec 3<>gone.prj && rm gone.prj", "cat <&3", b.want,
         announce("out.prj")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("foo.c", b.input);
        ASSERT_EQ(symlink(c.link_to, dir.file("out.prj").c_str()), 0);
        std::string script = std::string(c.before) + " && \"$0\" \"$@\"; st=$?; " + c.after + "; exit $st";
        RunResult r = run_program("/bin/sh", {"-c", script, delvex_path(), "foo", "/Y"}, dir.path());
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"foo.c", "out.prj"}));
    }
}

// The same name written on the trigger line itself leads outside the
// current directory: refused by default, and with /P the pipe that standard
// output is gets the block, with no file created for it.
TEST(Replace, TriggerNameOfStandardOutputNeedsP)
{
    const std::string input = "[ PROJECT FILE: /dev/stdout\n  one\n\ttwo\n]\n";
    struct Case {
        const char* option;
        int status;
        std::string out, err;
    };
    const Case cases[] = {
        {"/Y", 3, "", announce("/dev/stdout") + "DELVEX - Outside the current directory: /dev/stdout\r\n"},
        {"/YP", 0, "one\r\ntwo\r\n", announce("/dev/stdout")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        TempDir dir;
        dir.write("foo.c", input);
        RunResult r = run_delvex({"foo", c.option}, dir.path());
        EXPECT_EQ(r.exit_code, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"foo.c"}));
    }
}

// Failures no file system here can be made to give, injected into the run's
// system calls: each is a write error, and the old file stays unless it was
// being written in place.
TEST(Replace, FailuresAtTheEndAreWriteErrors)
{
    struct Case {
        const char* what;
        int syscall_nr, error;
        bool hard_linked; // written in place
    };
    const Case cases[] = {
        {"the permission bits cannot be given", SYS_fchmod, EPERM, false},
        {"the new file cannot be synced", SYS_fsync, EIO, false},
        {"a file written in place cannot be synced", SYS_fsync, EIO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir, errs;
        Block b = block_of("out.prj", 3, 'i');
        dir.write("foo.c", b.input);
        dir.write("out.prj", kOld);
        ASSERT_EQ(chmod(dir.file("out.prj").c_str(), 0640), 0);
        if (c.hard_linked) {
            ASSERT_EQ(link(dir.file("out.prj").c_str(), dir.file("other.prj").c_str()), 0);
        }
        ChildSetup setup;
        setup.err_path = errs.file("err");
        setup.failing_syscall = c.syscall_nr;
        setup.failing_errno = c.error;
        RunResult r = wait_program(start_program(delvex_path(), {"foo", "/Y"}, dir.path(), setup));
        if (r.exit_code == 126)
            GTEST_SKIP() << "no seccomp filter here to make a system call fail";
        EXPECT_EQ(r.exit_code, 5);
        EXPECT_EQ(errs.read("err"), announce("out.prj") + "DELVEX - Write error: out.prj\r\n");
        EXPECT_TRUE(same_bytes(dir.read("out.prj"), c.hard_linked ? b.want : kOld));
        struct stat st;
        ASSERT_EQ(stat(dir.file("out.prj").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(temporaries(dir.path()), "");
    }
}

TEST(Replace, PermissionBitsAreKept)
{
    for (mode_t mode : {0600, 0640, 0604, 0775, 02664}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        Block b = block_of("out.prj", 3, 'm');
        dir.write("foo.c", b.input);
        dir.write("out.prj", kOld);
        ASSERT_EQ(chmod(dir.file("out.prj").c_str(), mode), 0);
        ChildSetup setup;
        setup.umask_bits = 022;
        RunResult r = wait_program(start_program(delvex_path(), {"foo", "/Y"}, dir.path(), setup));
        EXPECT_EQ(r.exit_code, 0);
        struct stat st;
        ASSERT_EQ(stat(dir.file("out.prj").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_TRUE(same_bytes(dir.read("out.prj"), b.want));
    }
}

// A new destination gets the mode any new file gets: 0666 less the umask.
TEST(Replace, ANewFileFollowsTheUmask)
{
    TempDir dir;
    dir.write("foo.c", block_of("out.prj", 1, 'u').input);
    ChildSetup setup;
    setup.umask_bits = 027;
    RunResult r = wait_program(start_program(delvex_path(), {"foo"}, dir.path(), setup));
    EXPECT_EQ(r.exit_code, 0);
    struct stat st;
    ASSERT_EQ(stat(dir.file("out.prj").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(Replace, OwnerAndGroupAreKeptWhereTheProcessMaySetThem)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another owner";
    TempDir dir;
    Block b = block_of("out.prj", 3, 'o');
    dir.write("foo.c", b.input);
    dir.write("out.prj", kOld);
    ASSERT_EQ(chown(dir.file("out.prj").c_str(), 1234, 5678), 0);
    ASSERT_EQ(chmod(dir.file("out.prj").c_str(), 0640), 0);
    RunResult r = run_delvex({"foo", "/Y"}, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    struct stat st;
    ASSERT_EQ(stat(dir.file("out.prj").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(same_bytes(dir.read("out.prj"), b.want));
}

// The existence test is made on the directory entry, so a file this process
// may write but not read is asked about; one it may not write is refused as
// before, never replaced behind its back. Permissions bind only an
// unprivileged user, so as root the child runs as nobody.
TEST(Replace, PermissionsOfAnExistingDestination)
{
    struct Case {
        const char* what;
        mode_t mode;
        std::vector<std::string> args;
        std::string keys;
        int code;
        std::string err_after_announce;
        bool replaced;
    };
    const char ask[] = "Destination file exists. Overwrite? [Y/N]: ";
    const Case cases[] = {
        {"write-only, answered N", 0200, {"foo"}, "n", 0, std::string(ask) + "N\r\n", false},
        {"write-only, answered Y", 0200, {"foo"}, "y", 0, std::string(ask) + "Y\r\n", true},
        {"read-only, with /Y", 0444, {"foo", "/Y"}, "", 3, "DELVEX - File creation error: out.prj\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
        Block b = block_of("out.prj", 2, 'p');
        dir.write("foo.c", b.input);
        dir.write("out.prj", kOld);
        ASSERT_EQ(chmod(dir.file("foo.c").c_str(), 0644), 0);
        if (geteuid() == 0) {
            ASSERT_EQ(chown(dir.file("out.prj").c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(chmod(dir.file("out.prj").c_str(), c.mode), 0);
        // A shell as nobody with keys on standard input and both outputs kept.
        TempDir io;
        ASSERT_EQ(chmod(io.path().c_str(), 0777), 0);
        io.write("keys", c.keys);
        std::string cmd = "exec \"$0\" \"$@\" <" + io.file("keys") + " 2>" + io.file("err");
        std::vector<std::string> args = {"-c", cmd, delvex_path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ChildSetup setup;
        setup.as_nobody = true;
        RunResult r = wait_program(start_program("/bin/sh", args, dir.path(), setup));
        EXPECT_EQ(r.exit_code, c.code);
        EXPECT_EQ(io.read("err"), announce("out.prj") + c.err_after_announce);
        chmod(dir.file("out.prj").c_str(), 0600);
        EXPECT_TRUE(same_bytes(dir.read("out.prj"), c.replaced ? b.want : kOld));
        EXPECT_EQ(temporaries(dir.path()), "");
    }
}

// Standard descriptors closed at start-up are opened on /dev/null, so no
// file the run opens takes their place. With standard input closed, the
// input used to become descriptor 0 and the question took its "keys" from
// the input's own bytes beyond the first buffer: here a 'y'.
TEST(Replace, ClosedStandardDescriptorsAreNeverTheInput)
{
    std::string input = "[ PROJECT FILE: out.prj\n";
    while (input.size() < 6000)
        input += "  y.c\n";
    input += "]\n";
    struct Case {
        const char* what;
        const char* redirections;
        std::string err; // "" when standard error is closed
    };
    const Case cases[] = {
        {"standard input closed", "<&-",
         announce("out.prj") + "Destination file exists. Overwrite? [Y/N]: N\r\n"},
        {"all three closed", "<&- >&- 2>&-", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("foo.c", input);
        dir.write("out.prj", kOld);
        RunResult r = run_in_shell(c.redirections, {"foo"}, dir.path());
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(same_bytes(dir.read("out.prj"), kOld));
        EXPECT_TRUE(same_bytes(dir.read("foo.c"), input));
    }
}

TEST(Replace, HelpIntoAFailingStandardOutputIsReported)
{
    TempDir dir;
    RunResult r = run_in_shell(">/dev/full", {"/H"}, dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "DELVEX - Write error: standard output\r\n");
}

} // namespace
