// The run sequence in process: a read error in the middle of the copy, every
// allocation of a run failing in turn, and a rename that fails at the end.
// Each leaves the destination as it was or wholly replaced.
#include "heap_fixture.h"
#include "run.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The descriptor this process has open on path, found the way a user would
// (the stream keeps its descriptor to itself); -1 when there is none.
int descriptor_open_on(const std::string& path)
{
    struct stat want;
    if (stat(path.c_str(), &want) != 0)
        return -1;
    for (int fd = 0; fd < 1024; ++fd) {
        struct stat st;
        if (fstat(fd, &st) == 0 && st.st_dev == want.st_dev && st.st_ino == want.st_ino)
            return fd;
    }
    return -1;
}

// A read error in the middle of a copy needs an input that fails after it
// has delivered lines. A Unix socket does: once its peer is closed with data
// left unread, the reader gets the queued bytes and then ECONNRESET.
TEST(RunSequence, ReadErrorWhileCopyingAndAFailedCloseAfterIt)
{
    struct Case {
        const char* dest;
        int status_after_copy;
        int final_status;
        const char* dest_bytes; // nullptr: not checked or not there
    };
    // An incomplete copy never replaces a file: the old one stays, and a new
    // one is not made. A device is written in place and keeps what it got.
    const Case cases[] = {
        {"out.prj", ST_READ, ST_READ, "old\r\n"},
        {"new.prj", ST_READ, ST_READ, nullptr},
        {"/dev/full", ST_READ, ST_WRITE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dest);
        TempDir dir;
        dir.write("foo.c", "");
        dir.write("out.prj", "old\r\n");
        int sv[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        std::string data = std::string("[ PROJECT FILE: ") + c.dest + "\n  line one\nline two";
        ASSERT_EQ(write(sv[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
        ASSERT_EQ(write(sv[0], "x", 1), 1);
        close(sv[1]);

        char prog[] = "delvex", in[] = "foo.c", yes[] = "/YP"; // P: /dev/full lies outside
        char* argv[] = {prog, in, yes, nullptr};
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        init_run(3, argv);
        ASSERT_EQ(run_status, ST_OK);
        int in_fd = descriptor_open_on(dir.path() + "/foo.c");
        ASSERT_GE(in_fd, 0);
        dup2(sv[0], in_fd);
        close(sv[0]);
        ASSERT_EQ(find_trigger(), 1);
        ASSERT_EQ(confirm_overwrite(), 1);
        copy_block();
        EXPECT_EQ(run_status, c.status_after_copy);
        finish_run();
        EXPECT_EQ(run_status, c.final_status);
        if (c.dest_bytes) {
            EXPECT_EQ(dir.read(c.dest), c.dest_bytes);
        }
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"foo.c", "out.prj"})) << "no temporary file left";
        ASSERT_EQ(chdir("/"), 0);
    }
}

} // namespace

namespace {

// Runs `delvex foo /Y` in process in dir, with standard error (the
// announcement and any report) sent to /dev/null.
int run_quietly(const TempDir& dir)
{
    char prog[] = "delvex", in[] = "foo", yes[] = "/Y";
    char* argv[] = {prog, in, yes, nullptr};
    int saved_err = dup(2);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 2);
    close(null_fd);
    int status = -1;
    if (chdir(dir.path().c_str()) == 0)
        status = run_extractor(3, argv);
    dup2(saved_err, 2);
    close(saved_err);
    return chdir("/") == 0 ? status : -1;
}

class RunHeap : public HeapTest {};

// Each allocation of a run fails in turn. The destination used to be emptied
// before its stream's memory was had; now every resource is in hand first,
// so the old file is either exactly as it was or wholly replaced.
TEST_F(RunHeap, AnAllocationFailureNeverDamagesTheDestination)
{
    // A hard-linked destination is emptied and written in place, so there the
    // order of the steps is all that protects it.
    for (bool hard_linked : {false, true}) {
        SCOPED_TRACE(hard_linked ? "hard-linked destination" : "plain destination");
        TempDir dir;
        dir.write("foo.c", "[ PROJECT FILE: out.prj\n  new\n]\n");
        dir.write("out.prj", "");
        std::vector<std::string> names = {"foo.c", "out.prj"};
        if (hard_linked) {
            ASSERT_EQ(link(dir.file("out.prj").c_str(), dir.file("twin.prj").c_str()), 0);
            names.push_back("twin.prj");
        }
        unsigned failure_points = 0;
        for (unsigned n = 1; n < 100; ++n) {
            SCOPED_TRACE(n);
            TempDir::write_path(dir.file("out.prj"), "old\r\n"); // through the link, if any
            heap_reset_counts();
            heap_fail_only(n);
            int status = run_quietly(dir);
            heap_fail_only(0);
            HeapCounts hc = heap_counts();
            const std::string got = dir.read("out.prj");
            if (status == ST_OK)
                EXPECT_EQ(got, "new\r\n");
            else
                EXPECT_EQ(got, "old\r\n") << "status " << status;
            EXPECT_TRUE(status == ST_OK || status == ST_NOT_FOUND || status == ST_CREATE) << status;
            EXPECT_EQ(dir.entries(), names);
            EXPECT_EQ(hc.allocs, hc.releases) << "every block given back";
            if (hc.failures == 0)
                break; // the run made fewer than n allocations: all have failed once
            ++failure_points;
        }
        EXPECT_GE(failure_points, 5u) << "the input's stream and buffer, the destination's stream, buffer and "
                                         "replacement all come from the heap";
    }
}

// The rename is the last step and can fail too (here the destination became
// a directory meanwhile): a write error, and the new file is not left behind.
TEST(RunSequence, AFailedRenameIsAWriteErrorAndLeavesNoTemporaryFile)
{
    TempDir dir;
    dir.write("foo.c", "[ PROJECT FILE: out.prj\n  new\n]\n");
    dir.write("out.prj", "old\r\n");
    char prog[] = "delvex", in[] = "foo", yes[] = "/Y";
    char* argv[] = {prog, in, yes, nullptr};
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    init_run(3, argv);
    ASSERT_EQ(find_trigger(), 1);
    ASSERT_EQ(confirm_overwrite(), 1);
    copy_block();
    ASSERT_EQ(run_status, ST_OK);
    ASSERT_EQ(unlink("out.prj"), 0);
    ASSERT_EQ(mkdir("out.prj", 0755), 0);
    dir.write("out.prj/keep", "");
    finish_run();
    EXPECT_EQ(run_status, ST_WRITE);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"foo.c", "out.prj"}));
    EXPECT_EQ(dir.read("out.prj/keep"), "");
    ASSERT_EQ(chdir("/"), 0);
}

} // namespace
