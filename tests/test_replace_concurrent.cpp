// Two runs writing the same destination at once: every result is the whole
// output of one of them, never a mix. Each rename replaces the file whole, so
// whichever run renames last wins; a file written in place is locked.
#include "testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Block {
    std::string input, want;
};

Block block_of(int lines, char fill)
{
    Block b{"[ PROJECT FILE: out.prj\n", ""};
    const std::string line(99, fill);
    for (int i = 0; i < lines; ++i) {
        b.input += "  " + line + "\n";
        b.want += line + "\r\n";
    }
    b.input += "]\n";
    return b;
}

// Bounded by count and by time: 200 pairs, or as many as 40 s allow (a run
// under valgrind is slow), but always at least one. A destination with a
// second hard link is written in place, under a lock that makes the second
// run wait for the first.
TEST(ReplaceConcurrently, TwoRunsLeaveOneWholeResult)
{
    for (bool hard_linked : {false, true}) {
        SCOPED_TRACE(hard_linked ? "hard-linked, written in place" : "replaced by rename");
        TempDir dir;
        const Block a = block_of(3000, 'a');
        const Block b = block_of(2000, 'b');
        dir.write("a.c", a.input);
        dir.write("b.c", b.input);
        std::vector<std::string> names = {"a.c", "b.c", "out.prj"};
        if (hard_linked) {
            dir.write("out.prj", "old\r\n");
            ASSERT_TRUE(make_hard_link(dir.file("out.prj"), dir.file("other.prj")));
            names = {"a.c", "b.c", "other.prj", "out.prj"};
        }
        const long long stop_at = now_ms() + 20000;
        int pairs = 0, mixed = 0;
        for (; pairs < 100 && (pairs == 0 || now_ms() < stop_at); ++pairs) {
            pid_t pa = start_program(delvex_path(), {"a.c", "/Y"}, dir.path());
            pid_t pb = start_program(delvex_path(), {"b.c", "/Y"}, dir.path());
            RunResult ra = wait_program(pa), rb = wait_program(pb);
            ASSERT_EQ(ra.exit_code, 0);
            ASSERT_EQ(rb.exit_code, 0);
            const std::string got = dir.read("out.prj");
            if (got != a.want && got != b.want)
                ++mixed;
        }
        EXPECT_EQ(mixed, 0) << "of " << pairs << " pairs";
        EXPECT_EQ(dir.entries(), names) << "no temporary file left";
        if (hard_linked) {
            EXPECT_EQ(dir.read("other.prj"), dir.read("out.prj"));
        }
    }
}

} // namespace
