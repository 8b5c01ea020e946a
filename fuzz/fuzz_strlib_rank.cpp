// Ranked comparison, the field sorts and the sound keys against plain
// models over the same inputs, with counts and widths over their whole
// 16-bit range, strings past the 65,534-byte limit (fuzz/run.sh raises
// -max_len) and the heap made to refuse where the operations take from it.
#define HARNESS_NAME "fuzz_strlib_rank"
#include "heap_test.h"
#include "delvex/strlib.h"
#include "strlib_fuzz.h"
#include "rank_oracle.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

int ref_rankncmp(const std::string& a, const std::string& b, size_t n)
{
    if (n == 0)
        return 0;
    size_t i = 0;
    while (i + 1 < n && a[i] != 0 && ref_up(a[i]) == ref_up(b[i]))
        ++i;
    return rank_oracle(static_cast<unsigned char>(a[i])) - rank_oracle(static_cast<unsigned char>(b[i]));
}

std::string folded(std::string s)
{
    for (char& c : s)
        c = ref_up(c);
    return s;
}

// Field comparison by kind: 0 exact bytes, 1 a-z as A-Z, 2 ranked.
int field_cmp(int kind, const std::string& a, const std::string& b, size_t width)
{
    switch (kind) {
    case 0:
        return a.compare(b);
    case 1:
        return folded(a).compare(folded(b));
    default:
        return ref_rankncmp(a, b, width);
    }
}

std::vector<std::string> fields_of(const std::string& s, size_t width)
{
    std::vector<std::string> f;
    for (size_t at = 0; at < s.size(); at += width)
        f.push_back(s.substr(at, width));
    return f;
}

// Repeatedly takes the first of the least fields. This holds even where the
// ranked comparison is no ordering (0x80-0xFF rank as their 7-bit bytes but
// fold as themselves); wherever the comparison is one, a stable sort must
// agree with it.
std::string ref_sort(int kind, const std::string& s, size_t width)
{
    if (width == 0 || width >= s.size())
        return s;
    std::vector<std::string> f = fields_of(s, width);
    std::string out;
    while (!f.empty()) {
        size_t pick = 0;
        for (size_t i = 1; i < f.size(); ++i)
            if (field_cmp(kind, f[i], f[pick], width) < 0)
                pick = i;
        out += f[pick];
        f.erase(f.begin() + static_cast<long>(pick));
    }
    return out;
}

std::string stable_sorted(int kind, const std::string& s, size_t width)
{
    if (width == 0 || width >= s.size())
        return s;
    std::vector<std::string> f = fields_of(s, width);
    std::stable_sort(f.begin(), f.end(), [&](const std::string& a, const std::string& b) {
        return field_cmp(kind, a, b, width) < 0;
    });
    std::string out;
    for (const std::string& x : f)
        out += x;
    return out;
}

char ref_digit(char c)
{
    switch (ref_up(c)) {
    case 'B': case 'F': case 'P': case 'V':
        return '1';
    case 'C': case 'G': case 'J': case 'K': case 'Q': case 'S': case 'X': case 'Z':
        return '2';
    case 'D': case 'T':
        return '3';
    case 'L':
        return '4';
    case 'M': case 'N':
        return '5';
    case 'R':
        return '6';
    default:
        return 0;
    }
}

std::string ref_soundkey(const std::string& s, size_t n)
{
    const size_t k = std::min(n, s.size());
    std::string key = folded(s.substr(0, k));
    char last = 0;
    for (size_t i = k; i < s.size(); ++i) {
        const char d = ref_digit(s[i]);
        if (d != 0 && d != last) {
            key += d;
            last = d;
        }
    }
    return key;
}

typedef char* (*sort_fn)(char*, const char*, str_size);

// The sorts take time with the square of the number of fields: a long
// string with narrow fields is cut to this many, which wide fields over a
// string past the limit never reach.
constexpr size_t kMaxFields = 400;

void check_sort(int kind, uint8_t mode, std::string s, str_size width)
{
    if (width != 0 && s.size() / width > kMaxFields)
        s.resize(kMaxFields * width);
    static const sort_fn sorts[3] = {str_sort, str_isort, str_sort_ranked};
    static const char* const names[3] = {"str_sort", "str_isort", "str_sort_ranked"};
    const char* name = names[kind];
    const std::string want = ref_sort(kind, s, width);
    const bool ordering = kind != 2 || std::none_of(s.begin(), s.end(), [](char c) { return c & 0x80; });
    if (ordering)
        CHECK_OP(stable_sorted(kind, s, width) == want, "model against std::stable_sort");

    const bool sorts_fields = width != 0 && width < s.size();
    const bool refuse = mode & 1;
    const bool in_place = mode & 2;
    GuardedBuf src(s), other(std::string(), s.size());
    char* dst = in_place ? src.get() : other.get();
    if (refuse)
        heap_fail_from(1);
    heap_reset_counts();
    char* got = sorts[kind](dst, src.get(), width);
    const HeapCounts hc = heap_counts();
    heap_fail_from(0);
    CHECK_OP(got == dst, name);
    CHECK_OP(std::string(dst) == (refuse && sorts_fields ? std::string() : want), name);
    if (!in_place)
        CHECK_OP(src.str() == s, name);
    const unsigned long takes = sorts_fields && !refuse ? 1 : 0;
    CHECK_OP(hc.allocs == takes && hc.releases == takes, name);
    CHECK_OP(hc.failures == (sorts_fields && refuse ? 1u : 0u), name);
}

void check_soundalike(uint8_t mode, const std::string& s, const std::string& t, str_size n)
{
    // 0: the heap gives; 1: refuses from the next request on; 2, 3: refuses
    // only the first or only the second request.
    const int fail = mode % 4;
    if (fail == 1)
        heap_fail_from(1);
    else if (fail >= 2)
        heap_fail_only(static_cast<unsigned>(fail - 1));
    heap_reset_counts();
    GuardedBuf a(s), b(t);
    const int got = str_soundalike(a.get(), b.get(), n);
    const HeapCounts hc = heap_counts();
    heap_fail_from(0);
    heap_fail_only(0);
    const int want = fail == 0 && ref_soundkey(s, n) == ref_soundkey(t, n) ? 1 : 0;
    CHECK_OP(got == want, "str_soundalike");
    CHECK_OP(hc.allocs == hc.releases && (fail != 0 || hc.allocs == 2), "str_soundalike heap use");
    CHECK_OP(a.str() == s && b.str() == t, "str_soundalike leaves its strings");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    const uint8_t op = in.byte();
    const uint16_t x = in.u16();
    const uint16_t y = in.u16();
    std::string s = in.str();
    std::string t = in.str();
    // The top bit of op stretches s past the limit and gives t the same
    // long start, so that the two differ, if at all, only behind it.
    if (op & 0x80) {
        s = past_limit(s, static_cast<uint8_t>(x));
        t = s.substr(0, s.size() - std::min<size_t>(s.size(), x >> 8)) + t;
    }
    // Counts and widths: mostly small, any 16-bit value otherwise.
    const str_size n = (op & 0x40) ? y : static_cast<str_size>(y % 9);

    switch (op % 6) {
    case 0: {
        const int16_t c1 = static_cast<int16_t>(x), c2 = static_cast<int16_t>(y);
        CHECK_OP(char_rank(c1) == rank_oracle(c1), "char_rank");
        CHECK_OP(char_rankcmp(c1, c2) == rank_oracle(c1) - rank_oracle(c2), "char_rankcmp");
        break;
    }
    case 1: {
        GuardedBuf a(s), b(t);
        const int whole = ref_rankncmp(s, t, s.size() + 1);
        CHECK_OP(str_rankcmp(a.get(), b.get()) == whole, "str_rankcmp");
        CHECK_OP(str_rankncmp(a.get(), b.get(), n) == ref_rankncmp(s, t, n), "str_rankncmp");
        CHECK_OP(a.str() == s && b.str() == t, "str_rankcmp leaves its strings");
        break;
    }
    case 2:
    case 3: {
        const int kind = op / 6 % 3;
        check_sort(kind, static_cast<uint8_t>(x), s, n);
        break;
    }
    case 4: {
        const std::string want = ref_soundkey(s, n);
        GuardedBuf src(s), dst(std::string(), s.size());
        CHECK_OP(str_soundkey(dst.get(), src.get(), n) == dst.get(), "str_soundkey");
        CHECK_OP(dst.str() == want && want.size() <= s.size() && src.str() == s, "str_soundkey");
        break;
    }
    default:
        check_soundalike(static_cast<uint8_t>(x), s, t, n);
        break;
    }
    return 0;
}
