/*
 * Primitives on NUL-terminated strings held in caller buffers. One constexpr predicate fixes the
 * white-space class, and a compile-time table mirrors it for the span scans behind trimming and
 * word splitting. Each edit that shifts bytes uses memmove and moves the NUL along with them.
 */
#include "delvex/strlib.h"

#include <cstring>

namespace {

constexpr bool is_space_byte(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The same class as a table: one load per byte where the spans are long.
struct SpaceTable {
    bool is[256];
    constexpr SpaceTable() : is()
    {
        for (int c = 0; c < 256; ++c)
            is[c] = is_space_byte(static_cast<unsigned char>(c));
    }
};
constexpr SpaceTable kSpace;

// Length of the leading run of white space, at most limit. NUL is no white
// space, so the run never goes past the end of a string.
std::size_t space_span(const char* s, std::size_t limit)
{
    std::size_t i = 0;
    while (i < limit && kSpace.is[static_cast<unsigned char>(s[i])])
        ++i;
    return i;
}

// The largest size_t, passed as a limit so that a span scan stops only at the first non-white byte
// or the NUL.
constexpr std::size_t kWhole = static_cast<std::size_t>(-1);

} // namespace

int str_is_space(char c)
{
    return is_space_byte(static_cast<unsigned char>(c));
}

char str_upch(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

char* str_upcase(char* s)
{
    for (char* p = s; *p; ++p)
        *p = str_upch(*p);
    return s;
}

char* str_clear(char* s)
{
    s[0] = '\0';
    return s;
}

int str_empty(const char* s)
{
    return s[0] == '\0';
}

char* str_end(char* s)
{
    return s + std::strlen(s);
}

char str_chat(const char* s, str_size pos)
{
    // memchr stops at the NUL, so no byte past the string is read.
    return std::memchr(s, '\0', pos) ? '\0' : s[pos];
}

char str_popch(char* s)
{
    char first = s[0];
    if (first != '\0')
        std::memmove(s, s + 1, std::strlen(s + 1) + 1);
    return first;
}

char* str_delete(char* s, str_size pos, str_size n)
{
    std::size_t len = std::strlen(s);
    // An empty count, or a start at or past the NUL, leaves s untouched.
    if (n == 0 || pos >= len)
        return s;
    // A count that reaches the end cuts at pos: "abcdef", 4, STR_ALL has len 6 and 65535 >= 2, so
    // s[4] becomes NUL. Otherwise the +1 carries the NUL with the kept tail.
    if (n >= len - pos)
        s[pos] = '\0';
    else
        std::memmove(s + pos, s + pos + n, len - pos - n + 1);
    return s;
}

char* str_ncopy(char* dst, const char* src, str_size n)
{
    std::size_t k = strnlen(src, n);
    std::memcpy(dst, src, k);
    dst[k] = '\0';
    return dst;
}

char* str_find(const char* s, const char* sub)
{
    // Checked first because strstr matches an empty sub at s itself.
    if (sub[0] == '\0')
        return nullptr;
    return const_cast<char*>(std::strstr(s, sub));
}

char* str_before(char* dst, const char* src, const char* sub)
{
    const char* hit = str_find(src, sub);
    std::size_t k = hit ? static_cast<std::size_t>(hit - src) : std::strlen(src);
    std::memcpy(dst, src, k);
    dst[k] = '\0';
    return dst;
}

char* str_ltrim(char* s)
{
    std::size_t skip = space_span(s, kWhole);
    if (skip != 0)
        std::memmove(s, s + skip, std::strlen(s + skip) + 1);
    return s;
}

str_size str_space_span(const char* s, str_size n)
{
    return static_cast<str_size>(space_span(s, n));
}

char* str_rtrim(char* s)
{
    std::size_t i = std::strlen(s);
    // An all-white string walks back to 0 and becomes empty.
    while (i != 0 && str_is_space(s[i - 1]))
        --i;
    s[i] = '\0';
    return s;
}

char* str_truncate(char* s, str_size n)
{
    // A NUL among the first n bytes means s is already short enough. "abcdef", 3 finds none, so
    // s[3] ends it as "abc".
    if (!std::memchr(s, '\0', n))
        s[n] = '\0';
    return s;
}

char* str_word(char* dst, char* src)
{
    std::size_t start = space_span(src, kWhole);
    std::size_t end = start;
    while (src[end] != '\0' && !str_is_space(src[end]))
        ++end;
    std::memcpy(dst, src + start, end - start);
    dst[end - start] = '\0';
    // dst is filled from src before the tail moves, so the shift cannot spoil the copy.
    std::memmove(src, src + end, std::strlen(src + end) + 1);
    return dst;
}
