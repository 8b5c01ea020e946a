// Editing, padding and heap-held strings against plain std::string models
// over the same inputs, with positions, counts and widths over their whole
// 16-bit range and strings past the 65,534-byte limit. Every written block is exactly as large as the most the
// operation may write, and the bytes of the block that the result does not
// cover must keep their old contents.
#define HARNESS_NAME "fuzz_strlib_edit"
#include "heap_test.h"
#include "delvex/strlib.h"
#include "strlib_fuzz.h"

#include <algorithm>
#include <string>

namespace {

// A block of exactly room bytes that holds no string at all: for the
// operations that write a new string whatever the old contents were.
GuardedBuf garbage(size_t room)
{
    GuardedBuf b(std::string(), room - 1);
    b.get()[0] = 'x';
    return b;
}

// The block's bytes as they must be after an operation whose result is want:
// the result and its NUL, then what the block held before from there on.
std::string after(const std::string& before, const std::string& want)
{
    std::string bytes = want + '\0';
    if (bytes.size() < before.size())
        bytes += before.substr(bytes.size());
    return bytes;
}

std::string with_byte_added(const std::string& s, char c) { return c == 0 ? s : s + c; }

// Insertion before pos; pos at or past the end appends.
std::string inserted(const std::string& s, const std::string& ins, size_t pos)
{
    return pos >= s.size() ? s + ins : s.substr(0, pos) + ins + s.substr(pos);
}

std::string overlaid(std::string s, const std::string& src, size_t pos, size_t n)
{
    const size_t k = std::min(n, src.size());
    const size_t reach = pos + k;
    if (reach > 1 && s.size() < reach - 1)
        s.append(reach - 1 - s.size(), ' ');
    if (k == 0)
        return s;
    std::string head = s.substr(0, pos);
    head.append(pos - head.size(), ' ');
    return head + src.substr(0, k) + (s.size() > reach ? s.substr(reach) : std::string());
}

std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && ref_space(s[b]))
        ++b;
    while (e > b && ref_space(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

void check_heap_strings(uint8_t mode, const std::string& s, const std::string& t)
{
    char* handle = (mode & 1) ? heap_dup_string(s.c_str()) : nullptr;
    CHECK_OP(!(mode & 1) || handle != nullptr, "heap_dup_string");
    const bool held = handle != nullptr;
    // 0: the heap gives; 1: it refuses from the next request on; 2: it refuses
    // only the next one.
    const int fail = (mode >> 1) % 3;
    if (fail == 1)
        heap_fail_from(1);
    else if (fail == 2)
        heap_fail_only(1);
    heap_reset_counts();
    GuardedBuf src(t);
    char* got = str_reassign(&handle, src.get());
    const HeapCounts hc = heap_counts();
    heap_fail_from(0);
    heap_fail_only(0);
    CHECK_OP(hc.releases == (held ? 1u : 0u), "str_reassign releases the old block");
    if (fail != 0) {
        CHECK_OP(got == nullptr && handle == nullptr, "str_reassign, heap refused");
        CHECK_OP(hc.allocs == 0 && hc.failures == 1, "str_reassign, heap refused");
    } else {
        CHECK_OP(got != nullptr && got == handle && got != src.get(), "str_reassign");
        CHECK_OP(std::string(handle) == t && hc.allocs == 1, "str_reassign");
    }
    CHECK_OP(src.str() == t, "str_reassign leaves src");
    heap_reset_counts();
    str_release(&handle);
    CHECK_OP(handle == nullptr, "str_release");
    CHECK_OP(heap_counts().releases == (got != nullptr ? 1u : 0u), "str_release");
    str_release(&handle);
    CHECK_OP(handle == nullptr && heap_counts().releases == (got != nullptr ? 1u : 0u),
             "str_release of null");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in{data, size};
    const uint8_t op = in.byte();
    const char c = static_cast<char>(in.byte());
    const str_size pos = in.u16();
    const str_size n = in.u16();
    std::string s = in.str();
    std::string t = in.str();
    // The top bits of op stretch s (the string edited) and t (the string
    // put in) past the limit.
    if (op & 0x80)
        s = past_limit(s, static_cast<uint8_t>(pos));
    if (op & 0x40)
        t = past_limit(t, static_cast<uint8_t>(n));
    const size_t len = s.size();

    switch (op % 14) {
    case 0: {
        const std::string want = with_byte_added(s, c);
        GuardedBuf b(s, 1);
        const std::string before = b.bytes();
        CHECK_OP(str_addch(b.get(), c) == b.get(), "str_addch");
        CHECK_OP(b.bytes() == after(before, want), "str_addch");
        GuardedBuf e(s, 1);
        CHECK_OP(str_addch_end(e.get(), c) == e.get() + want.size(), "str_addch_end");
        CHECK_OP(e.bytes() == after(before, want), "str_addch_end");
        break;
    }
    case 1: {
        const std::string want = c == 0 ? std::string() : std::string(1, c);
        GuardedBuf b = garbage(2);
        const std::string before = b.bytes();
        CHECK_OP(str_setch(b.get(), c) == b.get() && b.bytes() == after(before, want), "str_setch");
        GuardedBuf e = garbage(2);
        CHECK_OP(str_setch_end(e.get(), c) == e.get() + want.size(), "str_setch_end");
        CHECK_OP(e.bytes() == after(before, want), "str_setch_end");
        break;
    }
    case 2: {
        GuardedBuf b(s);
        std::string want = b.bytes();
        if (pos < len)
            want[pos] = c;
        CHECK_OP(str_setat(b.get(), c, pos) == b.get() && b.bytes() == want, "str_setat");
        break;
    }
    case 3: {
        const std::string want = c == 0 ? s : inserted(s, std::string(1, c), pos);
        GuardedBuf b(s, 1);
        const std::string before = b.bytes();
        CHECK_OP(str_insch(b.get(), c, pos) == b.get() && b.bytes() == after(before, want),
                 "str_insch");
        break;
    }
    case 4: {
        // Two appends in a chain, the second given the end from the first.
        GuardedBuf dst(s, 2 * t.size()), src(t);
        const std::string before = dst.bytes();
        char* end = str_cat_end(dst.get(), src.get());
        CHECK_OP(end == dst.get() + len + t.size() && dst.str() == s + t, "str_cat_end");
        CHECK_OP(str_cat_end(end, src.get()) == dst.get() + len + 2 * t.size(), "str_cat_end chained");
        CHECK_OP(dst.bytes() == after(before, s + t + t) && src.str() == t, "str_cat_end chained");
        break;
    }
    case 5: {
        GuardedBuf dst(s, t.size()), src(t);
        const std::string before = dst.bytes();
        CHECK_OP(str_insert(dst.get(), src.get(), pos) == dst.get(), "str_insert");
        CHECK_OP(dst.bytes() == after(before, inserted(s, t, pos)) && src.str() == t, "str_insert");
        break;
    }
    case 6: {
        const size_t k = std::min<size_t>(n, t.size());
        GuardedBuf dst(s, k), src(t);
        const std::string before = dst.bytes();
        CHECK_OP(str_ninsert(dst.get(), src.get(), pos, n) == dst.get(), "str_ninsert");
        CHECK_OP(dst.bytes() == after(before, inserted(s, t.substr(0, k), pos)) && src.str() == t,
                 "str_ninsert");
        break;
    }
    case 7: {
        // Odd c: str_overlay, which takes all of src.
        const bool whole = c & 1;
        const size_t count = whole ? t.size() : n;
        const size_t k = std::min(count, t.size());
        const size_t room = std::max<size_t>(len, pos + k);
        GuardedBuf dst(s, room - len), src(t);
        const std::string before = dst.bytes();
        const std::string want = overlaid(s, t, pos, count);
        char* got = whole ? str_overlay(dst.get(), src.get(), pos)
                          : str_noverlay(dst.get(), src.get(), pos, n);
        CHECK_OP(got == dst.get() && dst.bytes() == after(before, want) && src.str() == t,
                 whole ? "str_overlay" : "str_noverlay");
        break;
    }
    case 8: {
        const size_t room = std::max<size_t>(len, n);
        GuardedBuf b(s, room - len);
        std::string want = b.bytes();
        if (len < n) {
            want.replace(len, n - len, n - len, c);
            want[n] = '\0';
        }
        CHECK_OP(str_pad(b.get(), c, n) == b.get() && b.bytes() == want, "str_pad");
        break;
    }
    case 9: {
        GuardedBuf b = garbage(size_t(n) + 1);
        CHECK_OP(str_fill(b.get(), c, n) == b.get(), "str_fill");
        CHECK_OP(b.bytes() == std::string(n, c) + '\0', "str_fill");
        break;
    }
    case 10: {
        const size_t room = std::max<size_t>(len, n);
        GuardedBuf b(s, room - len);
        const std::string tr = trimmed(s);
        std::string want = tr;
        if (!tr.empty() && n > tr.size())
            want = std::string((n - tr.size()) / 2, ' ') + tr;
        CHECK_OP(str_center(b.get(), n) == b.get() && b.str() == want, "str_center");
        CHECK_OP(want.size() <= std::max<size_t>(tr.size(), n), "str_center width");
        break;
    }
    case 11: {
        GuardedBuf b(s);
        std::string want;
        for (char ch : s)
            if (!ref_space(ch))
                want += ch;
        CHECK_OP(str_squeeze(b.get()) == b.get() && b.str() == want, "str_squeeze");
        break;
    }
    case 12: {
        // The counted body may hold NULs: s, a NUL and t, filled up with
        // '@' to the count.
        const size_t count = static_cast<uint8_t>(c);
        std::string body = s + '\0' + t;
        body.resize(std::max(body.size(), count), '@');
        body.resize(count);
        const std::string counted = std::string(1, c) + body;
        const std::string want = body + '\0';

        GuardedBuf src(std::string(), count), dst = garbage(count + 1);
        std::memcpy(src.get(), counted.data(), counted.size());
        CHECK_OP(str_from_counted(dst.get(), src.get()) == dst.get() && dst.bytes() == want,
                 "str_from_counted");
        CHECK_OP(src.bytes() == counted, "str_from_counted leaves src");
        CHECK_OP(str_from_counted(src.get(), src.get()) == src.get() && src.bytes() == want,
                 "str_from_counted in place");
        break;
    }
    default:
        check_heap_strings(static_cast<uint8_t>(pos), s, t);
        break;
    }
    return 0;
}
