// Shared by the string-library harnesses: the input is cut into a few
// numbers and strings, and each string lives in a heap block of exactly the
// size the operation may use, so AddressSanitizer sees any byte past it.
#ifndef DELVEX_FUZZ_STRLIB_FUZZ_H
#define DELVEX_FUZZ_STRLIB_FUZZ_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

// A string in a block of room bytes (at least its length plus 1); the bytes
// behind the NUL are filled with a marker so that a result's tail is
// comparable.
struct Buf {
    std::unique_ptr<char[]> p;
    size_t room;

    Buf(const std::string& s, size_t extra = 0) : p(new char[s.size() + 1 + extra]), room(s.size() + 1 + extra)
    {
        std::memset(p.get(), '#', room);
        std::memcpy(p.get(), s.c_str(), s.size() + 1);
    }
    char* get() { return p.get(); }
    std::string str() const { return std::string(p.get()); }
    std::string bytes() const { return std::string(p.get(), room); }
};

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
