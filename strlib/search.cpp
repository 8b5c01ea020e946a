#include "delvex/strlib.h"

#include "heap.h"

#include <cstring>

namespace {

// The last byte equal to c in p[0..n), or null: memrchr where the C library
// has it (a GNU extension), a plain loop elsewhere.
const char* last_byte(const char* p, char c, std::size_t n)
{
#if DELVEX_HAVE_MEMRCHR
    return static_cast<const char*>(memrchr(p, c, n));
#else
    while (n > 0) {
        if (p[--n] == c)
            return p + n;
    }
    return nullptr;
#endif
}

// A hit at 65535 or beyond has no position of its own (65535 is the
// not-found value), so it reads as no hit rather than as a wrapped one.
str_size position_of(const char* s, const char* hit)
{
    if (!hit)
        return STR_NOT_FOUND;
    std::size_t pos = static_cast<std::size_t>(hit - s);
    return pos < STR_NOT_FOUND ? static_cast<str_size>(pos) : STR_NOT_FOUND;
}

// The other case of an ASCII letter; any other byte is returned as is.
char other_case(char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - ('a' - 'A'));
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c + ('a' - 'A'));
    return c;
}

// First byte of s equal to c ignoring case; c == 0 finds the NUL.
const char* first_folded(const char* s, char c)
{
    char other = other_case(c);
    if (other == c)
        return std::strchr(s, c);
    const char* hit = std::strchr(s, c);
    if (!hit)
        return std::strchr(s, other);
    // Only an earlier occurrence of the other case can beat the first hit.
    const char* earlier = static_cast<const char*>(std::memchr(s, other, static_cast<std::size_t>(hit - s)));
    return earlier ? earlier : hit;
}

// Last byte of s equal to c ignoring case; c == 0 finds the NUL.
const char* last_folded(const char* s, char c)
{
    char other = other_case(c);
    if (other == c)
        return std::strrchr(s, c);
    std::size_t len = std::strlen(s);
    const char* hit = last_byte(s, c, len);
    // Only a later occurrence of the other case can beat the last hit.
    const char* from = hit ? hit + 1 : s;
    const char* later = last_byte(from, other, static_cast<std::size_t>(s + len - from));
    return later ? later : hit;
}

// Runs search over upper-cased heap copies of s and sub and returns the
// same place in s. The hit travels as a pointer, not a position, so that it
// stays right in a string of any length. A copy that cannot be made gives
// NULL, which the caller cannot tell from a miss.
char* folded_search(const char* s, const char* sub, char* (*search)(const char*, const char*))
{
    char* result = nullptr;
    char* s_copy = heap_dup_string(s);
    char* sub_copy = s_copy ? heap_dup_string(sub) : nullptr;
    if (sub_copy) {
        str_upcase(s_copy);
        str_upcase(sub_copy);
        const char* hit = search(s_copy, sub_copy);
        if (hit)
            result = const_cast<char*>(s + (hit - s_copy));
    }
    str_release(&sub_copy);
    str_release(&s_copy);
    return result;
}

} // namespace

str_size str_chpos(const char* s, char c)
{
    return position_of(s, std::strchr(s, c));
}

str_size str_chrpos(const char* s, char c)
{
    return position_of(s, std::strrchr(s, c));
}

str_size str_ichpos(const char* s, char c)
{
    return position_of(s, first_folded(s, c));
}

char* str_ichr(const char* s, char c)
{
    return const_cast<char*>(first_folded(s, c));
}

str_size str_ichrpos(const char* s, char c)
{
    return position_of(s, last_folded(s, c));
}

char* str_ichrr(const char* s, char c)
{
    return const_cast<char*>(last_folded(s, c));
}

str_size str_pos(const char* s, const char* sub)
{
    return position_of(s, str_find(s, sub));
}

char* str_rfind(const char* s, const char* sub)
{
    std::size_t sub_len = std::strlen(sub);
    std::size_t len = std::strlen(s);
    if (sub_len == 0 || len < sub_len)
        return nullptr;
    // Candidates are the places of sub's first byte at or before the last
    // place where sub still fits, tried from the back.
    std::size_t span = len - sub_len + 1;
    while (span != 0) {
        const char* p = last_byte(s, sub[0], span);
        if (!p)
            break;
        if (std::memcmp(p, sub, sub_len) == 0)
            return const_cast<char*>(p);
        span = static_cast<std::size_t>(p - s);
    }
    return nullptr;
}

str_size str_rpos(const char* s, const char* sub)
{
    return position_of(s, str_rfind(s, sub));
}

str_size str_ipos(const char* s, const char* sub)
{
    return position_of(s, str_ifind(s, sub));
}

char* str_ifind(const char* s, const char* sub)
{
    return folded_search(s, sub, str_find);
}

str_size str_irpos(const char* s, const char* sub)
{
    return position_of(s, str_irfind(s, sub));
}

char* str_irfind(const char* s, const char* sub)
{
    return folded_search(s, sub, str_rfind);
}

char* str_after(const char* s, const char* sub)
{
    const char* hit = str_find(s, sub);
    if (hit)
        return const_cast<char*>(hit + std::strlen(sub));
    return const_cast<char*>(s + std::strlen(s));
}

char* str_right(const char* s, str_size n)
{
    std::size_t len = std::strlen(s);
    if (n == 0)
        return const_cast<char*>(s + len);
    if (n < len)
        return const_cast<char*>(s + len - n);
    return const_cast<char*>(s);
}

char* str_mid(char* dst, const char* src, str_size pos, str_size n)
{
    // Looks at no more than pos + 1 bytes to tell whether pos is inside src.
    if (strnlen(src, static_cast<std::size_t>(pos) + 1) > pos)
        return str_ncopy(dst, src + pos, n);
    return str_clear(dst);
}
