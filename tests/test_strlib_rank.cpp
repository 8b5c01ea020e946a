/*
 * Checks the library's rank ordering of bytes and strings, its three field sorts and its sound
 * keys against worked examples, independent oracles and heap counters. char_rank gives each byte a
 * rank word; in the tables below its high byte is a class and its low byte a folded code.
 * char_rankcmp, str_rankcmp and str_rankncmp return differences of these words. The sorts cut a
 * string into fixed-width fields and reorder them stably, into a separate buffer or in place,
 * while the heap fixture counts the one block they take. str_soundkey keeps a literal prefix and
 * codes later letters as digits, and str_soundalike compares two such keys built in heap buffers.
 */
#include "heap_test.h"
#include "heap_fixture.h"
#include "rank_oracle.h"
#include "testutil.h"
#include "delvex/strlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Formats a byte as two upper-case hex digits for traces, e.g. 233 as 0xE9; the buffer holds those
// five characters and the NUL.
std::string hex(int byte)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", byte);
    return buf;
}

TEST(CharRank, EveryByteMatchesClassThenFoldedCode)
{
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(hex(c));
        EXPECT_EQ(char_rank(static_cast<std::int16_t>(c)), rank_oracle(c));
        // A char argument may arrive sign-extended, and only the low byte counts.
        EXPECT_EQ(char_rank(static_cast<char>(c)), rank_oracle(c));
        // Bits set above the low byte, e.g. 0x41 becoming 0x7F41, must leave the rank unchanged.
        EXPECT_EQ(char_rank(static_cast<std::int16_t>(c | 0x7F00)), rank_oracle(c));
    }
}

TEST(CharRank, KnownWords)
{
    struct Case {
        int byte;
        int want;
    };
    // Class 0x30 holds controls and NUL, with 0x00 and 0x80 both at 0x3000; 0x31 holds space and
    // punctuation, 0x32 digits and 0x34 letters, whose low byte is the upper-case code, so 'a',
    // 'A' and 0xE1 share 0x3441.
    const Case cases[] = {
        {'a', 0x3441}, {'A', 0x3441}, {0xE1, 0x3441}, {0x00, 0x3000}, {0x80, 0x3000},
        {0x1F, 0x301F}, {0x7F, 0x307F}, {' ', 0x3120},  {'~', 0x317E}, {'0', 0x3230},
        {'9', 0x3239},  {'Z', 0x345A},  {'z', 0x345A},  {'_', 0x315F}, {'@', 0x3140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.byte));
        EXPECT_EQ(char_rank(static_cast<std::int16_t>(c.byte)), c.want);
    }
}

TEST(CharRankcmp, IsTheDifferenceOfRankWordsForEveryPair)
{
    // Covers all 65536 pairs; ASSERT stops at the first mismatch, so one bad byte does not flood
    // the log.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(char_rankcmp(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b)),
                      rank_oracle(a) - rank_oracle(b))
                << hex(a) << " " << hex(b);
    // Controls, then punctuation, then digits, then letters.
    EXPECT_LT(char_rankcmp(0x7F, ' '), 0);
    EXPECT_LT(char_rankcmp('~', '0'), 0);
    EXPECT_LT(char_rankcmp('9', 'a'), 0);
    // '9' ranks 0x3239 and 'A' 0x3441, and 0x3239 - 0x3441 = -520.
    EXPECT_EQ(char_rankcmp('9', 'A'), -520);
}

// One comparison case: n is read only by the bounded comparisons, and want is the exact return
// value.
struct CmpCase {
    const char* s1;
    const char* s2;
    str_size n;
    int want;
};

TEST(StrRankcmp, WorkedExamples)
{
    // Results are the difference of the first unequal rank words: for "ab" against "abc" the NUL's
    // 0x3000 meets 'c' at 0x3443, giving -1091, and for "Zebra" against "apple" 0x345A - 0x3441
    // gives 25.
    const CmpCase cases[] = {
        {"abc", "ABD", 0, -1},
        {"abc", "ABC", 0, 0},
        {"ab", "abc", 0, -1091},
        {"abc", "ab", 0, 1091},
        // Punctuation before letters, though '_' has the higher code.
        {"_x", "ax", 0, -738},
        {"a1", "a-", 0, 260},
        {"9", "A", 0, -520},
        {"Zebra", "apple", 0, 25},
        {"", "", 0, 0},
        // 0x80 ranks as NUL.
        {"\x80", "", 0, 0},
        {"", "\x80", 0, 0},
        {"a\x1f", "a ", 0, 0x301F - 0x3120},
    };
    for (const CmpCase& c : cases) {
        SCOPED_TRACE(std::string(c.s1) + " vs " + c.s2);
        EXPECT_EQ(str_rankcmp(c.s1, c.s2), c.want);
    }
}

TEST(StrRankncmp, StopsAfterNBytes)
{
    // n counts the bytes compared. With n 3 the differing X and Y are never reached, and n 0 gives
    // 0 for any strings. An n past both ends acts like the unbounded comparison, so "ab" against
    // "abc" with n 5 still reaches the NUL and returns -1091.
    const CmpCase cases[] = {
        {"abcX", "ABCY", 3, 0},
        {"abcX", "ABCY", 4, -1},
        {"ab", "ac", 1, 0},
        {"ab", "ac", 2, -1},
        {"a", "b", 0, 0},
        {"", "zzz", 0, 0},
        {"ab", "AB", 10, 0},
        {"ab", "abc", 5, -1091},
        {"ab", "abc", 2, 0},
        {"Zebra", "apple", STR_ALL, 25},
    };
    for (const CmpCase& c : cases) {
        SCOPED_TRACE(std::string(c.s1) + " vs " + c.s2 + " n " + std::to_string(c.n));
        EXPECT_EQ(str_rankncmp(c.s1, c.s2, c.n), c.want);
    }
}

// Shared signature of the three sorts: dst, src and field width, returning dst.
typedef char* (*sort_fn)(char*, const char*, str_size);

struct Sort {
    const char* name;
    sort_fn fn;
};

// The order here matches the want columns and the oracles in the tests below.
const Sort sorts[] = {
    {"str_sort", str_sort},
    {"str_isort", str_isort},
    {"str_sort_ranked", str_sort_ranked},
};

// Runs one sort into a separate, exactly sized dst, checking src is kept.
std::string sorted(sort_fn fn, const std::string& src, str_size width)
{
    // Copying src lets the check after the call catch a sort that writes into its source; dst is
    // prefilled with '#' so stray or missing bytes show.
    std::vector<char> in(src.c_str(), src.c_str() + src.size() + 1);
    std::vector<char> dst(src.size() + 1, '#');
    EXPECT_EQ(fn(dst.data(), in.data(), width), dst.data());
    EXPECT_EQ(std::string(in.data()), src) << "src changed";
    return dst.data();
}

// Passes one buffer as both dst and src, so the sort must handle fully overlapping input and
// output.
std::string sorted_in_place(sort_fn fn, const std::string& src, str_size width)
{
    std::vector<char> buf(src.c_str(), src.c_str() + src.size() + 1);
    EXPECT_EQ(fn(buf.data(), buf.data(), width), buf.data());
    return buf.data();
}

TEST(FieldSorts, WorkedExamples)
{
    struct Case {
        std::string src;
        str_size width;
        std::string want[3]; // str_sort, str_isort, str_sort_ranked
    };
    // For "a1_x9z" the 2-byte fields are "a1", "_x" and "9z". Byte order puts '9' before '_'
    // before 'a'. Folding makes "A1", which then precedes "_X". Ranking puts punctuation before
    // digits before letters. A width of 0, or one covering the whole string, copies it unchanged.
    const Case cases[] = {
        {"a1_x9z", 2, {"9z_xa1", "9za1_x", "_x9za1"}},
        {"BbaABA", 2, {"BABbaA", "aABABb", "aABABb"}},
        // The one-byte last field takes part like the others.
        {"ccbba", 2, {"abbcc", "abbcc", "abbcc"}},
        {"cba", 1, {"abc", "abc", "abc"}},
        // Equal fields keep their order.
        {"aBAb", 2, {"AbaB", "aBAb", "aBAb"}},
        {"ba", 5, {"ba", "ba", "ba"}},
        {"ba", 2, {"ba", "ba", "ba"}},
        {"ba", 0, {"ba", "ba", "ba"}},
        {"", 1, {"", "", ""}},
        // Byte order puts 0xE9 after every ASCII byte.
        {"\xE9x", 1, {"x\xE9", "x\xE9", "\xE9x"}},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(sorts[k].name) + " of '" + c.src + "' width " +
                         std::to_string(c.width));
            EXPECT_EQ(sorted(sorts[k].fn, c.src, c.width), c.want[k]);
            EXPECT_EQ(sorted_in_place(sorts[k].fn, c.src, c.width), c.want[k]);
        }
    }
}

// Field comparisons written independently of the library (upper from testutil).
std::vector<int> rank_words(const std::string& s)
{
    // One rank word per byte, the byte taken as unsigned so high bytes map to 128 to 255.
    std::vector<int> words;
    for (char c : s)
        words.push_back(rank_oracle(static_cast<unsigned char>(c)));
    return words;
}

bool exact_less(const std::string& a, const std::string& b)
{
    return a < b;
}

bool folded_less(const std::string& a, const std::string& b)
{
    // Compares through testutil's upper, so "a1" and "A1" are equal and stable_sort keeps their
    // order.
    return upper(a) < upper(b);
}

// For 7-bit text the ranked order is the lexicographic order of rank words,
// a shorter field (its NUL ranking lowest) first.
bool ranked_less(const std::string& a, const std::string& b)
{
    return rank_words(a) < rank_words(b);
}

TEST(FieldSorts, AgreeWithStableSortOfTheFields)
{
    typedef bool (*less_fn)(const std::string&, const std::string&);
    // Indexed like sorts, so oracles[k] gives the expected order for sorts[k].
    const less_fn oracles[3] = {exact_less, folded_less, ranked_less};
    // A small alphabet makes equal fields common, so order keeping is tested.
    const std::string alphabet = "aAbB_1 ~\x7f";
    // A fixed seed keeps failures reproducible.
    std::mt19937 rng(4242);
    std::uniform_int_distribution<std::size_t> len_dist(0, 30);
    std::uniform_int_distribution<int> width_dist(1, 5);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 400; ++round) {
        std::string src;
        for (std::size_t n = len_dist(rng); n != 0; --n)
            src += alphabet[pick(rng)];
        str_size width = static_cast<str_size>(width_dist(rng));
        std::vector<std::string> fields;
        // The last field takes whatever bytes remain, so it may be shorter than width.
        for (std::size_t at = 0; at < src.size(); at += width)
            fields.push_back(src.substr(at, width));
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(sorts[k].name) + " of '" + src + "' width " +
                         std::to_string(width));
            std::vector<std::string> want_fields = fields;
            // stable_sort keeps equal fields in source order, which the library sorts must
            // reproduce.
            std::stable_sort(want_fields.begin(), want_fields.end(), oracles[k]);
            std::string want;
            for (const std::string& f : want_fields)
                want += f;
            // Alternate rounds exercise the separate-buffer and in-place forms.
            if (round % 2 == 0)
                EXPECT_EQ(sorted(sorts[k].fn, src, width), want);
            else
                EXPECT_EQ(sorted_in_place(sorts[k].fn, src, width), want);
        }
    }
}

std::string soundkey(const std::string& src, str_size n)
{
    // Sized to the source plus NUL, which every expected key below fits; leftover '#' would reveal
    // a short write.
    std::vector<char> dst(src.size() + 1, '#');
    EXPECT_EQ(str_soundkey(dst.data(), src.c_str(), n), dst.data());
    return dst.data();
}

TEST(StrSoundkey, WorkedExamples)
{
    struct Case {
        std::string src;
        str_size n;
        std::string want;
    };
    // n is the length of the literal prefix, which is upper-cased. After it, each letter becomes
    // its group digit, other bytes add none, and a digit equal to the last one written is dropped.
    // "Robert" with n 1 keeps R, then b 1, r 6 and t 3 give R163; with n 0 the R itself gives 6,
    // so 6163.
    const Case cases[] = {
        {"Robert", 1, "R163"},
        {"Rupert", 1, "R163"},
        // Z and K repeat C's digit and go, the A between them notwithstanding.
        {"Tymczak", 1, "T52"},
        // The prefix is no last digit: F is coded right after P.
        {"Pfister", 1, "P1236"},
        {"BB", 1, "B1"},
        {"Lloyd", 1, "L43"},
        {"Van Dyke", 1, "V532"},
        {"Lee", 1, "L"},
        {"Ashcraft", 1, "A2613"},
        {"Robert", 0, "6163"},
        {"Robert", 3, "ROB63"},
        {"Robert", 6, "ROBERT"},
        {"Robert", 10, "ROBERT"},
        {"robert", STR_ALL, "ROBERT"},
        {"", 0, ""},
        {"", 3, ""},
        // High bytes add no digit after the prefix, stay as they are inside it.
        {"a\xC2" "b\xE9", 1, "A1"},
        {"\xE9" "bc", 2, "\xE9" "B2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src + " n " + std::to_string(c.n));
        EXPECT_EQ(soundkey(c.src, c.n), c.want);
    }
}

TEST(StrSoundkey, EveryByteGetsItsDigit)
{
    // Soundex-style groups: a byte's expected digit is its group index plus one. Bytes outside
    // A-Z, after folding lower case, expect an empty key.
    const std::string groups[6] = {"BFPV", "CGJKQSXZ", "DT", "L", "MN", "R"};
    // Starts at 1 because byte 0 would make an empty source string.
    for (int c = 1; c < 256; ++c) {
        SCOPED_TRACE(hex(c));
        int letter = c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
        std::string want;
        for (int g = 0; g < 6; ++g)
            if (letter >= 'A' && letter <= 'Z' &&
                groups[g].find(static_cast<char>(letter)) != std::string::npos)
                want = std::to_string(g + 1);
        // n 0 leaves no literal prefix, so the single byte is coded.
        EXPECT_EQ(soundkey(std::string(1, static_cast<char>(c)), 0), want);
    }
}

TEST(StrSoundalike, WorkedExamples)
{
    // want is 1 when both keys match: "Smith" gives S53 but "Schmidt" gives S253. For "" against
    // "H" with n 0, H has no digit, so both keys are empty.
    const CmpCase cases[] = {
        {"Robert", "Rupert", 1, 1},
        {"Smith", "Smyth", 1, 1},
        {"Ashcraft", "Ashcroft", 1, 1},
        {"Smith", "Schmidt", 1, 0},
        // The literal prefix must match after folding.
        {"Robert", "Rupert", 2, 0},
        {"Robert", "Rupert", 0, 1},
        {"robert", "RUPERT", 1, 1},
        {"Lee", "Loo", 1, 1},
        {"Lee", "Loo", 2, 0},
        {"", "", 1, 1},
        {"", "H", 0, 1},
    };
    for (const CmpCase& c : cases) {
        SCOPED_TRACE(std::string(c.s1) + " vs " + c.s2 + " n " + std::to_string(c.n));
        EXPECT_EQ(str_soundalike(c.s1, c.s2, c.n), c.want);
    }
}

using RankHeap = HeapTest;

// A single field or width 0 leaves nothing to reorder, so the sort copies without the heap; width
// 1 on "cba" makes three fields and one block, released before return.
TEST_F(RankHeap, SortTakesOneBlockOnlyWhenThereIsMoreThanOneField)
{
    for (const Sort& s : sorts) {
        SCOPED_TRACE(s.name);
        heap_reset_counts();
        EXPECT_EQ(sorted(s.fn, "cba", 1), "abc");
        EXPECT_EQ(heap_counts().allocs, 1u);
        EXPECT_EQ(heap_counts().releases, 1u);

        heap_reset_counts();
        EXPECT_EQ(sorted(s.fn, "cba", 3), "cba");
        EXPECT_EQ(sorted(s.fn, "cba", 0), "cba");
        EXPECT_EQ(heap_counts().allocs + heap_counts().failures, 0u);
    }
}

TEST_F(RankHeap, SortWithoutHeapGivesEmptyResult)
{
    for (const Sort& s : sorts) {
        SCOPED_TRACE(s.name);
        // heap_fail_from(1) refuses every request from the first on, and 0 turns it off again.
        heap_fail_from(1);
        // A refused block leaves dst as an empty string, whether or not dst is also src.
        EXPECT_EQ(sorted(s.fn, "cba", 1), "");
        EXPECT_EQ(sorted_in_place(s.fn, "cba", 1), "");
        // Copying needs no heap, so it still works.
        EXPECT_EQ(sorted(s.fn, "cba", 5), "cba");
        heap_fail_from(0);
    }
    // Two refused calls for each of the three sorts.
    EXPECT_EQ(heap_counts().failures, 6u);
    EXPECT_EQ(heap_counts().allocs, 0u);
}

TEST_F(RankHeap, SoundalikeTakesTwoBuffersAndFreesBoth)
{
    // One buffer per key, both released before the result is returned.
    EXPECT_EQ(str_soundalike("Robert", "Rupert", 1), 1);
    EXPECT_EQ(heap_counts().allocs, 2u);
    EXPECT_EQ(heap_counts().releases, 2u);
}

TEST_F(RankHeap, SoundalikeWithoutHeapIsNotAlike)
{
    // Even identical names are "not shown to sound alike" without their keys.
    heap_fail_from(1);
    EXPECT_EQ(str_soundalike("Robert", "Robert", 1), 0);
    EXPECT_EQ(heap_counts().allocs, 0u);

    // Second buffer refused: the first one is given back.
    heap_reset_counts();
    // Refusal now starts at the second request, so the first key's buffer is granted and the
    // second refused.
    heap_fail_from(2);
    EXPECT_EQ(str_soundalike("Robert", "Robert", 1), 0);
    EXPECT_EQ(heap_counts().allocs, 1u);
    EXPECT_EQ(heap_counts().failures, 1u);
    EXPECT_EQ(heap_counts().releases, 1u);
}

} // namespace
