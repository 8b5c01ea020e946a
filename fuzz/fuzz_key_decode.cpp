// The console's escape-sequence decoder over arbitrary byte streams, with
// timeouts (the pause that tells a lone Esc from a sequence) at places the
// input picks. After the fuzzed bytes comes a pause and then one plain
// sentinel byte: whatever the decoder was in the middle of, that byte must
// come out as a keystroke of its own, and then the end of input. Half the
// inputs decode with a terminal's own table of keys matched first, shaped
// as real entries shape theirs: one key's bytes beginning another's, a
// single control byte, ESC with a letter, an 8-bit CSI and a clash.
#include "keydecode.h"
#include "delvex/keys.h"

#include <sanitizer/common_interface_defs.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSentinel = 'Q';

struct Feed {
    const uint8_t* data;
    size_t size;
    size_t pos;
    uint32_t pauses;   // bit i: a pause before data[i % 32], when one can be told
    int tail;          // 0: pause, 1: sentinel, 2: end of input
    unsigned long calls;
};

int feed_next(void* ctx, int timeout_ms)
{
    Feed& f = *static_cast<Feed*>(ctx);
    ++f.calls;
    const bool can_pause = timeout_ms >= 0;
    if (f.pos < f.size) {
        if (can_pause && (f.pauses >> (f.pos % 32) & 1)) {
            f.pauses &= ~(1u << (f.pos % 32)); // one pause per place
            return KEY_SRC_TIMEOUT;
        }
        return f.data[f.pos++];
    }
    if (f.tail == 0 && can_pause) {
        f.tail = 1;
        return KEY_SRC_TIMEOUT;
    }
    if (f.tail <= 1) {
        f.tail = 2;
        return kSentinel;
    }
    return KEY_SRC_END;
}

TermKeyTable make_terminal()
{
    TermKeyTable t;
    t.count = 0;
    const struct {
        const char* bytes;
        int scan;
    } keys[] = {
        {"\x08", PC_SCAN_NONE}, {"\x7f", PC_SCAN_DEL}, {"\x1b[M", PC_SCAN_F1}, {"\x1b\t", PC_SCAN_SHIFT_TAB},
        {"\x1b" "b", PC_SCAN_ALT_LEFT}, {"\x1b[1", PC_SCAN_F2}, {"\x1b[1~", PC_SCAN_HOME},
        {"\x1b[1;2", PC_SCAN_F3}, {"\x9b" "A", PC_SCAN_UP}, {"\x1bOA", PC_SCAN_UP},
        {"\x1b[2~", PC_SCAN_INS}, {"\x1b[2~", PC_SCAN_DEL},
    };
    for (const auto& k : keys)
        term_keys_add(&t, k.bytes, k.scan);
    return t;
}

const TermKeyTable kTerminal = make_terminal();

void fail(const char* what)
{
    __sanitizer_report_error_summary(what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    Feed f{data + 5, size - 5, 0, 0, 0, 0};
    f.pauses = uint32_t(data[1]) << 24 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 8 | data[4];
    KeyDecoder d;
    key_decoder_init(&d, data[0] & 0x3F, data[0] & 0x80);
    if (data[0] & 0x40)
        key_decoder_use_terminal(&d, &kTerminal);
    const KeySource src{feed_next, &f};

    // Every keystroke takes at least one byte, so more calls than bytes
    // (plus the sentinel and the end) mean the decoder is going round.
    const size_t max_keys = f.size + 2;
    int last = -1;
    size_t keys = 0;
    for (;;) {
        unsigned char out[2] = {0xAA, 0xAA};
        const int got = key_decode(&d, &src, out);
        if (got == 0)
            break;
        if (++keys > max_keys)
            fail("more keystrokes than input bytes");
        if (got == 1) {
            if (out[0] == 0)
                fail("a plain keystroke of byte 0");
            last = out[0];
        } else if (got == 2) {
            if (out[0] != 0)
                fail("an extended keystroke without its zero byte");
            // The key code the key module makes of it: 0 or one from 0x80 up,
            // never a byte that a plain keystroke could also give.
            const unsigned code = ext_key_table[out[1]];
            if (code != 0 && code < 0x80) {
                char what[64];
                std::snprintf(what, sizeof what, "scan code 0x%02X gives key code 0x%02X", out[1], code);
                fail(what);
            }
            last = -1;
        } else {
            fail("key_decode returned neither 0, 1 nor 2");
        }
    }
    if (last != kSentinel || f.tail != 2)
        fail("the byte after the fuzzed input was lost or merged into a sequence");
    if (f.calls > 3 * (f.size + 3))
        fail("the source was read far more often than it has bytes");
    unsigned char out[2];
    if (key_decode(&d, &src, out) != 0)
        fail("a keystroke after the end of input");
    return 0;
}
