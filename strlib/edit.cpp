#include "delvex/strlib.h"

#include <cstring>

namespace {

// Puts the k bytes at src into dst at pos; a pos at or past the end appends.
void insert_bytes(char* dst, std::size_t pos, const char* src, std::size_t k)
{
    std::size_t len = std::strlen(dst);
    if (pos >= len) {
        std::memcpy(dst + len, src, k);
        dst[len + k] = '\0';
        return;
    }
    std::memmove(dst + pos + k, dst + pos, len - pos + 1);
    std::memcpy(dst + pos, src, k);
}

// Appends c to s (c != 0) and returns the new end.
char* append_byte(char* s, char c)
{
    char* end = str_end(s);
    end[0] = c;
    end[1] = '\0';
    return end + 1;
}

// Writes the k bytes at src over dst from pos on, as str_noverlay states.
char* overlay_bytes(char* dst, const char* src, std::size_t pos, std::size_t k)
{
    std::size_t reach = pos + k;
    std::size_t len = std::strlen(dst);
    // Blanks bridge a gap between the end of dst and pos. The fill goes to
    // pos + k - 1, not pos, so that an empty overlay past the end still
    // leaves dst padded to pos - 1 bytes, as callers of this routine expect.
    if (reach > 1 && len < reach - 1) {
        std::memset(dst + len, ' ', reach - 1 - len);
        len = reach - 1;
        dst[len] = '\0';
    }
    if (k == 0)
        return dst;
    std::memcpy(dst + pos, src, k);
    if (reach > len)
        dst[reach] = '\0';
    return dst;
}

} // namespace

char* str_addch(char* s, char c)
{
    if (c != '\0')
        append_byte(s, c);
    return s;
}

char* str_addch_end(char* s, char c)
{
    return c != '\0' ? append_byte(s, c) : str_end(s);
}

char* str_setch(char* s, char c)
{
    str_setch_end(s, c);
    return s;
}

char* str_setch_end(char* s, char c)
{
    s[0] = c;
    if (c == '\0')
        return s;
    s[1] = '\0';
    return s + 1;
}

char* str_setat(char* s, char c, str_size pos)
{
    // Looks at no more than pos + 1 bytes to tell whether pos is inside s.
    if (strnlen(s, static_cast<std::size_t>(pos) + 1) > pos)
        s[pos] = c;
    return s;
}

char* str_insch(char* s, char c, str_size pos)
{
    if (c != '\0')
        insert_bytes(s, pos, &c, 1);
    return s;
}

char* str_cat_end(char* dst, const char* src)
{
    char* end = str_end(dst);
    std::size_t k = std::strlen(src);
    std::memcpy(end, src, k + 1);
    return end + k;
}

char* str_insert(char* dst, const char* src, str_size pos)
{
    insert_bytes(dst, pos, src, std::strlen(src));
    return dst;
}

char* str_ninsert(char* dst, const char* src, str_size pos, str_size n)
{
    insert_bytes(dst, pos, src, strnlen(src, n));
    return dst;
}

char* str_overlay(char* dst, const char* src, str_size pos)
{
    // All of src, also past the 65535 bytes that STR_ALL would count.
    return overlay_bytes(dst, src, pos, std::strlen(src));
}

char* str_noverlay(char* dst, const char* src, str_size pos, str_size n)
{
    return overlay_bytes(dst, src, pos, strnlen(src, n));
}

char* str_pad(char* s, char c, str_size width)
{
    std::size_t len = strnlen(s, width);
    if (len < width) {
        std::memset(s + len, c, width - len);
        s[width] = '\0';
    }
    return s;
}

char* str_fill(char* s, char c, str_size n)
{
    std::memset(s, c, n);
    s[n] = '\0';
    return s;
}

char* str_center(char* s, str_size width)
{
    std::size_t len = std::strlen(str_ltrim(str_rtrim(s)));
    if (len == 0 || width <= len)
        return s;
    std::size_t lead = (width - len) / 2;
    std::memmove(s + lead, s, len + 1);
    std::memset(s, ' ', lead);
    return s;
}

char* str_squeeze(char* s)
{
    char* out = s;
    for (const char* in = s; *in; ++in) {
        if (!str_is_space(*in))
            *out++ = *in;
    }
    *out = '\0';
    return s;
}

char* str_from_counted(char* dst, const char* src)
{
    std::size_t count = static_cast<unsigned char>(src[0]);
    // memmove, because the conversion may run in place (dst == src).
    std::memmove(dst, src + 1, count);
    dst[count] = '\0';
    return dst;
}
