// Heap-held strings: a handle's block is given back, replaced, or lost
// cleanly when the heap is exhausted.
#include "heap_test.h"
#include "heap_fixture.h"
#include "delvex/strlib.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using StrHandle = HeapTest;

TEST_F(StrHandle, ReleaseOfNullDoesNothing)
{
    char* held = nullptr;
    str_release(&held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(heap_counts().releases, 0u);
}

TEST_F(StrHandle, ReleaseGivesBlockBackAndNullsVariable)
{
    char* held = heap_dup_string("abc");
    ASSERT_NE(held, nullptr);
    str_release(&held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(heap_counts().releases, 1u);
}

TEST_F(StrHandle, ReassignReplacesCopy)
{
    char* held = nullptr;
    const char src[] = "first";
    EXPECT_EQ(str_reassign(&held, src), held);
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, src);
    EXPECT_STREQ(held, "first");

    EXPECT_EQ(str_reassign(&held, "second"), held);
    ASSERT_NE(held, nullptr);
    EXPECT_STREQ(held, "second");
    EXPECT_EQ(heap_counts().allocs, 2u);
    EXPECT_EQ(heap_counts().releases, 1u);
    str_release(&held);
}

// Out of memory must not leave the variable pointing at a released block.
TEST_F(StrHandle, ReassignWithHeapExhaustedLeavesNull)
{
    char* held = heap_dup_string("old");
    ASSERT_NE(held, nullptr);
    heap_fail_from(1);
    EXPECT_EQ(str_reassign(&held, "new"), nullptr);
    EXPECT_EQ(held, nullptr);
    HeapCounts counts = heap_counts();
    EXPECT_EQ(counts.failures, 1u);
    EXPECT_EQ(counts.allocs, counts.releases);
}

} // namespace
