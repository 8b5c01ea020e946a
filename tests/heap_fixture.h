// A fixture for tests that make the heap fail or count its blocks: every
// failure is lifted and the counters zeroed around each test, so one test's
// exhausted heap never reaches the next.
#ifndef DELVEX_TESTS_HEAP_FIXTURE_H
#define DELVEX_TESTS_HEAP_FIXTURE_H

#include "heap_test.h"

#include <gtest/gtest.h>

class HeapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        heap_fail_from(0);
        heap_fail_only(0);
        heap_reset_counts();
    }
    void TearDown() override
    {
        heap_fail_from(0);
        heap_fail_only(0);
    }
};

#endif
