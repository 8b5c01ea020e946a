#include "delvex/strlib.h"

#include "heap.h"

#include <cstring>

namespace {

constexpr char kBs = '\b';
constexpr char kTab = '\t';
constexpr char kCr = '\r';

// Control characters take no column; bytes 0x80-0xFF are not among them.
bool is_control(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

char* copy_unchanged(char* dst, const char* src)
{
    std::memcpy(dst, src, std::strlen(src) + 1);
    return dst;
}

// Writes one blank for each column from *outcol up to col.
char* flush_pending(char* out, str_size* outcol, str_size col)
{
    while (*outcol < col) {
        *out++ = ' ';
        ++*outcol;
    }
    return out;
}

} // namespace

char* str_detab(char* dst, const char* src, str_size tabsize)
{
    if (tabsize == 0)
        return copy_unchanged(dst, src);

    char* out = dst;
    str_size col = 0;
    for (const char* p = src; *p != '\0'; ++p) {
        char c = *p;
        if (c == kTab) {
            do {
                *out++ = ' ';
                ++col;
            } while (col % tabsize != 0);
            continue;
        }
        *out++ = c;
        if (c == kBs) {
            if (col > 0)
                --col;
        } else if (c == kCr) {
            col = 0;
        } else if (!is_control(c)) {
            ++col;
        }
    }
    *out = '\0';
    return dst;
}

char* str_entab(char* dst, const char* src, str_size tabsize)
{
    if (tabsize == 0 || src[0] == '\0')
        return copy_unchanged(dst, src);

    // Compressing from the expanded form lets the source mix TABs and
    // blanks freely; the copy is needed because dst is rewritten in place.
    str_detab(dst, src, tabsize);
    char* text = heap_dup_string(dst);
    if (!text)
        return copy_unchanged(dst, src);

    // col: column reached by the bytes read; outcol: by the bytes written.
    // The blanks between them are pending until a tab stop or another byte
    // decides whether they become a TAB or stay blanks.
    char* out = dst;
    str_size col = 0;
    str_size outcol = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        char c = *p;
        if (c == kBs) {
            *out++ = c;
            if (col > 0)
                --col;
            if (outcol > col)
                outcol = col;
        } else if (c == kCr) {
            *out++ = c;
            col = 0;
            outcol = 0;
        } else if (c == ' ') {
            ++col;
            if (col % tabsize == 0) {
                // Columns are 16-bit and wrap to 0, which is a stop: the
                // distance to it is taken in 16 bits too, or the blanks
                // before a wrapped stop would shrink to one.
                *out++ = static_cast<str_size>(col - outcol) >= 2 ? kTab : ' ';
                outcol = col;
            }
        } else {
            out = flush_pending(out, &outcol, col);
            *out++ = c;
            if (!is_control(c))
                ++outcol;
            col = outcol;
        }
    }
    out = flush_pending(out, &outcol, col);
    *out = '\0';
    heap_release(text);
    return dst;
}
