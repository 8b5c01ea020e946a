#include "heap_test.h"
#include "heap_fixture.h"
#include "delvex/strlib.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string blanks(std::size_t n)
{
    return std::string(n, ' ');
}

// A destination exactly as large as the worst expansion of src, so that
// AddressSanitizer reports any write past what the contract allows.
std::vector<char> dst_for(const std::string& src, str_size tabsize)
{
    std::size_t tabs = static_cast<std::size_t>(std::count(src.begin(), src.end(), '\t'));
    std::size_t grow = tabsize > 1 ? tabs * (tabsize - 1u) : 0;
    return std::vector<char>(src.size() + grow + 1, '#');
}

std::string detab(const std::string& src, str_size tabsize)
{
    std::vector<char> dst = dst_for(src, tabsize);
    EXPECT_EQ(str_detab(dst.data(), src.c_str(), tabsize), dst.data());
    return dst.data();
}

std::string entab(const std::string& src, str_size tabsize)
{
    std::vector<char> dst = dst_for(src, tabsize);
    EXPECT_EQ(str_entab(dst.data(), src.c_str(), tabsize), dst.data());
    return dst.data();
}

// Printable for failure messages: controls as named escapes.
std::string shown(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        switch (c) {
        case ' ': out += "\xC2\xB7"; break;
        case '\t': out += "<TAB>"; break;
        case '\b': out += "<BS>"; break;
        case '\r': out += "<CR>"; break;
        case '\n': out += "<LF>"; break;
        case 0x1B: out += "<ESC>"; break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "<%02X>", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

struct Case {
    std::string src;
    str_size tabsize;
    std::string want;
};

TEST(StrDetab, ColumnRules)
{
    const Case cases[] = {
        {"a\tb", 8, "a" + blanks(7) + "b"},
        {"\tx", 8, blanks(8) + "x"},
        {"abcdefg\tx", 8, "abcdefg x"},
        {"abcdefgh\tx", 8, "abcdefgh" + blanks(8) + "x"},
        // The backspace takes one column back, so the TAB needs six blanks.
        {"ab\bc\td", 8, "ab\bc" + blanks(6) + "d"},
        {"ab\r\tx", 4, "ab\r" + blanks(4) + "x"},
        // LF neither moves nor resets the column.
        {"ab\n\tx", 4, "ab\n" + blanks(2) + "x"},
        {"a\x1b[\tx", 4, "a\x1b[" + blanks(2) + "x"},
        // A high byte is no control character: it takes a column.
        {"\xE9\tx", 4, "\xE9" + blanks(3) + "x"},
        {"\b\tx", 4, "\b" + blanks(4) + "x"},
        {"\x7f\tx", 4, "\x7f" + blanks(4) + "x"},
        {"a\tb", 0, "a\tb"},
        {"a\tb", 1, "a b"},
        {"a\tb", 3, "a  b"},
        {"\t\t", 1, "  "},
        {"", 8, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.src) + " tabsize " + std::to_string(c.tabsize));
        EXPECT_EQ(shown(detab(c.src, c.tabsize)), shown(c.want));
    }
}

TEST(StrEntab, ColumnRules)
{
    const Case cases[] = {
        {blanks(8) + "x", 8, "\tx"},
        {" x", 8, " x"},
        // A single blank before a tab stop stays a blank.
        {"abcdefg x", 8, "abcdefg x"},
        {"abcdef  x", 8, "abcdef\tx"},
        {"abcde   x", 8, "abcde\tx"},
        {"a\tb", 8, "a\tb"},
        {"x\t\ty", 4, "x\t\ty"},
        {"abcdefg\tx", 8, "abcdefg x"},
        {"abcdef \tx", 8, "abcdef\tx"},
        {"ab  \tx", 8, "ab\tx"},
        {blanks(8), 8, "\t"},
        {blanks(7), 8, blanks(7)},
        {blanks(20) + "x", 8, "\t\t" + blanks(4) + "x"},
        // Blanks pending before a CR are dropped, those reaching a stop are not.
        {"abc     \r", 8, "abc\t\r"},
        {"abc  \r", 8, "abc\r"},
        {"abc   ", 8, "abc   "},
        {"abcdef  ", 8, "abcdef\t"},
        {"abc   \b\b\bxyz", 8, "abc\b\b\bxyz"},
        {"ab  \bx", 8, "ab\b x"},
        {"a   \b\b  x", 4, "a\t\b\b\tx"},
        {"abc\b\b\b\b\b     x", 4, "abc\b\b\b\b\b\t x"},
        {"ab\n" + blanks(6) + "x", 4, "ab\n\t\tx"},
        {"a\x1b" + blanks(6) + "x", 4, "a\x1b\t   x"},
        {"\xE9" + blanks(3) + "x", 4, "\xE9\tx"},
        {"a\tb", 1, "a b"},
        {"a  b", 1, "a  b"},
        {"a\tb  c", 0, "a\tb  c"},
        {"", 8, ""},
        // The second TAB reaches the stop where the 16-bit column wraps to 0;
        // its 25535 blanks must come back as a TAB, not as one blank.
        {"x\ty\tz", 40000, "x\ty\tz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.src) + " tabsize " + std::to_string(c.tabsize));
        EXPECT_EQ(shown(entab(c.src, c.tabsize)), shown(c.want));
    }
}

// Random lines over the given alphabet, TABs and blanks made frequent.
std::string random_line(std::mt19937& rng, const std::string& alphabet, std::size_t max_len)
{
    std::uniform_int_distribution<std::size_t> len_dist(0, max_len);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string line;
    for (std::size_t n = len_dist(rng); n != 0; --n) {
        int k = kind(rng);
        line += k < 2 ? '\t' : k < 5 ? ' ' : alphabet[pick(rng)];
    }
    return line;
}

std::string printable_ascii()
{
    std::string s;
    for (int c = 0x21; c <= 0x7E; ++c)
        s += static_cast<char>(c);
    return s;
}

// Runs `expand -t tabsize` over the lines (one per line of a temp file).
// Sets *ran to false when the tool is not there to run.
std::vector<std::string> system_expand(const std::vector<std::string>& lines, int tabsize, bool* ran)
{
    TempDir dir;
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    dir.write("in.txt", text);
    std::string cmd = "expand -t " + std::to_string(tabsize) + " < '" + dir.file("in.txt") + "'";
    std::FILE* pipe = popen(cmd.c_str(), "r");
    std::string out;
    if (pipe) {
        char buf[4096];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, pipe)) != 0)
            out.append(buf, got);
    }
    int status = pipe ? pclose(pipe) : -1;
    *ran = status == 0;
    std::vector<std::string> result;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

TEST(StrDetab, MatchesSystemExpand)
{
    if (!have_posix_tools())
        GTEST_SKIP() << "no expand(1) on this system to compare with";
    std::mt19937 rng(20240611);
    const std::string alphabet = printable_ascii();
    for (int tabsize : {1, 2, 3, 4, 5, 7, 8, 11}) {
        SCOPED_TRACE("tabsize " + std::to_string(tabsize));
        std::vector<std::string> lines;
        for (int i = 0; i < 150; ++i)
            lines.push_back(random_line(rng, alphabet, 40));
        bool ran = false;
        std::vector<std::string> want = system_expand(lines, tabsize, &ran);
        if (!ran)
            GTEST_SKIP() << "expand could not be run";
        ASSERT_EQ(want.size(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(shown(lines[i]));
            EXPECT_EQ(shown(detab(lines[i], static_cast<str_size>(tabsize))), shown(want[i]));
        }
    }
}

// Compressing must never change the layout: expanding the compressed line
// gives the same text as expanding the original. Controls that take no
// column and high bytes are mixed in; BS and CR are left out because the
// compressed form legitimately moves or drops blanks around them.
TEST(StrEntab, ExpandsBackToTheSameLayout)
{
    std::mt19937 rng(77);
    const std::string alphabet = printable_ascii() + "\x1b\n\x7f\x80\xE9\xFF";
    for (str_size tabsize = 1; tabsize <= 9; ++tabsize) {
        for (int i = 0; i < 300; ++i) {
            std::string line = random_line(rng, alphabet, 50);
            SCOPED_TRACE(shown(line) + " tabsize " + std::to_string(tabsize));
            std::string packed = entab(line, tabsize);
            std::string expanded = detab(line, tabsize);
            EXPECT_LE(packed.size(), expanded.size());
            EXPECT_EQ(shown(detab(packed, tabsize)), shown(expanded));
        }
    }
}

using TabsHeap = HeapTest;

TEST_F(TabsHeap, EntabTakesOneCopyAndReleasesIt)
{
    EXPECT_EQ(entab("abcdef  x", 8), "abcdef\tx");
    HeapCounts counts = heap_counts();
    EXPECT_EQ(counts.allocs, 1u);
    EXPECT_EQ(counts.releases, 1u);
}

TEST_F(TabsHeap, EntabWithoutHeapCopiesSourceUnchanged)
{
    // Neither expanded nor compressed: the TAB and the blanks stay as given.
    const std::string src = "a" + blanks(7) + "b\tc";
    heap_fail_from(1);
    EXPECT_EQ(shown(entab(src, 8)), shown(src));
    EXPECT_EQ(heap_counts().failures, 1u);
    EXPECT_EQ(heap_counts().allocs, 0u);
}

TEST_F(TabsHeap, PlainCopiesNeedNoHeap)
{
    // With the heap refusing everything, these must still give their result
    // without even asking for memory.
    heap_fail_from(1);
    EXPECT_EQ(entab("", 8), "");
    EXPECT_EQ(entab("a\tb  c", 0), "a\tb  c");
    EXPECT_EQ(detab("a\tb", 4), "a   b");
    HeapCounts counts = heap_counts();
    EXPECT_EQ(counts.allocs + counts.failures, 0u);
}

} // namespace
