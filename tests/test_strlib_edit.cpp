#include "heap.h"
#include "heap_fixture.h"
#include "strlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A roomy buffer holding s; the bytes behind its NUL are '~', so a result
// that loses its terminator reads as garbage instead of passing by luck.
std::vector<char> buffer(const std::string& s, std::size_t size = 300)
{
    std::vector<char> buf(size, '~');
    std::memcpy(buf.data(), s.c_str(), s.size() + 1);
    return buf;
}

std::string str(const std::vector<char>& buf)
{
    return std::string(buf.data());
}

// ---------------------------------------------------------------------------
// Single bytes

TEST(StrAddch, AppendsExceptNulAndReturnsEnd)
{
    struct Case {
        std::string s;
        char c;
        std::string want;
        std::size_t end; // offset that str_addch_end returns
    };
    const Case cases[] = {
        {"ab", 'c', "abc", 3},
        {"", 'A', "A", 1},
        {"ab", '\0', "ab", 2},
        {"", '\0', "", 0},
        {"a", '\xE9', "a\xE9", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.s + "' + " + std::to_string(static_cast<unsigned char>(c.c)));
        auto buf = buffer(c.s);
        EXPECT_EQ(str_addch(buf.data(), c.c), buf.data());
        EXPECT_EQ(str(buf), c.want);
        buf = buffer(c.s);
        EXPECT_EQ(str_addch_end(buf.data(), c.c), buf.data() + c.end);
        EXPECT_EQ(str(buf), c.want);
    }
}

TEST(StrSetch, WritesOneByteStringOrEmpty)
{
    struct Case {
        std::string s;
        char c;
        std::string want;
        std::size_t end;
    };
    const Case cases[] = {
        {"abc", 'x', "x", 1},
        {"abc", '\0', "", 0},
        {"", 'y', "y", 1},
        {"abc", '\x80', "\x80", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.s + "' <- " + std::to_string(static_cast<unsigned char>(c.c)));
        auto buf = buffer(c.s);
        EXPECT_EQ(str_setch(buf.data(), c.c), buf.data());
        EXPECT_EQ(str(buf), c.want);
        buf = buffer(c.s);
        EXPECT_EQ(str_setch_end(buf.data(), c.c), buf.data() + c.end);
        EXPECT_EQ(str(buf), c.want);
    }
}

TEST(StrSetat, ChangesOnlyBytesInsideTheString)
{
    struct Case {
        std::string s;
        char c;
        str_size pos;
        std::string want;
    };
    const Case cases[] = {
        {"abc", 'X', 0, "Xbc"},
        {"abc", 'X', 1, "aXc"},
        {"abc", 'X', 2, "abX"},
        {"abc", 'X', 3, "abc"},
        {"abc", 'X', 4, "abc"},
        {"abc", 'X', STR_ALL, "abc"},
        {"abc", '\0', 1, "a"},
        {"", 'X', 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.s + "' at " + std::to_string(c.pos));
        auto buf = buffer(c.s);
        EXPECT_EQ(str_setat(buf.data(), c.c, c.pos), buf.data());
        EXPECT_EQ(str(buf), c.want);
        // A pos past the NUL must not touch the caller's spare bytes either.
        EXPECT_EQ(buf[c.s.size() + 1], '~');
    }
}

TEST(StrInsch, InsertsBeforePosOrAppends)
{
    struct Case {
        std::string s;
        char c;
        str_size pos;
        std::string want;
    };
    const Case cases[] = {
        {"abc", 'X', 0, "Xabc"},
        {"abc", 'X', 1, "aXbc"},
        {"abc", 'X', 3, "abcX"},
        {"abc", 'X', 9, "abcX"},
        {"abc", 'X', STR_ALL, "abcX"},
        {"abc", '\0', 1, "abc"},
        {"", 'X', 0, "X"},
        {"abc", '\xFF', 1, "a\xFF" "bc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.s + "' at " + std::to_string(c.pos));
        auto buf = buffer(c.s);
        EXPECT_EQ(str_insch(buf.data(), c.c, c.pos), buf.data());
        EXPECT_EQ(str(buf), c.want);
    }
}

// ---------------------------------------------------------------------------
// Appending, insertion and overlay

TEST(StrCatEnd, AppendsAndReturnsNewEnd)
{
    struct Case {
        std::string dst, src, want;
    };
    const Case cases[] = {
        {"ab", "cd", "abcd"},
        {"", "xy", "xy"},
        {"ab", "", "ab"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.dst + "' + '" + c.src + "'");
        auto buf = buffer(c.dst);
        EXPECT_EQ(str_cat_end(buf.data(), c.src.c_str()), buf.data() + c.want.size());
        EXPECT_EQ(str(buf), c.want);
    }
}

// The point of the _end variants: each call starts where the last one ended,
// so building a string never rescans it.
TEST(StrCatEnd, ChainsFromEndPointers)
{
    auto buf = buffer("");
    char* end = str_cat_end(buf.data(), "ab");
    end = str_addch_end(end, 'c');
    end = str_addch_end(end, '\0');
    end = str_cat_end(end, "de");
    EXPECT_EQ(end, buf.data() + 5);
    EXPECT_EQ(str(buf), "abcde");
}

TEST(StrInsert, InsertsOrAppends)
{
    struct Case {
        std::string dst, src;
        str_size pos;
        std::string want;
    };
    const Case cases[] = {
        {"abcd", "XY", 0, "XYabcd"},
        {"abcd", "XY", 2, "abXYcd"},
        {"abcd", "XY", 4, "abcdXY"},
        {"abcd", "XY", 7, "abcdXY"},
        {"abcd", "XY", STR_ALL, "abcdXY"},
        {"abcd", "", 2, "abcd"},
        {"", "XY", 0, "XY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.src + "' into '" + c.dst + "' at " + std::to_string(c.pos));
        auto buf = buffer(c.dst);
        EXPECT_EQ(str_insert(buf.data(), c.src.c_str(), c.pos), buf.data());
        EXPECT_EQ(str(buf), c.want);
    }
}

TEST(StrNinsert, InsertsAtMostNBytes)
{
    struct Case {
        std::string dst, src;
        str_size pos, n;
        std::string want;
    };
    const Case cases[] = {
        {"abcd", "XYZ", 2, 2, "abXYcd"},
        {"abcd", "XYZ", 2, 5, "abXYZcd"},
        {"abcd", "XYZ", 2, STR_ALL, "abXYZcd"},
        {"abcd", "XYZ", 9, 2, "abcdXY"},
        {"abcd", "XYZ", 0, 1, "Xabcd"},
        {"abcd", "XYZ", 2, 0, "abcd"},
        {"abcd", "XYZ", 9, 0, "abcd"},
        {"", "XYZ", 0, 2, "XY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.src + "' into '" + c.dst + "' at " + std::to_string(c.pos) +
                     " n " + std::to_string(c.n));
        auto buf = buffer(c.dst);
        EXPECT_EQ(str_ninsert(buf.data(), c.src.c_str(), c.pos, c.n), buf.data());
        EXPECT_EQ(str(buf), c.want);
    }
}

TEST(StrNoverlay, WritesOverPaddingWhereNeeded)
{
    struct Case {
        std::string dst, src;
        str_size pos, n;
        std::string want;
    };
    const Case cases[] = {
        {"abcdefgh", "XYZ", 2, 3, "abXYZfgh"},
        {"abcdefgh", "XYZ", 2, 2, "abXYefgh"},
        {"abcdefgh", "XYZ", 2, 9, "abXYZfgh"},
        {"abcdefgh", "XYZ", 2, STR_ALL, "abXYZfgh"},
        {"abcdef", "XYZ", 0, 3, "XYZdef"},
        {"abcdef", "XYZ", 6, 3, "abcdefXYZ"},
        {"abcdef", "XYZ", 4, 3, "abcdXYZ"},
        {"abcd", "XYZ", 2, 3, "abXYZ"},
        {"ab", "X", 4, 1, "ab  X"},
        {"", "XYZ", 0, 3, "XYZ"},
        {"", "XYZ", 2, 3, "  XYZ"},
        // Nothing to write: only the padding to pos - 1 bytes happens.
        {"ab", "XYZ", 5, 0, "ab  "},
        {"ab", "XYZ", 1, 0, "ab"},
        {"ab", "XYZ", 0, 0, "ab"},
        {"ab", "XYZ", 3, 0, "ab"},
        {"", "", 3, 3, "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.src + "' over '" + c.dst + "' at " + std::to_string(c.pos) +
                     " n " + std::to_string(c.n));
        auto buf = buffer(c.dst);
        EXPECT_EQ(str_noverlay(buf.data(), c.src.c_str(), c.pos, c.n), buf.data());
        EXPECT_EQ(str(buf), c.want);
    }
}

TEST(StrOverlay, WritesAllOfSrc)
{
    struct Case {
        std::string dst, src;
        str_size pos;
        std::string want;
    };
    const Case cases[] = {
        {"abc", "XY", 5, "abc  XY"},
        {"abc", "XYZW", 1, "aXYZW"},
        {"abcdef", "XY", 1, "aXYdef"},
        {"abc", "XY", 3, "abcXY"},
        {"ab", "", 5, "ab  "},
        {"ab", "", 1, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.src + "' over '" + c.dst + "' at " + std::to_string(c.pos));
        auto buf = buffer(c.dst);
        EXPECT_EQ(str_overlay(buf.data(), c.src.c_str(), c.pos), buf.data());
        EXPECT_EQ(str(buf), c.want);
    }
}

// ---------------------------------------------------------------------------
// Padding, filling, centring

TEST(StrPad, PadsButNeverShortens)
{
    struct Case {
        std::string s;
        char c;
        str_size width;
        std::string want;
    };
    const Case cases[] = {
        {"ab", '.', 5, "ab..."},
        {"abcdef", '.', 5, "abcdef"},
        {"ab", '.', 2, "ab"},
        {"ab", '.', 0, "ab"},
        {"", 'x', 3, "xxx"},
        {"a", '\xA0', 3, "a\xA0\xA0"},
        {"ab", '\0', 5, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.s + "' to " + std::to_string(c.width));
        auto buf = buffer(c.s);
        EXPECT_EQ(str_pad(buf.data(), c.c, c.width), buf.data());
        EXPECT_EQ(str(buf), c.want);
    }
}

TEST(StrFill, WritesNCopies)
{
    struct Case {
        std::string old;
        char c;
        str_size n;
        std::string want;
    };
    const Case cases[] = {
        {"", '-', 4, "----"},
        {"abc", '-', 0, ""},
        {"abcdef", 'x', 2, "xx"},
        {"", '\xFF', 2, "\xFF\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.old + "' n " + std::to_string(c.n));
        auto buf = buffer(c.old);
        EXPECT_EQ(str_fill(buf.data(), c.c, c.n), buf.data());
        EXPECT_EQ(str(buf), c.want);
    }
}

TEST(StrCenter, TrimsThenLeadsWithHalfTheSlack)
{
    struct Case {
        std::string s;
        str_size width;
        std::string want;
    };
    const Case cases[] = {
        {"  ab ", 10, "    ab"},
        {"abc", 10, "   abc"},
        {"ab", 5, " ab"},
        {"ab", 6, "  ab"},
        {"abc", 4, "abc"},
        {"abc", 3, "abc"},
        {"abc", 2, "abc"},
        {" abc ", 2, "abc"},
        {"   ", 10, ""},
        {"", 10, ""},
        {"\t\vab\r\n\f", 6, "  ab"},
        // 0xA0 is no white space, so it stays and counts as text.
        {"\xA0" "ab", 7, "  \xA0" "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.s + "' in " + std::to_string(c.width));
        auto buf = buffer(c.s);
        EXPECT_EQ(str_center(buf.data(), c.width), buf.data());
        EXPECT_EQ(str(buf), c.want);
    }
}

// ---------------------------------------------------------------------------
// Removing white space

TEST(StrSqueeze, RemovesWhiteSpace)
{
    struct Case {
        std::string s, want;
    };
    const Case cases[] = {
        {" a b\tc\r\n d \v\f", "abcd"},
        {"a\x80" "b\xE9" "c", "a\x80" "b\xE9" "c"},
        {"   ", ""},
        {"", ""},
        {"abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.s + "'");
        auto buf = buffer(c.s);
        EXPECT_EQ(str_squeeze(buf.data()), buf.data());
        EXPECT_EQ(str(buf), c.want);
    }
}

TEST(StrSqueeze, RemovesExactlyTheSixWhiteSpaceBytes)
{
    std::string all, want;
    for (int b = 1; b < 256; ++b) {
        char c = static_cast<char>(b);
        all += c;
        if (!(b == 0x20 || (b >= 0x09 && b <= 0x0D)))
            want += c;
    }
    auto buf = buffer(all);
    str_squeeze(buf.data());
    EXPECT_EQ(str(buf), want);
}

// ---------------------------------------------------------------------------
// Counted strings

TEST(StrFromCounted, ConvertsCountedString)
{
    struct Case {
        std::string counted; // count byte first
        std::string want;    // every byte written before the NUL
    };
    const Case cases[] = {
        {std::string("\x03" "abcdef"), "abc"},
        {std::string("\x00" "abc", 4), ""},
        {std::string("\x04" "abcd"), "abcd"},
        // A NUL inside is copied like any byte; the string then ends there.
        {std::string("\x05" "ab\0cd", 6), std::string("ab\0cd", 5)},
        {std::string(1, '\xC8') + std::string(200, 'q'), std::string(200, 'q')},
        {std::string(1, '\xFF') + std::string(255, '\xE9'), std::string(255, '\xE9')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(static_cast<unsigned char>(c.counted[0])));
        std::vector<char> dst(300, '~');
        EXPECT_EQ(str_from_counted(dst.data(), c.counted.data()), dst.data());
        EXPECT_EQ(std::string(dst.data(), c.want.size()), c.want);
        EXPECT_EQ(dst[c.want.size()], '\0');

        // In place: dst is the counted string's own buffer.
        std::vector<char> same(c.counted.begin(), c.counted.end());
        same.push_back('~');
        EXPECT_EQ(str_from_counted(same.data(), same.data()), same.data());
        EXPECT_EQ(std::string(same.data(), c.want.size()), c.want);
        EXPECT_EQ(same[c.want.size()], '\0');
    }
}

// ---------------------------------------------------------------------------
// Heap-held strings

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

// ---------------------------------------------------------------------------
// Most bytes written

// Each operation runs on a buffer exactly as large as the most it may write
// for its arguments, followed by guard bytes that must survive.
TEST(StrEditBounds, WritesNothingPastStatedMaximum)
{
    constexpr std::size_t kGuard = 16;
    constexpr char kGuardByte = '\xA5';
    auto with_nul = [](const char* s) { return std::string(s) + '\0'; };
    struct Case {
        const char* name;
        std::string initial; // bytes placed at the start of the buffer
        std::size_t most;    // the stated maximum for these arguments
        std::function<void(char*)> op;
    };
    const std::string counted3("\x03" "abc");
    const std::string counted255 = std::string(1, '\xFF') + std::string(255, 'z');
    const Case cases[] = {
        {"addch", with_nul("abc"), 5, [](char* s) { str_addch(s, 'd'); }},
        {"addch_end", with_nul("abc"), 5, [](char* s) { str_addch_end(s, 'd'); }},
        {"insch front", with_nul("abc"), 5, [](char* s) { str_insch(s, 'X', 0); }},
        {"insch past end", with_nul("abc"), 5, [](char* s) { str_insch(s, 'X', 9); }},
        {"setch", "", 2, [](char* s) { str_setch(s, 'x'); }},
        {"setch_end", "", 2, [](char* s) { str_setch_end(s, 'x'); }},
        {"setch nul", "", 2, [](char* s) { str_setch(s, '\0'); }},
        {"cat_end", with_nul("ab"), 6, [](char* s) { str_cat_end(s, "cde"); }},
        {"insert", with_nul("abcd"), 7, [](char* s) { str_insert(s, "XY", 2); }},
        {"insert past end", with_nul("abcd"), 7, [](char* s) { str_insert(s, "XY", 9); }},
        {"ninsert", with_nul("abcd"), 7, [](char* s) { str_ninsert(s, "XYZ", 2, 2); }},
        {"ninsert past end", with_nul("abcd"), 7, [](char* s) { str_ninsert(s, "XYZ", 9, 2); }},
        {"noverlay inside", with_nul("abcdefgh"), 9, [](char* s) { str_noverlay(s, "XYZ", 2, 3); }},
        {"noverlay across end", with_nul("abcd"), 6, [](char* s) { str_noverlay(s, "XYZ", 2, 9); }},
        {"noverlay past end", with_nul("ab"), 6, [](char* s) { str_noverlay(s, "X", 4, 1); }},
        {"noverlay nothing", with_nul("ab"), 6, [](char* s) { str_noverlay(s, "XYZ", 5, 0); }},
        {"overlay past end", with_nul("abc"), 8, [](char* s) { str_overlay(s, "XY", 5); }},
        {"pad", with_nul("ab"), 6, [](char* s) { str_pad(s, '.', 5); }},
        {"pad nul", with_nul("ab"), 6, [](char* s) { str_pad(s, '\0', 5); }},
        {"pad longer", with_nul("abcdef"), 7, [](char* s) { str_pad(s, '.', 3); }},
        {"fill", "", 5, [](char* s) { str_fill(s, '-', 4); }},
        {"fill zero", "", 1, [](char* s) { str_fill(s, '-', 0); }},
        {"center", with_nul("  ab "), 11, [](char* s) { str_center(s, 10); }},
        {"center odd", with_nul("ab"), 6, [](char* s) { str_center(s, 5); }},
        {"center narrow", with_nul(" abcdef "), 9, [](char* s) { str_center(s, 2); }},
        {"setat", with_nul("abc"), 4, [](char* s) { str_setat(s, 'X', 5); }},
        {"squeeze", with_nul(" a b "), 6, [](char* s) { str_squeeze(s); }},
        {"from_counted", "", 4, [&](char* s) { str_from_counted(s, counted3.data()); }},
        {"from_counted 255", "", 256, [&](char* s) { str_from_counted(s, counted255.data()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.initial.size(), c.most);
        std::vector<char> buf(c.most + kGuard, kGuardByte);
        std::memcpy(buf.data(), c.initial.data(), c.initial.size());
        c.op(buf.data());
        EXPECT_NE(std::memchr(buf.data(), '\0', c.most), nullptr) << "result not ended inside the buffer";
        for (std::size_t i = c.most; i < buf.size(); ++i)
            EXPECT_EQ(buf[i], kGuardByte) << "byte " << i << " written";
    }
}

} // namespace
