/*
 * Tests the string library's character classes and core routines against tables of inputs and
 * expected results, with SCOPED_TRACE naming each failing case. Most tests work in a GuardedBuf
 * from roomy, so a routine that writes past where it should stop changes a marker byte and the
 * test fails. The cases stress empty strings, positions and counts at or past the end, STR_ALL,
 * and bytes at or above 0x80, which must pass through unchanged.
 */
#include "guarded_buf.h"
#include "delvex/strlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(CoreClasses, WhiteSpaceIsExactlySixBytes)
{
    for (int b = 0; b < 256; ++b) {
        char c = static_cast<char>(b);
        // The six are tab, line feed, vertical tab, form feed, carriage return and space; every
        // other byte, 0x1F and 0xA0 among them, must give 0.
        bool want = b == 0x09 || b == 0x0A || b == 0x0B || b == 0x0C || b == 0x0D || b == 0x20;
        EXPECT_EQ(str_is_space(c), want ? 1 : 0) << "byte " << b;
    }
}

TEST(CoreClasses, UpperCasingFoldsOnlyAsciiLetters)
{
    for (int b = 0; b < 256; ++b) {
        char c = static_cast<char>(b);
        // Only a to z move down by 32 (97 'a' becomes 65 'A'). The result is cast to unsigned char
        // because char may be signed, so byte 255 is compared as 255 and not -1.
        int want = (b >= 'a' && b <= 'z') ? b - 32 : b;
        EXPECT_EQ(static_cast<unsigned char>(str_upch(c)), want) << "byte " << b;
    }
}

TEST(CoreClasses, UpcaseFoldsEveryByteOfAStringInPlace)
{
    GuardedBuf b = roomy();
    std::string want;
    // Bytes 1 to 255 fill indexes 0 to 254 and the NUL goes at 255, so the string holds every
    // nonzero byte once. Index 256 is the first byte past the terminator, and the test relies on
    // roomy giving at least that much room.
    for (int c = 1; c < 256; ++c) {
        b.get()[c - 1] = static_cast<char>(c);
        want += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    b.get()[255] = '\0';
    EXPECT_EQ(str_upcase(b.get()), b.get());
    EXPECT_EQ(b.str(), want);
    EXPECT_EQ(b.get()[256], GuardedBuf::kMarker) << "nothing written past the NUL";
}

TEST(Core, ClearEmptyEnd)
{
    GuardedBuf b = roomy("abc");
    EXPECT_EQ(str_end(b.get()), b.get() + 3);
    EXPECT_EQ(str_empty(b.get()), 0);
    EXPECT_EQ(str_clear(b.get()), b.get());
    EXPECT_EQ(str_empty(b.get()), 1);
    EXPECT_EQ(str_end(b.get()), b.get());
    // Clearing puts a NUL at index 0 only, so 'b' at index 1 survives.
    EXPECT_EQ(b.get()[1], 'b') << "clear writes one byte only";
}

TEST(Core, ChatNeverReadsPastTheEnd)
{
    struct Case { const char* s; str_size pos; char want; };
    // Any position at or past the length, including STR_ALL, gives NUL instead of a read beyond
    // the string. The "\xff" case checks that a high byte comes back unchanged.
    const Case cases[] = {
        {"abc", 0, 'a'}, {"abc", 2, 'c'}, {"abc", 3, '\0'}, {"abc", 4, '\0'},
        {"abc", STR_ALL, '\0'}, {"", 0, '\0'}, {"\xff", 0, '\xff'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " @" + std::to_string(c.pos));
        EXPECT_EQ(str_chat(c.s, c.pos), c.want);
    }
}

TEST(Core, Popch)
{
    struct Case { const char* in; char want; const char* left; };
    // The first character is returned and the rest shift down one place; an empty string gives NUL
    // and stays empty.
    const Case cases[] = {{"abc", 'a', "bc"}, {"x", 'x', ""}, {"", '\0', ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        GuardedBuf b = roomy(c.in);
        EXPECT_EQ(str_popch(b.get()), c.want);
        EXPECT_EQ(b.str(), c.left);
    }
}

TEST(Core, DeleteClampsPositionAndCount)
{
    struct Case { const char* in; str_size pos, n; const char* want; };
    // Worked case: "abcdef" at 4 with count 2 removes e and f, leaving "abcd". A position of 6 or
    // 9 is at or past the end and removes nothing, and a count that runs past the end is cut to
    // what remains.
    const Case cases[] = {
        {"abcdef", 1, 2, "adef"},   {"abcdef", 4, 2, "abcd"},  {"abcdef", 4, STR_ALL, "abcd"},
        {"abcdef", 0, 0, "abcdef"}, {"abcdef", 6, 1, "abcdef"}, {"abcdef", 9, 1, "abcdef"},
        {"abcdef", 0, 6, ""},       {"abcdef", 2, STR_ALL, "ab"}, {"abcdef", 5, 1, "abcde"},
        {"", 0, 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in) + " " + std::to_string(c.pos) + "," + std::to_string(c.n));
        GuardedBuf b = roomy(c.in);
        EXPECT_EQ(str_delete(b.get(), c.pos, c.n), b.get());
        EXPECT_EQ(b.str(), c.want);
    }
}

TEST(Core, NcopyWritesExactlyKPlusOneBytes)
{
    struct Case { const char* src; str_size n; const char* want; };
    const Case cases[] = {
        {"abcdef", 3, "abc"}, {"abcdef", 0, ""}, {"abcdef", 6, "abcdef"},
        {"abcdef", 100, "abcdef"}, {"", 5, ""}, {"ab", STR_ALL, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.src) + " " + std::to_string(c.n));
        GuardedBuf b = roomy();
        EXPECT_EQ(str_ncopy(b.get(), c.src, c.n), b.get());
        std::size_t k = std::strlen(c.want);
        EXPECT_EQ(b.str(), c.want);
        // For "abc", k is 3, so index 4 must still hold the marker: the copy writes the k
        // characters and one NUL, with no padding.
        EXPECT_EQ(b.get()[k + 1], GuardedBuf::kMarker) << "byte behind the NUL keeps its old value";
    }
}

// The tool cuts command-line arguments with str_ncopy; on Linux an argument
// can be far longer than any position, and must not be read past the count.
TEST(Core, NcopyDoesNotReadSourcePastCount)
{
    // The array has no terminator, so any read at index 4 would fall outside it; the count of 4
    // alone must end the copy.
    char src[4] = {'a', 'b', 'c', 'd'}; // no NUL anywhere
    GuardedBuf b = roomy();
    str_ncopy(b.get(), src, 4);
    EXPECT_EQ(b.str(), "abcd");
}

TEST(Core, FindAndBefore)
{
    struct Case { const char* s; const char* sub; int pos; const char* before; };
    // An empty needle never matches. When there is no match, str_before copies the whole string.
    // The last case checks that two different high bytes are not treated as equal.
    const Case cases[] = {
        {"xaaab", "aab", 2, "xa"}, {"abc", "abc", 0, ""},  {"abc", "abcd", -1, "abc"},
        {"abc", "", -1, "abc"},    {"", "", -1, ""},       {"abc", "c", 2, "ab"},
        {"FOO.C", ".", 3, "FOO"},  {"a.b.c", ".", 1, "a"}, {"abc", "x", -1, "abc"},
        {"\xe1" "b", "\xc1", -1, "\xe1" "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + " / " + c.sub);
        const char* hit = str_find(c.s, c.sub);
        EXPECT_EQ(hit ? hit - c.s : -1, c.pos);
        GuardedBuf b = roomy();
        EXPECT_EQ(str_before(b.get(), c.s, c.sub), b.get());
        EXPECT_EQ(b.str(), c.before);
    }
}

TEST(Core, TrimsRemoveOnlyTheSixWhiteSpaceBytes)
{
    struct Case { std::string in, ltrim, rtrim; };
    // 0xA0, 0xFF and 0x1F are not white space here, so both trims leave those strings whole.
    const Case cases[] = {
        {"  ab ", "ab ", "  ab"},
        {"\t\n\v\f\r ab \t\n\v\f\r", "ab \t\n\v\f\r", "\t\n\v\f\r ab"},
        {"   ", "", ""},
        {"", "", ""},
        {"\xa0x\xa0", "\xa0x\xa0", "\xa0x\xa0"},
        {"\xffx\xff", "\xffx\xff", "\xffx\xff"},
        {"\x1fx\x1f", "\x1fx\x1f", "\x1fx\x1f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        GuardedBuf l = roomy(c.in), r = roomy(c.in);
        EXPECT_EQ(str_ltrim(l.get()), l.get());
        EXPECT_EQ(l.str(), c.ltrim);
        EXPECT_EQ(str_rtrim(r.get()), r.get());
        EXPECT_EQ(r.str(), c.rtrim);
    }
}

// What str_ltrim removes, counted: never past n bytes nor past the NUL.
TEST(Core, SpaceSpan)
{
    struct Case { const char* in; str_size n; str_size want; };
    const Case cases[] = {
        {"  ab", STR_ALL, 2}, {"\t\n\v\f\r x", STR_ALL, 6}, {"ab  ", STR_ALL, 0},
        {"", STR_ALL, 0},     {"   ", STR_ALL, 3},              {"   ", 2, 2},
        {"  ab", 0, 0},       {"\xa0 x", STR_ALL, 0},           {"\x1f x", STR_ALL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in) + " " + std::to_string(c.n));
        EXPECT_EQ(str_space_span(c.in, c.n), c.want);
    }
    // White space then a NUL then more white space: the span ends at the NUL.
    const char nul_inside[] = {' ', '\t', '\0', ' ', ' '};
    // The count of 5 would allow reading past the NUL at index 2, but the span stops there.
    EXPECT_EQ(str_space_span(nul_inside, sizeof nul_inside), 2);
}

TEST(Core, Truncate)
{
    struct Case { const char* in; str_size n; const char* want; };
    // A length at or above the string's length leaves it unchanged.
    const Case cases[] = {{"abcdef", 3, "abc"}, {"abcdef", 6, "abcdef"}, {"abcdef", 60, "abcdef"},
                          {"abcdef", 0, ""},    {"", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in) + " " + std::to_string(c.n));
        GuardedBuf b = roomy(c.in);
        EXPECT_EQ(str_truncate(b.get(), c.n), b.get());
        EXPECT_EQ(b.str(), c.want);
    }
}

TEST(Core, WordSplitsOffTheFirstWord)
{
    struct Case { const char* in; const char* word; const char* rest; };
    // Leading white space is skipped, and bytes up to the next white space become the word. The
    // source keeps everything from that white space on, so "  ab  cd" gives "ab" and leaves "
    // cd". High bytes count as word bytes.
    const Case cases[] = {
        {"  ab  cd", "ab", "  cd"}, {"  cd", "cd", ""}, {"", "", ""}, {" \t\n", "", ""},
        {"ab", "ab", ""},           {"name.prj\n", "name.prj", "\n"},
        {"\xff\xa0 x", "\xff\xa0", " x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        GuardedBuf src = roomy(c.in), dst = roomy();
        EXPECT_EQ(str_word(dst.get(), src.get()), dst.get());
        EXPECT_EQ(dst.str(), c.word);
        EXPECT_EQ(src.str(), c.rest);
    }
}

TEST(Core, WordTakesWordsOneAfterAnother)
{
    // Each call takes a word off the source, so the source is used up in turn; a call on an empty
    // source gives an empty word.
    GuardedBuf src = roomy("  ab  cd"), dst = roomy();
    EXPECT_EQ(std::string(str_word(dst.get(), src.get())), "ab");
    EXPECT_EQ(std::string(str_word(dst.get(), src.get())), "cd");
    EXPECT_EQ(src.str(), "");
    EXPECT_EQ(std::string(str_word(dst.get(), src.get())), "");
}

} // namespace
