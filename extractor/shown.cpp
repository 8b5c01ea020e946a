// How names reach a terminal. A name may come from the input's data, which
// someone else wrote: shown as it is, it could move the cursor, change
// colours or the window title, or make the terminal reorder the line.
#include "run.h"

#include "stream.h"
#include "delvex/strlib.h"

#include <cstdio>
#include <cstring>

namespace {

// The code point of the valid UTF-8 sequence at p and its length in *len;
// -1 when p starts no valid sequence (a stray continuation byte, a lead byte
// without its continuations, an over-long form or a surrogate).
long utf8_at(const unsigned char* p, std::size_t* len)
{
    unsigned char c = p[0];
    if (c < 0x80) {
        *len = 1;
        return c;
    }
    std::size_t n;
    long cp, least;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, cp = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, cp = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, cp = c & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    for (std::size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) // the NUL at the end stops here too
            return -1;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    *len = n;
    return cp;
}

bool is_c1_or_bidi(long cp)
{
    return (cp >= 0x80 && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// The longest form show_char writes: "<U+XXXX>".
constexpr std::size_t kShownCharMax = 8;

// Writes the character at p as a terminal is to show it, and returns how
// many bytes of p it stands for. Caret notation, as terminals echo control
// keys (ESC is ^[, BEL ^G, DEL ^?); C1 and bidirectional controls, which a
// terminal would obey or use to reorder the line, by their code point; a
// stray byte that a terminal could take for a C1 control by its value.
std::size_t show_char(const char* p, char* to, std::size_t* written)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    unsigned char c = u[0];
    if (c < 0x20 || c == 0x7F) {
        to[0] = '^';
        to[1] = static_cast<char>(c ^ 0x40);
        *written = 2;
        return 1;
    }
    std::size_t len;
    long cp = utf8_at(u, &len);
    if (cp < 0) {
        if (c <= 0x9F) {
            *written = static_cast<std::size_t>(std::snprintf(to, kShownCharMax + 1, "<0x%02X>", c));
        } else {
            to[0] = static_cast<char>(c);
            *written = 1;
        }
        return 1;
    }
    if (is_c1_or_bidi(cp)) {
        *written = static_cast<std::size_t>(std::snprintf(to, kShownCharMax + 1, "<U+%04lX>", cp));
        return len;
    }
    std::memcpy(to, p, len);
    *written = len;
    return len;
}

} // namespace

void write_whole_name(Stream* s, const char* name)
{
    bool terminal = stream_is_terminal(s);
    char piece[512];
    std::size_t used = 0;
    for (const char* p = name; *p;) {
        if (used + kShownCharMax >= sizeof piece) {
            stream_write(s, piece, used);
            used = 0;
        }
        std::size_t written = 1;
        std::size_t took = terminal ? show_char(p, piece + used, &written) : 1;
        if (!terminal || (took == 1 && written == 1))
            piece[used] = str_upch(*p);
        used += written;
        p += took;
    }
    stream_write(s, piece, used);
}

const char* shown_name(Stream* s, const char* name, char* room)
{
    return stream_is_terminal(s) ? shown_on_terminal(name, room) : name;
}

const char* shown_on_terminal(const char* name, char* room)
{
    char* to = room;
    for (const char* p = name; *p;) {
        std::size_t written;
        p += show_char(p, to, &written);
        to += written;
    }
    *to = '\0';
    return room;
}
