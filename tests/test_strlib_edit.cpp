// The editing operations on their worked examples and edge cases.
#include "guarded_buf.h"
#include "delvex/strlib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Single bytes

TEST(StrAddch, AppendsExceptNulAndReturnsEnd)
{
    // Each case gives the start text, the byte to add, the text expected afterwards and the end
    // offset; a NUL byte adds nothing, so "ab" with '\0' stays "ab" and its end is offset 2, the
    // old length.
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
        // The byte is printed through unsigned char so that NUL and high bytes such as '\xE9' show
        // as 0 and 233, not as an unprintable or negative value.
        SCOPED_TRACE("'" + c.s + "' + " + std::to_string(static_cast<unsigned char>(c.c)));
        GuardedBuf buf = roomy(c.s);
        EXPECT_EQ(str_addch(buf.get(), c.c), buf.get());
        EXPECT_EQ(buf.str(), c.want);
        // The buffer is rebuilt so that the _end variant starts from the original text, not from
        // the text the first call already extended.
        buf = roomy(c.s);
        // The _end variant returns a pointer to the new terminating NUL, buf plus the new length:
        // "ab" plus 'c' gives buf + 3.
        EXPECT_EQ(str_addch_end(buf.get(), c.c), buf.get() + c.end);
        EXPECT_EQ(buf.str(), c.want);
    }
}

// Whatever the old text, the result is the single byte or, for NUL, the empty string, whose end is
// offset 0.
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
        GuardedBuf buf = roomy(c.s);
        EXPECT_EQ(str_setch(buf.get(), c.c), buf.get());
        EXPECT_EQ(buf.str(), c.want);
        buf = roomy(c.s);
        EXPECT_EQ(str_setch_end(buf.get(), c.c), buf.get() + c.end);
        EXPECT_EQ(buf.str(), c.want);
    }
}

// Only positions 0 to length - 1 are changed: on "abc", pos 3 (the NUL itself), 4 and STR_ALL
// leave the text alone, while writing NUL at 1 cuts it to "a".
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
        GuardedBuf buf = roomy(c.s);
        // The buffer start is returned whether or not pos was in range.
        EXPECT_EQ(str_setat(buf.get(), c.c, c.pos), buf.get());
        EXPECT_EQ(buf.str(), c.want);
        // A pos past the NUL must not touch the caller's spare bytes either.
        EXPECT_EQ(buf.get()[c.s.size() + 1], GuardedBuf::kMarker);
    }
}

// Any pos at or past the length appends, so 3, 9 and STR_ALL all give "abcX"; a NUL byte leaves
// the text unchanged instead of cutting it. In the last case the literal is split because "bc"
// would otherwise be read as further hex digits of the escape.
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
        GuardedBuf buf = roomy(c.s);
        EXPECT_EQ(str_insch(buf.get(), c.c, c.pos), buf.get());
        EXPECT_EQ(buf.str(), c.want);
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
        GuardedBuf buf = roomy(c.dst);
        // The returned pointer is buf plus the result length: "ab" plus "cd" ends at buf + 4.
        EXPECT_EQ(str_cat_end(buf.get(), c.src.c_str()), buf.get() + c.want.size());
        EXPECT_EQ(buf.str(), c.want);
    }
}

// The point of the _end variants: each call starts where the last one ended,
// so building a string never rescans it.
TEST(StrCatEnd, ChainsFromEndPointers)
{
    GuardedBuf buf = roomy("");
    char* end = str_cat_end(buf.get(), "ab");
    end = str_addch_end(end, 'c');
    // Adding NUL leaves end at 3, so the next append continues from "abc" and the total end is 3 +
    // 2 = 5.
    end = str_addch_end(end, '\0');
    end = str_cat_end(end, "de");
    EXPECT_EQ(end, buf.get() + 5);
    EXPECT_EQ(buf.str(), "abcde");
}

// A pos past the length (7 or STR_ALL on a 4-byte string) appends; an empty src leaves dst as it
// was.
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
        GuardedBuf buf = roomy(c.dst);
        EXPECT_EQ(str_insert(buf.get(), c.src.c_str(), c.pos), buf.get());
        EXPECT_EQ(buf.str(), c.want);
    }
}

// n caps the bytes taken from src, and an n past src's length takes all of it; pos 9 on "abcd"
// appends, so n 2 gives "abcdXY", and n 0 changes nothing even there.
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
        GuardedBuf buf = roomy(c.dst);
        EXPECT_EQ(str_ninsert(buf.get(), c.src.c_str(), c.pos, c.n), buf.get());
        EXPECT_EQ(buf.str(), c.want);
    }
}

// The bytes written are the smaller of n and src's length. If they reach past the old end the text
// ends after them ("abcd" at 2 gives "abXYZ"); otherwise the old tail stays. A pos past the end is
// reached by blanks, so "ab" with X at 4 gives "ab", two blanks, "X". An empty src with n 3 counts
// as nothing to write, giving two blanks for pos 3.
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
        GuardedBuf buf = roomy(c.dst);
        EXPECT_EQ(str_noverlay(buf.get(), c.src.c_str(), c.pos, c.n), buf.get());
        EXPECT_EQ(buf.str(), c.want);
    }
}

// All of src is written: "abc" at 5 gets two blanks then "XY", and an empty src at 5 only pads
// "ab" to 4 bytes.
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
        GuardedBuf buf = roomy(c.dst);
        EXPECT_EQ(str_overlay(buf.get(), c.src.c_str(), c.pos), buf.get());
        EXPECT_EQ(buf.str(), c.want);
    }
}

// ---------------------------------------------------------------------------
// Padding, filling, centring

TEST(StrPad, PadsButNeverShortens)
{
    // The pad byte is appended until the length reaches width; a width at or below the length
    // changes nothing, and a NUL pad byte adds nothing.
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
        GuardedBuf buf = roomy(c.s);
        EXPECT_EQ(str_pad(buf.get(), c.c, c.width), buf.get());
        EXPECT_EQ(buf.str(), c.want);
    }
}

// The old text is discarded whatever its length; n 0 leaves the empty string.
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
        GuardedBuf buf = roomy(c.old);
        EXPECT_EQ(str_fill(buf.get(), c.c, c.n), buf.get());
        EXPECT_EQ(buf.str(), c.want);
    }
}

// After leading and trailing white space is trimmed, (width - length) / 2 blanks, rounded down, go
// in front and none behind. For "  ab " in 10 the slack is 8, giving 4 blanks; "ab" in 5 has slack
// 3, giving 1. Text as wide as or wider than width is only trimmed, and all-blank text becomes
// empty.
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
        GuardedBuf buf = roomy(c.s);
        EXPECT_EQ(str_center(buf.get(), c.width), buf.get());
        EXPECT_EQ(buf.str(), c.want);
    }
}

// ---------------------------------------------------------------------------
// Removing white space

TEST(StrSqueeze, RemovesWhiteSpace)
{
    // White space is removed everywhere, not only at the ends; bytes of 0x80 and above are kept.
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
        GuardedBuf buf = roomy(c.s);
        EXPECT_EQ(str_squeeze(buf.get()), buf.get());
        EXPECT_EQ(buf.str(), c.want);
    }
}

TEST(StrSqueeze, RemovesExactlyTheSixWhiteSpaceBytes)
{
    std::string all, want;
    // Byte 0 is left out because it would end the string; every other byte value goes in once.
    for (int b = 1; b < 256; ++b) {
        char c = static_cast<char>(b);
        all += c;
        // The six removed are space and 0x09 to 0x0D: tab, line feed, vertical tab, form feed and
        // carriage return.
        if (!(b == 0x20 || (b >= 0x09 && b <= 0x0D)))
            want += c;
    }
    GuardedBuf buf = roomy(all);
    str_squeeze(buf.get());
    EXPECT_EQ(buf.str(), want);
}

// ---------------------------------------------------------------------------
// Counted strings

TEST(StrFromCounted, ConvertsCountedString)
{
    // The count byte is read as unsigned, 0 to 255, and bytes after the counted ones are ignored,
    // so "\x03" "abcdef" gives "abc".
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
        // '~' fills dst so that a missing terminator shows as '~' instead of an accidental zero.
        std::vector<char> dst(300, '~');
        EXPECT_EQ(str_from_counted(dst.data(), c.counted.data()), dst.data());
        // The compare uses an explicit length because want may hold a NUL, which a plain C-string
        // compare would stop at.
        EXPECT_EQ(std::string(dst.data(), c.want.size()), c.want);
        // The terminator must come right after the counted bytes.
        EXPECT_EQ(dst[c.want.size()], '\0');

        // In place: dst is the counted string's own buffer.
        std::vector<char> same(c.counted.begin(), c.counted.end());
        same.push_back('~');
        // In place, each counted byte moves one place toward the start over the count byte, so the
        // count must be taken before anything is written.
        EXPECT_EQ(str_from_counted(same.data(), same.data()), same.data());
        EXPECT_EQ(std::string(same.data(), c.want.size()), c.want);
        EXPECT_EQ(same[c.want.size()], '\0');
    }
}

} // namespace
