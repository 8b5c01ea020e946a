// Core string operations against plain std::string models over the same
// inputs, with positions and counts over their whole 16-bit range.
#define HARNESS_NAME "fuzz_strlib_core"
#include "delvex/strlib.h"
#include "strlib_fuzz.h"

#include <algorithm>

namespace {

// Maps an empty needle to no match, because the check below expects str_find to give null for an
// empty t, while std::string::find would give 0.
size_t find_or_npos(const std::string& s, const std::string& sub)
{
    return sub.empty() ? std::string::npos : s.find(sub);
}

// Strips only the leading bytes that ref_space accepts. It is the model for str_ltrim,
// str_space_span, str_word and the nested name steps.
std::string ltrimmed(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && ref_space(s[i]))
        ++i;
    return s.substr(i);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    // Input layout: one operation byte, two 16-bit values, then two strings. The operation is op %
    // 14, so values 13 and up fall to the popch loop.
    const uint8_t op = in.byte();
    const str_size pos = in.u16();
    const str_size n = in.u16();
    const std::string s = in.str();
    const std::string t = in.str();
    const size_t len = s.size();

    switch (op % 14) {
    case 0: {
        // Only the low 8 bits of pos survive, so every byte value, the high ones included, reaches
        // the class checks.
        const char c = static_cast<char>(pos);
        CHECK_OP(str_is_space(c) == (ref_space(c) ? 1 : 0), "str_is_space");
        CHECK_OP(str_upch(c) == ref_up(c), "str_upch");
        break;
    }
    case 1: {
        GuardedBuf b(s);
        CHECK_OP(str_clear(b.get()) == b.get() && b.get()[0] == 0, "str_clear");
        GuardedBuf e(s);
        CHECK_OP(str_empty(e.get()) == (s.empty() ? 1 : 0), "str_empty");
        CHECK_OP(str_end(e.get()) == e.get() + len, "str_end");
        break;
    }
    case 2: {
        GuardedBuf b(s);
        // Index len is the terminating NUL, so str_chat must give 0 there and past it. For "ab",
        // pos 2 reads the NUL, and pos 3 expects 0 without touching the buffer.
        const char want = pos <= len ? b.get()[pos] : 0;
        CHECK_OP(str_chat(b.get(), pos) == want, "str_chat");
        break;
    }
    case 3: {
        GuardedBuf b(s);
        const char want = s.empty() ? 0 : s[0];
        CHECK_OP(str_popch(b.get()) == want, "str_popch");
        CHECK_OP(b.str() == (s.empty() ? s : s.substr(1)), "str_popch");
        break;
    }
    case 4: {
        GuardedBuf b(s);
        std::string want = s;
        // The string stays unchanged for a zero count or for pos at or past the end. Otherwise
        // erase clamps the count: "abcdef" with pos 4 and n 100 gives "abcd".
        if (n != 0 && pos < len)
            want.erase(pos, n);
        CHECK_OP(str_delete(b.get(), pos, n) == b.get() && b.str() == want, "str_delete");
        break;
    }
    case 5: {
        // At most k bytes are copied. For t "hello" and n 3, k is 3: dst must read "hel", and
        // every byte after index 3 must keep its old value, so nothing is written past the NUL.
        const size_t k = std::min<size_t>(n, t.size());
        GuardedBuf dst(std::string(), k + 8);
        std::string tail = dst.bytes().substr(k + 1);
        GuardedBuf src(t);
        CHECK_OP(str_ncopy(dst.get(), src.get(), n) == dst.get(), "str_ncopy");
        CHECK_OP(dst.str() == t.substr(0, k) && dst.bytes().substr(k + 1) == tail, "str_ncopy");
        break;
    }
    case 6: {
        GuardedBuf b(s), sub(t);
        const size_t at = find_or_npos(s, t);
        char* want = at == std::string::npos ? nullptr : b.get() + at;
        CHECK_OP(str_find(b.get(), sub.get()) == want, "str_find");
        break;
    }
    case 7: {
        GuardedBuf dst(std::string(), len), src(s), sub(t);
        const size_t at = find_or_npos(s, t);
        // The model is s up to the first occurrence of t, or all of s when t is absent or empty.
        // src must come back untouched.
        const std::string want = at == std::string::npos ? s : s.substr(0, at);
        CHECK_OP(str_before(dst.get(), src.get(), sub.get()) == dst.get() && dst.str() == want,
                 "str_before");
        CHECK_OP(src.str() == s, "str_before");
        break;
    }
    case 8: {
        GuardedBuf b(s);
        CHECK_OP(str_ltrim(b.get()) == b.get() && b.str() == ltrimmed(s), "str_ltrim");
        // The span stops at the NUL, and at n bytes: a buffer of exactly n
        // bytes without a NUL is never read past its end.
        const size_t lead = len - ltrimmed(s).size();
        GuardedBuf whole(s);
        CHECK_OP(str_space_span(whole.get(), n) == std::min<size_t>(lead, n), "str_space_span");
        const size_t k = std::min<size_t>(n, len);
        std::unique_ptr<char[]> raw(new char[k]);
        std::memcpy(raw.get(), s.data(), k);
        // For s "  ab" and n 3, k is 3 and lead is 2, so the span must be 2.
        CHECK_OP(str_space_span(raw.get(), static_cast<str_size>(k)) == std::min(lead, k), "str_space_span");
        break;
    }
    case 9: {
        GuardedBuf b(s);
        // Walks back from the end over spaces. For "ab \t" it stops at i 2 and keeps "ab".
        size_t i = len;
        while (i != 0 && ref_space(s[i - 1]))
            --i;
        CHECK_OP(str_rtrim(b.get()) == b.get() && b.str() == s.substr(0, i), "str_rtrim");
        break;
    }
    case 10: {
        GuardedBuf b(s);
        // substr clamps, so any n at or past len must leave the string whole.
        CHECK_OP(str_truncate(b.get(), n) == b.get() && b.str() == s.substr(0, n), "str_truncate");
        break;
    }
    case 11: {
        GuardedBuf dst(std::string(), len), src(s);
        const std::string rest = ltrimmed(s);
        // w is the length of the first word after leading spaces. str_word moves that word into
        // dst and leaves src starting right after it.
        size_t w = 0;
        while (w < rest.size() && !ref_space(rest[w]))
            ++w;
        CHECK_OP(str_word(dst.get(), src.get()) == dst.get(), "str_word");
        CHECK_OP(dst.str() == rest.substr(0, w) && src.str() == rest.substr(w), "str_word");
        break;
    }
    case 12: {
        // Nested as the extractor takes the destination name from a line.
        GuardedBuf line(s), word(std::string(), len);
        // Calls are nested innermost first: drop 15 bytes, trim leading spaces, cut to 79 bytes,
        // take the first word. The model below repeats the steps in the same order.
        str_word(word.get(), str_truncate(str_ltrim(str_delete(line.get(), 0, 15)), 79));
        std::string rest = ltrimmed(s.size() > 15 ? s.substr(15) : std::string()).substr(0, 79);
        size_t w = 0;
        while (w < rest.size() && !ref_space(rest[w]))
            ++w;
        CHECK_OP(word.str() == rest.substr(0, w), "nested name steps");
        break;
    }
    default: {
        // Popping every byte gives the string back, then 0.
        GuardedBuf b(s);
        std::string got;
        // Each call removes and returns the first byte. The loop ends when 0 comes back, which the
        // check then ties to an empty buffer.
        for (char c; (c = str_popch(b.get())) != 0;)
            got += c;
        CHECK_OP(got == s && str_empty(b.get()), "str_popch loop");
        break;
    }
    }
    return 0;
}
