// Strings past the 65,534-byte limit, family by family: no position that has
// wrapped, no byte lost or moved, and each operation as its contract states.
#include "guarded_buf.h"
#include "delvex/strlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr str_size NF = STR_NOT_FOUND;
constexpr std::size_t kLen = 70000;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// 70,000 bytes of a-j in a pattern that never repeats at a short distance,
// so a byte moved or dropped shows; no white space, no other letter. Built
// once for the whole program.
const std::string& long_text()
{
    static const std::string text = [] {
        std::string s(kLen, 'a');
        for (std::size_t i = 0; i < kLen; ++i)
            s[i] = static_cast<char>('a' + (i * 7 + i / 13) % 10);
        return s;
    }();
    return text;
}

// The fixture cut to len bytes, with marks written over it.
struct Mark {
    std::size_t at;
    std::string text;
};
std::string marked(std::size_t len, const std::vector<Mark>& marks)
{
    std::string s = long_text().substr(0, len);
    for (const Mark& m : marks)
        s.replace(m.at, m.text.size(), m.text);
    return s;
}

std::size_t offset(const char* s, const char* p)
{
    return p ? static_cast<std::size_t>(p - s) : kNone;
}

// Where two strings first differ, for a message that fits on a screen.
std::string first_difference(const std::string& got, const std::string& want)
{
    if (got == want)
        return "same";
    auto d = std::mismatch(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(std::min(got.size(), want.size())),
                           want.begin());
    return "lengths " + std::to_string(got.size()) + " and " + std::to_string(want.size()) +
           ", first difference at " + std::to_string(d.first - got.begin());
}

#define EXPECT_SAME_TEXT(got, want) EXPECT_EQ(first_difference(got, want), "same")

// ---------------------------------------------------------------------------
// Searches: a hit at 65,535 or beyond has no position, the pointer finds it

TEST(LongSearch, ByteSearches)
{
    struct Case {
        const char* name;
        std::size_t len;
        std::vector<Mark> marks;
        char c;
        str_size chpos, chrpos, ichpos, ichrpos;
        std::size_t ichr, ichrr; // offsets, kNone for NULL
    };
    const Case cases[] = {
        {"X at 66,000", kLen, {{66000, "X"}}, 'X', NF, NF, NF, NF, 66000, 66000},
        {"X at 65,535, the not-found value", kLen, {{65535, "X"}}, 'X', NF, NF, NF, NF, 65535, 65535},
        {"X at 65,534, the last position", kLen, {{65534, "X"}}, 'x', NF, NF, 65534, 65534, 65534, 65534},
        {"first expressible, last not", kLen, {{100, "X"}, {66000, "X"}}, 'X', 100, NF, 100, NF, 100, 66000},
        {"cases apart", kLen, {{200, "X"}, {66000, "x"}}, 'x', NF, NF, 200, NF, 200, 66000},
        {"absent", kLen, {}, 'X', NF, NF, NF, NF, kNone, kNone},
        {"NUL of 70,000 bytes", kLen, {}, '\0', NF, NF, NF, NF, kLen, kLen},
        {"NUL of 65,535 bytes", 65535, {}, '\0', NF, NF, NF, NF, 65535, 65535},
        {"NUL of 65,534 bytes", 65534, {}, '\0', 65534, 65534, 65534, 65534, 65534, 65534},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string s = marked(c.len, c.marks);
        EXPECT_EQ(str_chpos(s.c_str(), c.c), c.chpos);
        EXPECT_EQ(str_chrpos(s.c_str(), c.c), c.chrpos);
        EXPECT_EQ(str_ichpos(s.c_str(), c.c), c.ichpos);
        EXPECT_EQ(str_ichrpos(s.c_str(), c.c), c.ichrpos);
        EXPECT_EQ(offset(s.c_str(), str_ichr(s.c_str(), c.c)), c.ichr);
        EXPECT_EQ(offset(s.c_str(), str_ichrr(s.c_str(), c.c)), c.ichrr);
    }
}

TEST(LongSearch, SubstringSearches)
{
    struct Case {
        const char* name;
        std::vector<Mark> marks;
        const char* sub;
        str_size pos, rpos, ipos, irpos;
        std::size_t find, rfind, ifind, irfind, after;
    };
    const Case cases[] = {
        {"XY at 66,000", {{66000, "XY"}}, "XY", NF, NF, NF, NF, 66000, 66000, 66000, 66000, 66002},
        // A position of 464 for this one was the wrapped 66,000.
        {"xy at 66,000, sought as XY", {{66000, "xy"}}, "XY", NF, NF, NF, NF, kNone, kNone, 66000, 66000, kLen},
        {"XY across the last position", {{65534, "XY"}}, "XY", 65534, 65534, 65534, 65534, 65534, 65534, 65534,
         65534, 65536},
        {"XY at 65,535", {{65535, "XY"}}, "xy", NF, NF, NF, NF, kNone, kNone, 65535, 65535, kLen},
        {"first expressible, last not", {{10, "XY"}, {66000, "XY"}}, "XY", 10, NF, 10, NF, 10, 66000, 10, 66000, 12},
        {"at the very end", {{kLen - 2, "XY"}}, "XY", NF, NF, NF, NF, kLen - 2, kLen - 2, kLen - 2, kLen - 2, kLen},
        {"absent", {}, "XY", NF, NF, NF, NF, kNone, kNone, kNone, kNone, kLen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string s = marked(kLen, c.marks);
        const char* p = s.c_str();
        EXPECT_EQ(str_pos(p, c.sub), c.pos);
        EXPECT_EQ(str_rpos(p, c.sub), c.rpos);
        EXPECT_EQ(str_ipos(p, c.sub), c.ipos);
        EXPECT_EQ(str_irpos(p, c.sub), c.irpos);
        EXPECT_EQ(offset(p, str_find(p, c.sub)), c.find);
        EXPECT_EQ(offset(p, str_rfind(p, c.sub)), c.rfind);
        EXPECT_EQ(offset(p, str_ifind(p, c.sub)), c.ifind);
        EXPECT_EQ(offset(p, str_irfind(p, c.sub)), c.irfind);
        EXPECT_EQ(offset(p, str_after(p, c.sub)), c.after);
    }
}

// ---------------------------------------------------------------------------
// Operations that take positions and counts: 16-bit arguments, taken as given

TEST(LongPositions, PiecesAndCounts)
{
    const std::string& t = long_text();
    const char* p = t.c_str();
    EXPECT_EQ(str_chat(p, 65535), t[65535]);
    EXPECT_EQ(str_chat(marked(65535, {}).c_str(), 65535), '\0');
    EXPECT_EQ(str_space_span(std::string(kLen, ' ').c_str(), STR_ALL), 65535);

    struct Case {
        str_size n;
        std::size_t right; // offset str_right gives
    };
    const Case rights[] = {{0, kLen}, {2, kLen - 2}, {STR_ALL, kLen - 65535}};
    for (const Case& c : rights) {
        SCOPED_TRACE("str_right " + std::to_string(c.n));
        EXPECT_EQ(offset(p, str_right(p, c.n)), c.right);
    }
}

// Each case runs one in-place operation on a copy of the fixture (in a
// buffer with room to grow) and names the text it must leave.
struct EditCase {
    const char* name;
    std::function<void(char*)> run;
    std::string want;
};

void check_edits(const std::vector<EditCase>& cases, const std::string& start)
{
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedBuf buf(start, 2 * kLen + 8);
        c.run(buf.get());
        EXPECT_SAME_TEXT(buf.str(), c.want);
    }
}

TEST(LongPositions, CoreEdits)
{
    const std::string& t = long_text();
    const std::string padded = "  " + t + " \t";
    const std::vector<EditCase> cases = {
        {"delete STR_ALL counts 65,535 bytes", [](char* s) { str_delete(s, 10, STR_ALL); },
         t.substr(0, 10) + t.substr(65545)},
        {"delete at 65,535", [](char* s) { str_delete(s, 65535, 2); }, t.substr(0, 65535) + t.substr(65537)},
        {"truncate to STR_ALL", [](char* s) { str_truncate(s, STR_ALL); }, t.substr(0, 65535)},
        {"popch", [](char* s) { str_popch(s); }, t.substr(1)},
        {"upcase", [](char* s) { str_upcase(s); }, [&] {
             std::string u = t;
             std::transform(u.begin(), u.end(), u.begin(), [](char c) { return static_cast<char>(c - 0x20); });
             return u;
         }()},
    };
    check_edits(cases, t);

    const std::vector<EditCase> trims = {
        {"ltrim", [](char* s) { str_ltrim(s); }, t + " \t"},
        {"rtrim", [](char* s) { str_rtrim(s); }, "  " + t},
    };
    check_edits(trims, padded);

    // The copying operations: a count bounds what they take, the others take all.
    std::vector<char> dst(kLen + 1);
    str_ncopy(dst.data(), t.c_str(), STR_ALL);
    EXPECT_SAME_TEXT(std::string(dst.data()), t.substr(0, 65535));
    str_mid(dst.data(), t.c_str(), 65535, STR_ALL);
    EXPECT_SAME_TEXT(std::string(dst.data()), t.substr(65535));
    str_mid(dst.data(), t.c_str(), 3, STR_ALL);
    EXPECT_SAME_TEXT(std::string(dst.data()), t.substr(3, 65535));
    const std::string with_eq = marked(kLen, {{66000, "="}});
    str_before(dst.data(), with_eq.c_str(), "=");
    EXPECT_SAME_TEXT(std::string(dst.data()), with_eq.substr(0, 66000));
    std::string words = padded;
    str_word(dst.data(), &words[0]);
    EXPECT_SAME_TEXT(std::string(dst.data()), t);
    EXPECT_EQ(std::string(words.c_str()), " \t");
}

// ---------------------------------------------------------------------------
// Editing and padding

TEST(LongEditing, InsertOverlayAndPad)
{
    const std::string& t = long_text();
    const std::vector<EditCase> long_dst = {
        {"insch at 65,535 lands inside", [](char* s) { str_insch(s, 'X', 65535); },
         t.substr(0, 65535) + "X" + t.substr(65535)},
        {"insert at 65,535 lands inside", [](char* s) { str_insert(s, "XY", 65535); },
         t.substr(0, 65535) + "XY" + t.substr(65535)},
        {"setat 65,535", [](char* s) { str_setat(s, 'X', 65535); }, t.substr(0, 65535) + "X" + t.substr(65536)},
        {"addch", [](char* s) { str_addch(s, 'X'); }, t + "X"},
        {"cat_end", [](char* s) { EXPECT_EQ(str_cat_end(s, "XY"), s + kLen + 2); }, t + "XY"},
        {"overlay at 65,535", [](char* s) { str_overlay(s, "XY", 65535); },
         t.substr(0, 65535) + "XY" + t.substr(65537)},
        {"pad never shortens", [](char* s) { str_pad(s, '.', 65535); }, t},
        {"center only trims", [](char* s) { str_center(s, 65535); }, t},
        {"squeeze", [](char* s) { str_squeeze(s); }, t},
    };
    check_edits(long_dst, t);

    // A short dst and the fixture as src: overlay takes all of it, the
    // counted forms at most 65,535 bytes.
    const std::vector<EditCase> long_src = {
        {"insert all", [&](char* s) { str_insert(s, t.c_str(), 1); }, "a" + t + "b"},
        {"ninsert STR_ALL", [&](char* s) { str_ninsert(s, t.c_str(), 1, STR_ALL); }, "a" + t.substr(0, 65535) + "b"},
        {"overlay all", [&](char* s) { str_overlay(s, t.c_str(), 1); }, "a" + t},
        {"noverlay STR_ALL", [&](char* s) { str_noverlay(s, t.c_str(), 1, STR_ALL); }, "a" + t.substr(0, 65535)},
        {"fill 65,535", [](char* s) { str_fill(s, '-', 65535); }, std::string(65535, '-')},
        {"pad to 65,535", [](char* s) { str_pad(s, '.', 65535); }, "ab" + std::string(65533, '.')},
        {"center in 65,535", [](char* s) { str_center(s, 65535); }, std::string(32766, ' ') + "ab"},
    };
    check_edits(long_src, "ab");
}

// ---------------------------------------------------------------------------
// Tab layout: 16-bit columns

std::string detab(const std::string& src, str_size tabsize)
{
    const auto tabs = static_cast<std::size_t>(std::count(src.begin(), src.end(), '\t'));
    std::string out(src.size() + tabs * tabsize + 1, '#');
    str_detab(&out[0], src.c_str(), tabsize);
    return out.c_str();
}

std::string entab(const std::string& src, str_size tabsize)
{
    std::string out(detab(src, tabsize).size() + 1, '#');
    str_entab(&out[0], src.c_str(), tabsize);
    return out.c_str();
}

TEST(LongTabs, ColumnsWrapAndNothingIsLost)
{
    const std::string& t = long_text();
    const std::string a = t.substr(0, 65534);
    struct Case {
        const char* name;
        std::string src;
        str_size tabsize;
        std::string detabbed;
    };
    const Case cases[] = {
        // 8 divides 65,536: the stops past the wrap are where they would be.
        {"tab size 8", "x\t" + t + "\ty", 8, "x" + std::string(7, ' ') + t + std::string(8, ' ') + "y"},
        // Column 65,535 is a stop for 3; the next byte wraps to 0, so the
        // second TAB takes 3 blanks where an unbounded count gives 2.
        {"tab size 3 across the wrap", a + "\tb\tc", 3, a + " b   c"},
        {"a CR starts again", t + "\r\tx", 5, t + "\r     x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_SAME_TEXT(detab(c.src, c.tabsize), c.detabbed);
    }

    // Whatever the wrap, compressing keeps the expanded text.
    const std::string line = t.substr(0, 30000) + "     \t  " + t.substr(30000, 36000) + "  \t     x\t";
    for (str_size tabsize : {str_size(1), str_size(3), str_size(8), str_size(40000), str_size(65535)}) {
        SCOPED_TRACE("round trip, tab size " + std::to_string(tabsize));
        const std::string packed = entab(line, tabsize);
        EXPECT_LE(packed.size(), detab(line, tabsize).size());
        EXPECT_SAME_TEXT(detab(packed, tabsize), detab(line, tabsize));
    }
}

// ---------------------------------------------------------------------------
// Rank, field sorts and sound keys

TEST(LongRank, FieldSortsKeepEveryByte)
{
    // 70 fields of 1,000 bytes, labelled 069 down to 000, each otherwise
    // its own stretch of the fixture: a field cut or shifted shows.
    std::vector<std::string> fields;
    for (int i = 69; i >= 0; --i) {
        std::string f = long_text().substr(static_cast<std::size_t>(i) * 1000, 1000);
        f.replace(0, 3, std::string(1, char('0' + i / 100)) + char('0' + i / 10 % 10) + char('0' + i % 10));
        fields.push_back(f);
    }
    std::string src, want;
    for (const std::string& f : fields)
        src += f;
    for (auto f = fields.rbegin(); f != fields.rend(); ++f)
        want += *f;
    ASSERT_EQ(src.size(), kLen);

    typedef char* (*sort_fn)(char*, const char*, str_size);
    const struct {
        const char* name;
        sort_fn sort;
    } sorts[] = {{"str_sort", str_sort}, {"str_isort", str_isort}, {"str_sort_ranked", str_sort_ranked}};
    for (const auto& s : sorts) {
        SCOPED_TRACE(s.name);
        std::vector<char> dst(kLen + 1);
        EXPECT_EQ(s.sort(dst.data(), src.c_str(), 1000), dst.data());
        EXPECT_SAME_TEXT(std::string(dst.data()), want);
        std::string in_place = src;
        s.sort(&in_place[0], in_place.c_str(), 1000);
        EXPECT_SAME_TEXT(std::string(in_place.c_str()), want);
    }

    // Two fields of 65,535 and 4,465 bytes: the short last one comes first.
    std::string two = marked(kLen, {{0, "b"}, {65535, "a"}});
    std::vector<char> dst(kLen + 1);
    str_sort(dst.data(), two.c_str(), 65535);
    EXPECT_SAME_TEXT(std::string(dst.data()), two.substr(65535) + two.substr(0, 65535));
}

TEST(LongRank, ComparisonsAndSoundKeys)
{
    const std::string& t = long_text();
    const std::string late = marked(kLen, {{kLen - 1, "z"}});
    // Compared whole, the strings differ; over STR_ALL, 65,535 bytes, not.
    EXPECT_LT(str_rankcmp(t.c_str(), late.c_str()), 0);
    EXPECT_EQ(str_rankncmp(t.c_str(), late.c_str(), STR_ALL), 0);
    EXPECT_EQ(str_rankcmp(t.c_str(), t.c_str()), 0);

    // A prefix of 65,535 bytes upper-cased, then the codes of the rest: of
    // a-j, b f 1, c g j 2, d 3.
    std::string want;
    for (std::size_t i = 0; i < 65535; ++i)
        want += static_cast<char>(t[i] - 0x20);
    char last = ' ';
    for (std::size_t i = 65535; i < kLen; ++i) {
        const char* codes = " 123 12  2"; // a to j
        char d = codes[t[i] - 'a'];
        if (d != ' ' && d != last)
            want += d;
        if (d != ' ')
            last = d;
    }
    std::vector<char> key(kLen + 1);
    str_soundkey(key.data(), t.c_str(), STR_ALL);
    EXPECT_SAME_TEXT(std::string(key.data()), want);
    // The prefix folds; an M past it adds a 5, a digit none of a-j has.
    EXPECT_EQ(str_soundalike(t.c_str(), marked(kLen, {{100, std::string(1, str_upch(t[100]))}}).c_str(), STR_ALL), 1);
    EXPECT_EQ(str_soundalike(t.c_str(), marked(kLen, {{66000, "m"}}).c_str(), STR_ALL), 0);
}

} // namespace
