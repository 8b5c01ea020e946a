// Shared by the string-library harnesses: the input is cut into a few
// numbers and strings, and each string lives in a GuardedBuf without guard
// bytes, a heap block of exactly the size the operation may use, so
// AddressSanitizer sees any byte past it.
#ifndef DELVEX_FUZZ_STRLIB_FUZZ_H
#define DELVEX_FUZZ_STRLIB_FUZZ_H

#include "guarded_buf.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

struct FuzzInput {
    const uint8_t* data;
    size_t size;

    uint8_t byte()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    uint16_t u16()
    {
        uint16_t hi = byte();
        return static_cast<uint16_t>(hi << 8 | byte());
    }
    // Bytes up to the next NUL (or the end), without it.
    std::string str()
    {
        std::string s;
        while (size > 0) {
            uint8_t c = byte();
            if (c == 0)
                break;
            s += static_cast<char>(c);
        }
        return s;
    }
};

// s repeated until it is 65,536 + extra bytes long (s itself when empty): a
// string past the library's 16-bit limit, with s's bytes on both sides of
// position 65,535, from an input of a few bytes. Random inputs seldom hold
// 64 KB without a NUL.
inline std::string past_limit(const std::string& s, uint8_t extra)
{
    if (s.empty())
        return s;
    const size_t len = 65536 + size_t(extra);
    std::string out;
    out.reserve(len + s.size());
    while (out.size() < len)
        out += s;
    out.resize(len);
    return out;
}

inline bool ref_space(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
inline char ref_up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }

[[noreturn]] inline void fuzz_mismatch(const char* harness, const char* op)
{
    std::fprintf(stderr, "%s: %s differs from the model\n", harness, op);
    std::abort();
}

#define CHECK_OP(cond, op)                      \
    do {                                        \
        if (!(cond))                            \
            fuzz_mismatch(HARNESS_NAME, op);    \
    } while (0)

#endif
