/*
 * Tests the library's byte and substring searches, exact and ASCII-folded, first and last, in
 * position and pointer form, plus the str_after, str_right and str_mid piece helpers. On a miss,
 * positions equal STR_NOT_FOUND and pointer forms give null, so at() turns each expected position
 * into its pointer and one table checks both forms. Folded substring searches take two heap
 * blocks, and tests built on HeapGuard check that each block taken was given back, also when the
 * heap refuses one. A randomized test compares every search with the C library or with naive
 * reference scans.
 */
#include "heap_test.h"
#include "heap_fixture.h"
#include "delvex/strlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr str_size NF = STR_NOT_FOUND;

// Pointer form of an expected position.
const char* at(const char* s, str_size pos)
{
    // A miss maps to null, and any other position to s plus that offset.
    return pos == NF ? nullptr : s + pos;
}

class HeapGuard : public HeapTest {
protected:
    // Compares the fixture's allocation and release counters, so a block taken and never released
    // fails the test.
    static void expect_nothing_left()
    {
        HeapCounts counts = heap_counts();
        EXPECT_EQ(counts.allocs, counts.releases);
    }
};

// ---------------------------------------------------------------------------
// Byte searches

TEST(StrByteSearch, FirstAndLastExactAndFolded)
{
    struct Case {
        std::string s;
        char c;
        str_size chpos, chrpos, ichpos, ichrpos;
    };
    // The columns give first and last exact positions, then first and last folded ones; "Hello"
    // with 'L' misses exactly but folds to the l's at 2 and 3.
    const Case cases[] = {
        {"Hello", 'L', NF, NF, 2, 3},
        {"Hello", 'l', 2, 3, 2, 3},
        {"Hello", 'h', NF, NF, 0, 0},
        {"abc", 'A', NF, NF, 0, 0},
        {"abcA", 'a', 0, 0, 0, 3},
        {"zZ", 'z', 0, 0, 0, 1},
        {"aXbx", 'x', 3, 3, 1, 3},
        {"aXbx", 'X', 1, 1, 1, 3},
        // NUL is found at the end of the string.
        {"Hello", '\0', 5, 5, 5, 5},
        {"", '\0', 0, 0, 0, 0},
        {"", 'a', NF, NF, NF, NF},
        // Only ASCII letters fold.
        {"\xE1\xC1", '\xE1', 0, 0, 0, 0},
        {"\xE1\xC1", '\xC1', 1, 1, 1, 1},
        {"\xE1", '\xC1', NF, NF, NF, NF},
        {"{", '[', NF, NF, NF, NF},
        {"`", '@', NF, NF, NF, NF},
        {"\xFF" "a\xFF", '\xFF', 0, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.s + "' byte " + std::to_string(static_cast<unsigned char>(c.c)));
        const char* s = c.s.c_str();
        EXPECT_EQ(str_chpos(s, c.c), c.chpos);
        EXPECT_EQ(str_chrpos(s, c.c), c.chrpos);
        EXPECT_EQ(str_ichpos(s, c.c), c.ichpos);
        // The pointer forms must agree with the position forms through at().
        EXPECT_EQ(str_ichr(s, c.c), at(s, c.ichpos));
        EXPECT_EQ(str_ichrpos(s, c.c), c.ichrpos);
        EXPECT_EQ(str_ichrr(s, c.c), at(s, c.ichrpos));
    }
}

// ---------------------------------------------------------------------------
// Substring searches

class StrSubSearch : public HeapGuard {};

TEST_F(StrSubSearch, FirstAndLastExactAndFolded)
{
    struct Case {
        std::string s, sub;
        str_size pos, rpos, ipos, irpos;
    };
    // Overlapping matches count: "aa" in "aaa" is found first at 0 and last at 1.
    const Case cases[] = {
        {"xaaab", "aab", 2, 2, 2, 2},
        {"abcabc", "bc", 1, 4, 1, 4},
        {"aaa", "aa", 0, 1, 0, 1},
        {"abc", "abc", 0, 0, 0, 0},
        {"abc", "c", 2, 2, 2, 2},
        {"abc", "abcd", NF, NF, NF, NF},
        {"abxab", "ab", 0, 3, 0, 3},
        {"ABxab", "ab", 3, 3, 0, 3},
        {"Hello World", "WORLD", NF, NF, 6, 6},
        {"abcABC", "Bc", NF, NF, 1, 4},
        // The empty substring is never found.
        {"abc", "", NF, NF, NF, NF},
        {"", "", NF, NF, NF, NF},
        {"", "a", NF, NF, NF, NF},
        // Only ASCII letters fold.
        {"\xE1\xC1", "\xC1", 1, 1, 1, 1},
        {"\xE1", "\xC1", NF, NF, NF, NF},
        {"a[b", "A{B", NF, NF, NF, NF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.sub + "' in '" + c.s + "'");
        const char* s = c.s.c_str();
        const char* sub = c.sub.c_str();
        EXPECT_EQ(str_pos(s, sub), c.pos);
        EXPECT_EQ(str_rpos(s, sub), c.rpos);
        EXPECT_EQ(str_rfind(s, sub), at(s, c.rpos));
        EXPECT_EQ(str_ipos(s, sub), c.ipos);
        EXPECT_EQ(str_ifind(s, sub), at(s, c.ipos));
        EXPECT_EQ(str_irpos(s, sub), c.irpos);
        EXPECT_EQ(str_irfind(s, sub), at(s, c.irpos));
    }
    expect_nothing_left();
}

TEST_F(StrSubSearch, FoldedSearchesTakeTwoBlocksAndGiveThemBack)
{
    EXPECT_EQ(str_ipos("Hello World", "WORLD"), 6);
    HeapCounts counts = heap_counts();
    // Both blocks taken by one folded search are released before it returns.
    EXPECT_EQ(counts.allocs, 2u);
    EXPECT_EQ(counts.releases, 2u);
}

// Whichever copy cannot be made, the search reports not found and leaves
// nothing allocated; "only" failures also catch code that goes on to make
// the second copy after the first failed and then forgets it.
TEST_F(StrSubSearch, HeapFailureGivesNotFoundAndLeaksNothing)
{
    // set is heap_fail_from or heap_fail_only, called with n to choose which request is refused.
    struct Failure {
        const char* name;
        void (*set)(unsigned);
        unsigned n;
    };
    const Failure failures[] = {
        {"heap exhausted", heap_fail_from, 1},
        {"first copy fails", heap_fail_only, 1},
        {"second copy fails", heap_fail_only, 2},
    };
    const char s[] = "Hello World";
    const char sub[] = "world";
    struct Op {
        const char* name;
        std::function<bool()> found;
    };
    // Each op reports only whether sub was found, so one loop drives all four folded searches.
    const Op ops[] = {
        {"str_ipos", [&] { return str_ipos(s, sub) != NF; }},
        {"str_ifind", [&] { return str_ifind(s, sub) != nullptr; }},
        {"str_irpos", [&] { return str_irpos(s, sub) != NF; }},
        {"str_irfind", [&] { return str_irfind(s, sub) != nullptr; }},
    };
    for (const Op& op : ops) {
        // Run first with a working heap, so a false result below comes from the refused block
        // alone.
        ASSERT_TRUE(op.found()) << op.name << " misses with a working heap";
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(op.name) + ", " + f.name);
            heap_reset_counts();
            f.set(f.n);
            EXPECT_FALSE(op.found());
            // Both failure modes are cleared before counting, so the next case starts with a
            // working heap.
            heap_fail_from(0);
            heap_fail_only(0);
            HeapCounts counts = heap_counts();
            // Exactly one refused request, and nothing left allocated.
            EXPECT_EQ(counts.failures, 1u);
            EXPECT_EQ(counts.allocs, counts.releases);
        }
    }
}

// ---------------------------------------------------------------------------
// Pieces

TEST(StrAfter, PointsBehindFirstOccurrenceNeverNull)
{
    struct Case {
        std::string s, sub;
        std::size_t want; // offset into s
    };
    // A miss or an empty sub yields the end of s, never null; otherwise the result is the first
    // match plus sub's length, e.g. "=" in "a=b=c" gives offset 2.
    const Case cases[] = {
        {"key=value", "=", 4},
        {"key=", "=", 4},
        {"key", "=", 3},
        {"a=b=c", "=", 2},
        {"key=value", "", 9},
        {"", "=", 0},
        {"abcabc", "bc", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.sub + "' in '" + c.s + "'");
        EXPECT_EQ(str_after(c.s.c_str(), c.sub.c_str()), c.s.c_str() + c.want);
    }
}

TEST(StrRight, LastNBytes)
{
    struct Case {
        std::string s;
        str_size n;
        std::size_t want; // offset into s
    };
    // The offset is the length minus n, clamped at 0, so n at or beyond the length, STR_ALL
    // included, gives the whole string.
    const Case cases[] = {
        {"abcdef", 2, 4},
        {"abcdef", 0, 6},
        {"abcdef", 5, 1},
        {"abcdef", 6, 0},
        {"abcdef", 7, 0},
        {"abcdef", STR_ALL, 0},
        {"", 0, 0},
        {"", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.s + "' n " + std::to_string(c.n));
        EXPECT_EQ(str_right(c.s.c_str(), c.n), c.s.c_str() + c.want);
    }
}

TEST(StrMid, CopiesAtMostNFromPos)
{
    struct Case {
        std::string src;
        str_size pos, n;
        std::string want;
    };
    // A pos at or past the end, STR_ALL included, gives an empty result; an n larger than the rest
    // copies only up to the NUL.
    const Case cases[] = {
        {"abcdef", 2, 3, "cde"},
        {"abcdef", 4, 10, "ef"},
        {"abcdef", 0, STR_ALL, "abcdef"},
        {"abcdef", 5, 1, "f"},
        {"abcdef", 6, 3, ""},
        {"abcdef", STR_ALL, 3, ""},
        {"abcdef", 2, 0, ""},
        {"", 0, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.src + "' pos " + std::to_string(c.pos) + " n " + std::to_string(c.n));
        // Prefilled with '~' so any byte written past the result's NUL is visible.
        std::vector<char> dst(16, '~');
        EXPECT_EQ(str_mid(dst.data(), c.src.c_str(), c.pos, c.n), dst.data());
        EXPECT_EQ(std::string(dst.data()), c.want);
        // Only the result and its NUL are written.
        EXPECT_EQ(dst[c.want.size() + 1], '~');
    }
}

// ---------------------------------------------------------------------------
// Randomized comparison against plain references

char fold(char c)
{
    // Folds only ASCII lower-case letters, up by 32, and leaves high bytes such as 0xE1 unchanged,
    // as the library's folded searches are expected to.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Byte search over s and its NUL, the naive way.
str_size ref_byte(const std::string& s, char c, bool folded, bool last)
{
    const char* p = s.c_str();
    auto eq = [&](char x) { return folded ? fold(x) == fold(c) : x == c; };
    str_size hit = NF;
    // i runs up to size, taking in the terminating NUL, so a search for '\0' finds the end as the
    // library does.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (eq(p[i])) {
            hit = static_cast<str_size>(i);
            // A first search stops at the first hit; a last search keeps overwriting hit.
            if (!last)
                break;
        }
    }
    return hit;
}

str_size ref_sub(const std::string& s, const std::string& sub, bool folded, bool last)
{
    // The library never finds an empty substring, so the reference rejects it too.
    if (sub.empty() || sub.size() > s.size())
        return NF;
    str_size hit = NF;
    // Tries every start where sub fits, overlapping starts included.
    for (std::size_t i = 0; i + sub.size() <= s.size(); ++i) {
        bool match = true;
        for (std::size_t j = 0; j < sub.size() && match; ++j)
            match = folded ? fold(s[i + j]) == fold(sub[j]) : s[i + j] == sub[j];
        if (match) {
            hit = static_cast<str_size>(i);
            if (!last)
                break;
        }
    }
    return hit;
}

class StrSearchRandom : public HeapGuard {};

// Few distinct bytes, letters in both cases, high bytes that differ by 0x20
// and non-letters that do, so matches, near-matches and overlaps are common.
// Some strings are long enough to take the vectorised paths of the C library.
TEST_F(StrSearchRandom, AgreesWithReferences)
{
    static const char alphabet[] = "aAbB\xE1\xC1[{";
    // A fixed seed keeps failing rounds reproducible.
    std::mt19937 rng(20240611);
    auto pick = [&] { return alphabet[rng() % (sizeof alphabet - 1)]; };
    auto random_string = [&](std::size_t max_len) {
        // The length is uniform in 0 to max_len, so empty strings occur.
        std::string out(rng() % (max_len + 1), ' ');
        for (char& ch : out)
            ch = pick();
        return out;
    };
    for (int round = 0; round < 20000; ++round) {
        // Every tenth round draws up to 200 bytes, the rest up to 24.
        const std::string s = random_string(round % 10 == 0 ? 200 : 24);
        // A third of the rounds use a sub of at most one byte, the rest at most four.
        const std::string sub = random_string(round % 3 == 0 ? 1 : 4);
        // About one round in sixteen searches for NUL.
        const char c = rng() % 16 == 0 ? '\0' : pick();
        SCOPED_TRACE("round " + std::to_string(round) + ": '" + sub + "' / byte " +
                     std::to_string(static_cast<unsigned char>(c)) + " in '" + s + "'");
        const char* sp = s.c_str();
        const char* subp = sub.c_str();

        const char* want_chr = std::strchr(sp, c);
        const char* want_rchr = std::strrchr(sp, c);
        // strchr and strrchr serve as exact references because they also match the terminating
        // NUL.
        ASSERT_EQ(str_chpos(sp, c), want_chr ? want_chr - sp : NF);
        ASSERT_EQ(str_chrpos(sp, c), want_rchr ? want_rchr - sp : NF);
        ASSERT_EQ(str_ichpos(sp, c), ref_byte(s, c, true, false));
        ASSERT_EQ(str_ichr(sp, c), at(sp, ref_byte(s, c, true, false)));
        ASSERT_EQ(str_ichrpos(sp, c), ref_byte(s, c, true, true));
        ASSERT_EQ(str_ichrr(sp, c), at(sp, ref_byte(s, c, true, true)));

        // strstr finds an empty needle at the start, but the library reports no match, so null is
        // expected there.
        const char* want_find = sub.empty() ? nullptr : std::strstr(sp, subp);
        ASSERT_EQ(str_find(sp, subp), want_find);
        ASSERT_EQ(str_pos(sp, subp), want_find ? want_find - sp : NF);
        // On a miss, an empty sub included, str_after points at the NUL.
        ASSERT_EQ(str_after(sp, subp), want_find ? want_find + sub.size() : sp + s.size());
        ASSERT_EQ(str_rpos(sp, subp), ref_sub(s, sub, false, true));
        ASSERT_EQ(str_rfind(sp, subp), at(sp, ref_sub(s, sub, false, true)));
        ASSERT_EQ(str_ipos(sp, subp), ref_sub(s, sub, true, false));
        ASSERT_EQ(str_ifind(sp, subp), at(sp, ref_sub(s, sub, true, false)));
        ASSERT_EQ(str_irpos(sp, subp), ref_sub(s, sub, true, true));
        ASSERT_EQ(str_irfind(sp, subp), at(sp, ref_sub(s, sub, true, true)));
    }
    expect_nothing_left();
}

} // namespace
