// Searching and positions against plain std::string models over the same
// inputs, with positions and counts over their whole 16-bit range and
// strings past the 65,534-byte limit (fuzz/run.sh raises -max_len).
#define HARNESS_NAME "fuzz_strlib_search"
#include "delvex/strlib.h"
#include "strlib_fuzz.h"

#include <string>

namespace {

std::string folded(std::string s)
{
    for (char& c : s)
        c = ref_up(c);
    return s;
}

// First and last occurrence; npos for none or an empty sub. A NUL c is found
// at the end, as the byte searches promise.
size_t first_of(const std::string& s, const std::string& sub)
{
    return sub.empty() ? std::string::npos : s.find(sub);
}
size_t last_of(const std::string& s, const std::string& sub)
{
    return sub.empty() || sub.size() > s.size() ? std::string::npos : s.rfind(sub);
}
size_t first_ch(const std::string& s, char c) { return c == 0 ? s.size() : s.find(c); }
size_t last_ch(const std::string& s, char c) { return c == 0 ? s.size() : s.rfind(c); }

// A hit at 65535 or beyond has no position and reads as none.
str_size as_pos(size_t p) { return p < STR_NOT_FOUND ? static_cast<str_size>(p) : STR_NOT_FOUND; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    const uint8_t op = in.byte();
    const char c = static_cast<char>(in.byte());
    const str_size pos = in.u16();
    const str_size n = in.u16();
    std::string s = in.str();
    const std::string t = in.str();
    // The top bit of op stretches s past the limit.
    if (op & 0x80)
        s = past_limit(s, static_cast<uint8_t>(n));
    GuardedBuf b(s), sub(t);
    auto ptr = [&](size_t p) -> char* { return p == std::string::npos ? nullptr : b.get() + p; };

    switch (op % 8) {
    case 0:
        CHECK_OP(str_chpos(b.get(), c) == as_pos(first_ch(s, c)), "str_chpos");
        CHECK_OP(str_chrpos(b.get(), c) == as_pos(last_ch(s, c)), "str_chrpos");
        break;
    case 1: {
        const std::string fs = folded(s);
        const char fc = ref_up(c);
        CHECK_OP(str_ichpos(b.get(), c) == as_pos(first_ch(fs, fc)), "str_ichpos");
        CHECK_OP(str_ichr(b.get(), c) == ptr(first_ch(fs, fc)), "str_ichr");
        CHECK_OP(str_ichrpos(b.get(), c) == as_pos(last_ch(fs, fc)), "str_ichrpos");
        CHECK_OP(str_ichrr(b.get(), c) == ptr(last_ch(fs, fc)), "str_ichrr");
        break;
    }
    case 2:
        CHECK_OP(str_pos(b.get(), sub.get()) == as_pos(first_of(s, t)), "str_pos");
        CHECK_OP(str_rfind(b.get(), sub.get()) == ptr(last_of(s, t)), "str_rfind");
        CHECK_OP(str_rpos(b.get(), sub.get()) == as_pos(last_of(s, t)), "str_rpos");
        break;
    case 3: {
        const std::string fs = folded(s), ft = folded(t);
        CHECK_OP(str_ipos(b.get(), sub.get()) == as_pos(first_of(fs, ft)), "str_ipos");
        CHECK_OP(str_ifind(b.get(), sub.get()) == ptr(first_of(fs, ft)), "str_ifind");
        CHECK_OP(str_irpos(b.get(), sub.get()) == as_pos(last_of(fs, ft)), "str_irpos");
        CHECK_OP(str_irfind(b.get(), sub.get()) == ptr(last_of(fs, ft)), "str_irfind");
        break;
    }
    case 4: {
        const size_t at = first_of(s, t);
        char* want = at == std::string::npos ? b.get() + s.size() : b.get() + at + t.size();
        CHECK_OP(str_after(b.get(), sub.get()) == want, "str_after");
        break;
    }
    case 5: {
        char* want = n >= s.size() ? b.get() : b.get() + (s.size() - n);
        CHECK_OP(str_right(b.get(), n) == want, "str_right");
        break;
    }
    default: {
        const std::string want = pos >= s.size() ? std::string() : s.substr(pos, n);
        GuardedBuf dst(std::string(), want.size() + 8);
        const std::string tail = dst.bytes().substr(want.size() + 1);
        CHECK_OP(str_mid(dst.get(), b.get(), pos, n) == dst.get(), "str_mid");
        CHECK_OP(dst.str() == want && dst.bytes().substr(want.size() + 1) == tail, "str_mid");
        CHECK_OP(b.str() == s, "str_mid");
        break;
    }
    }
    return 0;
}
