// Tab expansion and compression against a plain model of the column rules,
// with tab sizes over the whole 16-bit range (mostly small ones), the
// round trip detab(entab(x)) == detab(x), and entab's fallback when the heap
// refuses its copy.
#define HARNESS_NAME "fuzz_strlib_tabs"
#include "heap_test.h"
#include "delvex/strlib.h"
#include "strlib_fuzz.h"

#include <string>

namespace {

// Expansions past this are skipped: a few TABs at a tab size near 65535
// already make megabytes, and nothing new happens beyond that.
constexpr size_t kMaxExpanded = size_t(1) << 21;

bool ref_control(unsigned char u) { return u < 0x20 || u == 0x7F; }

// Columns are 16-bit counts, as the library keeps them.
std::string ref_detab(const std::string& s, uint16_t tabsize)
{
    if (tabsize == 0)
        return s;
    std::string out;
    uint16_t col = 0;
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\t') {
            do {
                out += ' ';
                ++col;
            } while (col % tabsize != 0);
            if (out.size() > kMaxExpanded)
                return out;
        } else if (c == '\b') {
            out += c;
            if (col > 0)
                --col;
        } else if (c == '\r') {
            out += c;
            col = 0;
        } else {
            out += c;
            if (!ref_control(u))
                ++col;
        }
    }
    return out;
}

std::string ref_entab(const std::string& s, uint16_t tabsize)
{
    if (tabsize == 0 || s.empty())
        return s;
    const std::string x = ref_detab(s, tabsize);
    std::string out;
    uint16_t col = 0, outcol = 0;
    for (char c : x) {
        if (c == '\b') {
            out += c;
            if (col > 0)
                --col;
            if (outcol > col)
                outcol = col;
        } else if (c == '\r') {
            out += c;
            col = outcol = 0;
        } else if (c == ' ') {
            ++col;
            if (col % tabsize == 0) {
                out += static_cast<uint16_t>(col - outcol) >= 2 ? '\t' : ' ';
                outcol = col;
            }
        } else {
            for (; outcol < col; ++outcol)
                out += ' ';
            out += c;
            if (!ref_control(static_cast<unsigned char>(c)))
                ++outcol;
            col = outcol;
        }
    }
    for (; outcol < col; ++outcol)
        out += ' ';
    return out;
}

// Mode bit set: each byte picks from the bytes that move columns in
// different ways, so that lines of blanks, TABs, BS and CR come up often.
std::string shaped(const std::string& s, bool pick)
{
    if (!pick)
        return s;
    static const char alphabet[16] = {' ', ' ', ' ', ' ', '\t', '\t', '\b', '\r',
                                      '\n', '\x1b', 'a', 'b', '\xe9', '\x7f', ' ', 'x'};
    std::string out;
    for (char c : s)
        out += alphabet[static_cast<unsigned char>(c) % 16];
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    const uint8_t op = in.byte();
    const uint16_t raw = in.u16();
    // Mostly small tab sizes, where the layouts differ; any 16-bit value
    // otherwise.
    const str_size tabsize = (op & 0x40) ? raw : static_cast<str_size>(raw % 17);
    const std::string s = shaped(in.str(), op & 0x80);

    const std::string expanded = ref_detab(s, tabsize);
    if (expanded.size() > kMaxExpanded)
        return 0;
    GuardedBuf src(s);

    switch (op % 4) {
    case 0: {
        GuardedBuf dst(std::string(), expanded.size());
        CHECK_OP(str_detab(dst.get(), src.get(), tabsize) == dst.get(), "str_detab");
        CHECK_OP(dst.bytes() == expanded + '\0' && src.str() == s, "str_detab");
        break;
    }
    case 1: {
        GuardedBuf dst(std::string(), expanded.size());
        heap_reset_counts();
        CHECK_OP(str_entab(dst.get(), src.get(), tabsize) == dst.get(), "str_entab");
        const HeapCounts hc = heap_counts();
        CHECK_OP(dst.str() == ref_entab(s, tabsize) && src.str() == s, "str_entab");
        CHECK_OP(dst.str().size() <= expanded.size(), "str_entab longer than the expansion");
        const unsigned long takes = tabsize != 0 && !s.empty() ? 1 : 0;
        CHECK_OP(hc.allocs == takes && hc.releases == takes, "str_entab heap use");
        break;
    }
    case 2: {
        // Without BS and CR no column goes back, so compressing loses nothing
        // that expanding again would show.
        std::string plain;
        for (char c : s)
            if (c != '\b' && c != '\r')
                plain += c;
        const std::string plain_expanded = ref_detab(plain, tabsize);
        if (plain_expanded.size() > kMaxExpanded)
            break;
        GuardedBuf p(plain), packed(std::string(), plain_expanded.size()), again(std::string(), plain_expanded.size());
        str_entab(packed.get(), p.get(), tabsize);
        str_detab(again.get(), packed.get(), tabsize);
        CHECK_OP(again.str() == plain_expanded, "detab(entab(x)) != detab(x)");
        break;
    }
    default: {
        GuardedBuf dst(std::string(), expanded.size());
        if (op & 0x20)
            heap_fail_only(1);
        else
            heap_fail_from(1);
        heap_reset_counts();
        str_entab(dst.get(), src.get(), tabsize);
        const HeapCounts hc = heap_counts();
        heap_fail_from(0);
        heap_fail_only(0);
        const bool asks = tabsize != 0 && !s.empty();
        CHECK_OP(dst.str() == s && src.str() == s, "str_entab, heap refused");
        CHECK_OP(hc.allocs == 0 && hc.failures == (asks ? 1u : 0u), "str_entab, heap refused");
        break;
    }
    }
    return 0;
}
