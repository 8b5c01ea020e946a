#include "delvex/strlib.h"

#include "heap.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned char CTL = '0'; // control characters
constexpr unsigned char PUN = '1'; // blank and punctuation
constexpr unsigned char DIG = '2'; // digits
constexpr unsigned char LET = '4'; // letters

// Class of each folded code. The row at 0x60 is never looked up (a-z fold
// away before the lookup) but is filled in as letters so that the table
// stays right for any 7-bit code.
constexpr unsigned char kRankClass[128] = {
    CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, // 0x00
    CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, CTL, // 0x10
    PUN, PUN, PUN, PUN, PUN, PUN, PUN, PUN, PUN, PUN, PUN, PUN, PUN, PUN, PUN, PUN, // 0x20
    DIG, DIG, DIG, DIG, DIG, DIG, DIG, DIG, DIG, DIG, PUN, PUN, PUN, PUN, PUN, PUN, // 0x30
    PUN, LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, // 0x40
    LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, PUN, PUN, PUN, PUN, PUN, // 0x50
    PUN, LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, // 0x60
    LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, LET, PUN, PUN, PUN, PUN, CTL, // 0x70
};

constexpr char kNo = ' '; // the byte carries no sound digit

// Soundex digit of every byte value; upper and lower case share their digit.
constexpr char kSoundexDigit[256] = {
    kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, // 0x00
    kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, // 0x10
    kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, // 0x20
    kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, // 0x30
    kNo, kNo, '1', '2', '3', kNo, '1', '2', kNo, kNo, '2', '2', '4', '5', '5', kNo, // @A-O
    '1', '2', '6', '2', '3', kNo, '1', kNo, '2', kNo, '2', kNo, kNo, kNo, kNo, kNo, // P-Z
    kNo, kNo, '1', '2', '3', kNo, '1', '2', kNo, kNo, '2', '2', '4', '5', '5', kNo, // `a-o
    '1', '2', '6', '2', '3', kNo, '1', kNo, '2', kNo, '2', kNo, kNo, kNo, kNo, kNo, // p-z
    kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, // 0x80
    kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, // 0x90
    kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, // 0xA0
    kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, // 0xB0
    kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, // 0xC0
    kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, // 0xD0
    kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, // 0xE0
    kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, // 0xF0
};

unsigned char folded(char c)
{
    return static_cast<unsigned char>(str_upch(c));
}

// Field comparisons of the three sorts, each over at most n bytes.
typedef int (*field_cmp)(const char* a, const char* b, str_size n);

int compare_exact(const char* a, const char* b, str_size n)
{
    return std::strncmp(a, b, n);
}

int compare_folded(const char* a, const char* b, str_size n)
{
    for (str_size i = 0; i < n; ++i) {
        int diff = folded(a[i]) - folded(b[i]);
        if (diff != 0 || a[i] == '\0')
            return diff;
    }
    return 0;
}

int compare_ranked(const char* a, const char* b, str_size n)
{
    return str_rankncmp(a, b, n);
}

// Selection sort of src's fields into dst. Picking the first of equal
// fields keeps their order; the working copy lets dst be src.
char* sort_fields(char* dst, const char* src, str_size width, field_cmp cmp)
{
    std::size_t len = std::strlen(src);
    if (width == 0 || width >= len) {
        std::memmove(dst, src, len + 1);
        return dst;
    }
    char* work = heap_dup_string(src);
    dst[0] = '\0';
    if (!work)
        return dst;

    char* out = dst;
    std::size_t left = len;
    while (left != 0) {
        std::size_t pick = 0;
        for (std::size_t at = width; at < left; at += width)
            if (cmp(work + at, work + pick, width) < 0)
                pick = at;
        std::size_t k = left - pick < width ? left - pick : width;
        std::memcpy(out, work + pick, k);
        out += k;
        // The field may lie past 65535, where no str_size reaches it.
        std::memmove(work + pick, work + pick + k, left - pick - k + 1);
        left -= k;
    }
    *out = '\0';
    heap_release(work);
    return dst;
}

} // namespace

std::uint16_t char_rank(std::int16_t c)
{
    unsigned char code = folded(static_cast<char>(c & 0x7F));
    return static_cast<std::uint16_t>(kRankClass[code] << 8 | code);
}

std::int16_t char_rankcmp(std::int16_t c1, std::int16_t c2)
{
    return static_cast<std::int16_t>(char_rank(c1) - char_rank(c2));
}

std::int16_t str_rankcmp(const char* s1, const char* s2)
{
    std::size_t i = 0;
    while (s1[i] != '\0' && folded(s1[i]) == folded(s2[i]))
        ++i;
    return char_rankcmp(s1[i], s2[i]);
}

std::int16_t str_rankncmp(const char* s1, const char* s2, str_size n)
{
    if (n == 0)
        return 0;
    str_size i = 0;
    while (i < n - 1 && s1[i] != '\0' && folded(s1[i]) == folded(s2[i]))
        ++i;
    return char_rankcmp(s1[i], s2[i]);
}

char* str_sort(char* dst, const char* src, str_size width)
{
    return sort_fields(dst, src, width, compare_exact);
}

char* str_isort(char* dst, const char* src, str_size width)
{
    return sort_fields(dst, src, width, compare_folded);
}

char* str_sort_ranked(char* dst, const char* src, str_size width)
{
    return sort_fields(dst, src, width, compare_ranked);
}

char* str_soundkey(char* dst, const char* src, str_size n)
{
    std::size_t k = strnlen(src, n);
    for (std::size_t i = 0; i < k; ++i)
        dst[i] = str_upch(src[i]);

    // The literal prefix is no digit: the first coded byte after it always
    // counts, even when it codes like the prefix's last letter.
    std::size_t out = k;
    char last = kNo;
    for (const char* p = src + k; *p != '\0'; ++p) {
        char digit = kSoundexDigit[static_cast<unsigned char>(*p)];
        if (digit == kNo || digit == last)
            continue;
        dst[out++] = digit;
        last = digit;
    }
    dst[out] = '\0';
    return dst;
}

int str_soundalike(const char* s1, const char* s2, str_size n)
{
    char* key1 = static_cast<char*>(heap_alloc(std::strlen(s1) + 1));
    if (!key1)
        return 0;
    char* key2 = static_cast<char*>(heap_alloc(std::strlen(s2) + 1));
    int alike = 0;
    if (key2) {
        str_soundkey(key2, s2, n);
        str_soundkey(key1, s1, n);
        alike = std::strcmp(key1, key2) == 0;
    }
    str_release(&key1);
    str_release(&key2);
    return alike;
}
