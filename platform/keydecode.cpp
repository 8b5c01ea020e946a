#include "keydecode.h"

#include "pckeys.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

const int kEsc = 0x1B;
const int kDefaultEscDelay = 50;
const int kMaxSequence = 32; // bytes after ESC [ before a sequence counts as broken

// Decoder results inside this unit: a plain byte 1..255, or kExt | scan.
const int kExt = 0x100;
const int kEnd = -1;

int ext(int scan) { return kExt | scan; }

// A scan code that the decoder answers for Alt with c. DEL is Backspace,
// whichever of the two bytes the terminal sends for it.
int alt_scan(int c)
{
    return pc_alt_scan(c == 0x7F ? 0x08 : c);
}

// Shift state from xterm's modifier parameter m = 1 + bits (Shift 1, Alt 2,
// Ctrl 4, Meta 8, and wider masks from some terminals): any bit besides
// Shift and Ctrl is taken as Alt.
PcShift shift_of_param(long m)
{
    long bits = m >= 2 ? m - 1 : 0;
    if (bits & ~5L)
        return PC_SHIFT_ALT;
    if (bits & 4)
        return PC_SHIFT_CTRL;
    if (bits & 1)
        return PC_SHIFT_SHIFT;
    return PC_SHIFT_NONE;
}

PcShift stronger(PcShift a, PcShift b) { return a > b ? a : b; }

int key_result(PcKey k, PcShift s)
{
    return ext(pc_scan_of(k, s));
}

// ---- Reading bytes, with the one byte the decoder may hold back ------------

struct Reader {
    KeyDecoder* d;
    const KeySource* src;
};

int next_byte(Reader& r, int timeout_ms)
{
    if (r.d->pending_count > 0)
        return r.d->pending[--r.d->pending_count];
    int c = r.src->next(r.src->ctx, timeout_ms);
    if (c > 0xFF)
        return c & 0xFF;
    // A source that breaks its contract ends input rather than looping us.
    if (c < 0 && c != KEY_SRC_TIMEOUT)
        return KEY_SRC_END;
    return c;
}

// Gives c back, to be read again before anything else: a sequence that c
// broke or ended is answered now, and c must not be lost.
void hold(Reader& r, int c)
{
    if (r.d->pending_count < KEY_DECODER_PENDING_MAX)
        r.d->pending[r.d->pending_count++] = c;
}

// ---- Sequences --------------------------------------------------------------

struct Params {
    long v[4];
    int n;     // how many numbers were given (an empty one counts, as 0)
    bool odd;  // a parameter byte other than a digit or ';', or too many
};

void parse_params(const char* p, int len, Params* out)
{
    out->n = 0;
    out->odd = false;
    if (len == 0)
        return;
    long cur = 0;
    for (int i = 0; i <= len; ++i) {
        if (i == len || p[i] == ';') {
            if (out->n == 4) {
                out->odd = true;
                return;
            }
            out->v[out->n++] = cur;
            cur = 0;
        } else if (p[i] >= '0' && p[i] <= '9') {
            if (cur < 100000)
                cur = cur * 10 + (p[i] - '0');
        } else {
            out->odd = true;
        }
    }
}

long param(const Params& p, int i) { return i < p.n ? p.v[i] : 0; }

// Keys by the final letter of ESC [ x and ESC O x, and by the number of
// ESC [ n ~, from the PC key list.
struct TerminalForms {
    PcKey by_letter[128];
    PcKey by_number[32];
};

constexpr TerminalForms make_terminal_forms()
{
    TerminalForms f{};
    for (PcKey& k : f.by_letter)
        k = PC_KEY_NONE;
    for (PcKey& k : f.by_number)
        k = PC_KEY_NONE;
#define PC_KEY_FORMS(id, plain, shift, ctrl, alt, vk, keypad, letter, letter2, number, number2) \
    if (letter) f.by_letter[static_cast<unsigned char>(letter)] = PC_KEY_##id;                 \
    if (letter2) f.by_letter[static_cast<unsigned char>(letter2)] = PC_KEY_##id;               \
    if (number) f.by_number[number] = PC_KEY_##id;                                              \
    if (number2) f.by_number[number2] = PC_KEY_##id;
    PC_SHIFTED_KEY_LIST(PC_KEY_FORMS)
#undef PC_KEY_FORMS
    return f;
}

constexpr TerminalForms kForms = make_terminal_forms();

// Cursor block and F1-F4 by their letter finals (CSI and SS3 forms alike).
PcKey letter_key(int final)
{
    return final >= 0 && final < 128 ? kForms.by_letter[final] : PC_KEY_NONE;
}

// The modifier of a letter-final key: the second number (ESC [ 1 ; 5 A), or
// a lone number above 1 as older xterms and tmux send it (ESC [ 5 A).
PcShift letter_shift(const Params& p)
{
    if (p.n >= 2)
        return shift_of_param(p.v[1]);
    if (p.n == 1)
        return shift_of_param(p.v[0]);
    return PC_SHIFT_NONE;
}

// VT220-style numbered keys, ESC [ n ~. Numbers 25 to 34 are shifted F-keys
// whose numbering differs between rxvt and the rest; *shift is raised to
// Shift for them.
PcKey numbered_key(long n, bool rxvt, PcShift* shift)
{
    if (n >= 0 && n < 32 && kForms.by_number[n] != PC_KEY_NONE)
        return kForms.by_number[n];
    // F13.. F20 as the terminal numbers them: 25 26 28 29 31 32 33 34.
    static const long kHigh[] = {25, 26, 28, 29, 31, 32, 33, 34};
    for (int i = 0; i < 8; ++i) {
        if (kHigh[i] == n) {
            *shift = stronger(*shift, PC_SHIFT_SHIFT);
            return static_cast<PcKey>((rxvt ? PC_KEY_F3 : PC_KEY_F1) + i);
        }
    }
    return PC_KEY_NONE;
}

// A character with a modifier, as modifyOtherKeys (ESC [ 27 ; m ; c ~) and
// the CSI u protocol (ESC [ c ; m u) send it.
int modified_char(long c, PcShift s)
{
    if (c == 0x09)
        return s == PC_SHIFT_NONE ? 0x09 : key_result(PC_KEY_TAB, s);
    if (s == PC_SHIFT_ALT)
        return c < 0x80 ? ext(alt_scan(static_cast<int>(c))) : ext(PC_SCAN_NONE);
    if (s == PC_SHIFT_CTRL && ((c >= '@' && c <= '_') || (c >= 'a' && c <= 'z')))
        return c & 0x1F ? c & 0x1F : ext(PC_SCAN_CTRL_2);
    if (c == 0x7F)
        return 0x08;
    if (c >= 1 && c <= 0xFF)
        return static_cast<int>(c);
    return ext(PC_SCAN_NONE);
}

int csi_result(int final, const char* pbytes, int plen, bool alt, bool rxvt)
{
    Params p;
    parse_params(pbytes, plen, &p);
    if (p.odd)
        return ext(PC_SCAN_NONE);
    PcShift s = PC_SHIFT_NONE;
    PcKey k = PC_KEY_NONE;
    switch (final) {
    case '~': case '^': case '$': case '@':
        if (final == '~' && p.n == 3 && p.v[0] == 27)
            return modified_char(p.v[2], alt ? PC_SHIFT_ALT : shift_of_param(p.v[1]));
        if (final == '~')
            s = shift_of_param(param(p, 1));
        else if (p.n > 1)
            return ext(PC_SCAN_NONE);
        else
            s = final == '$' ? PC_SHIFT_SHIFT : PC_SHIFT_CTRL; // rxvt: $ Shift, ^ Ctrl, @ Ctrl+Shift
        k = numbered_key(param(p, 0), rxvt, &s);
        break;
    case 'u':
        if (p.n < 1)
            return ext(PC_SCAN_NONE);
        return modified_char(p.v[0], alt ? PC_SHIFT_ALT : shift_of_param(param(p, 1)));
    case 'Z':
        k = PC_KEY_TAB;
        s = p.n >= 2 ? shift_of_param(p.v[1]) : PC_SHIFT_SHIFT;
        break;
    case 'a': case 'b': case 'c': case 'd': // rxvt: Shift with a cursor key
        if (p.n != 0)
            return ext(PC_SCAN_NONE);
        k = letter_key(final - 'a' + 'A');
        s = PC_SHIFT_SHIFT;
        break;
    default:
        k = letter_key(final);
        s = letter_shift(p);
        break;
    }
    return key_result(k, alt ? PC_SHIFT_ALT : s);
}


// After ESC [ [: the Linux console's F1 to F5.
int linux_fkey(Reader& r, bool alt)
{
    int c = next_byte(r, r.d->esc_delay_ms);
    if (c >= 'A' && c <= 'E')
        return key_result(static_cast<PcKey>(PC_KEY_F1 + (c - 'A')), alt ? PC_SHIFT_ALT : PC_SHIFT_NONE);
    if (c == KEY_SRC_END || (c >= 0 && (c < 0x40 || c > 0x7E)))
        hold(r, c);
    return ext(PC_SCAN_NONE);
}

// After ESC [ (alt: after ESC ESC [). Bytes are taken up to the final byte,
// with two exceptions real terminals need: ESC [ [ starts a Linux F-key, and
// rxvt ends a Shift+key with '$', which is otherwise an intermediate byte.
int csi(Reader& r, bool alt)
{
    char pbytes[kMaxSequence];
    int plen = 0;
    bool intermediate = false;
    bool malformed = false;
    int c = next_byte(r, r.d->esc_delay_ms);
    if (c == '[')
        return linux_fkey(r, alt);
    for (int count = 1;; ++count) {
        if (c == KEY_SRC_TIMEOUT) {
            // ESC [ typed alone is Alt+[; anything longer is a fragment to drop.
            bool bare = plen == 0 && !intermediate && !alt;
            return ext(bare ? PC_SCAN_ALT_LBRACKET : PC_SCAN_NONE);
        }
        if (c == KEY_SRC_END) {
            hold(r, c);
            return ext(PC_SCAN_NONE);
        }
        if (c >= 0x30 && c <= 0x3F) {
            if (intermediate)
                malformed = true;
            else
                pbytes[plen++] = static_cast<char>(c);
        } else if (c == '$' && plen > 0 && !intermediate) {
            return csi_result(c, pbytes, plen, alt, r.d->rxvt_fkeys);
        } else if (c >= 0x20 && c <= 0x2F) {
            intermediate = true;
        } else if (c >= 0x40 && c <= 0x7E) {
            if (intermediate || malformed)
                return ext(PC_SCAN_NONE);
            return csi_result(c, pbytes, plen, alt, r.d->rxvt_fkeys);
        } else {
            // A control or high byte cannot be inside a sequence: it is the
            // next keystroke (often ESC or Enter), so keep it.
            hold(r, c);
            return ext(PC_SCAN_NONE);
        }
        if (count == kMaxSequence)
            return ext(PC_SCAN_NONE); // what follows is read as keys
        c = next_byte(r, r.d->esc_delay_ms);
    }
}

int ss3_result(int final, const char* pbytes, int plen, bool alt)
{
    Params p;
    parse_params(pbytes, plen, &p);
    if (p.odd)
        return ext(PC_SCAN_NONE);
    // The keypad in application mode, left on by another program.
    static const char kKeypad[] = "*+,-./0123456789";
    if (p.n == 0 && final >= 'j' && final <= 'y')
        return kKeypad[final - 'j'];
    if (p.n == 0 && final == 'M')
        return 0x0D;
    if (p.n == 0 && final >= 'a' && final <= 'd') // rxvt: Ctrl with a cursor key
        return key_result(letter_key(final - 'a' + 'A'), alt ? PC_SHIFT_ALT : PC_SHIFT_CTRL);
    PcShift s = letter_shift(p); // ESC O 5 P and ESC O 1 ; 5 P (Konsole)
    return key_result(letter_key(final), alt ? PC_SHIFT_ALT : s);
}

// After ESC O (alt: after ESC ESC O).
int ss3(Reader& r, bool alt)
{
    char pbytes[kMaxSequence];
    int plen = 0;
    for (int count = 1;; ++count) {
        int c = next_byte(r, r.d->esc_delay_ms);
        if (c >= 0x40 && c <= 0x7E)
            return ss3_result(c, pbytes, plen, alt);
        if ((c >= '0' && c <= '9') || c == ';') {
            pbytes[plen++] = static_cast<char>(c);
            if (count == kMaxSequence)
                return ext(PC_SCAN_NONE);
            continue;
        }
        if (c != KEY_SRC_TIMEOUT)
            hold(r, c);
        // ESC O followed by nothing that continues it was Alt+O (Alt+Shift+O).
        return ext(plen == 0 && !alt ? PC_SCAN_ALT_O : PC_SCAN_NONE);
    }
}

// After an ESC: a lone Esc, a sequence, or Alt with the next key.
int after_esc(Reader& r)
{
    const int delay = r.d->esc_delay_ms;
    int c = next_byte(r, delay);
    if (c == KEY_SRC_TIMEOUT)
        return kEsc;
    if (c == KEY_SRC_END || c >= 0x80) {
        hold(r, c); // text after Esc is not Alt+anything
        return kEsc;
    }
    if (c == '[')
        return csi(r, false);
    if (c == 'O')
        return ss3(r, false);
    if (c == kEsc) {
        // ESC ESC [ ... is Alt with a key (rxvt, tmux, macOS); else Alt+Esc.
        int c2 = next_byte(r, delay);
        if (c2 == '[')
            return csi(r, true);
        if (c2 == 'O')
            return ss3(r, true);
        if (c2 != KEY_SRC_TIMEOUT)
            hold(r, c2);
        return ext(PC_SCAN_ALT_ESC);
    }
    return ext(alt_scan(c));
}

// ---- The terminal's own keys -------------------------------------------------

const int kNoMatch = -2;

// The key of the terminal's table whose bytes begin with c and follow it,
// the longest one when one key's bytes begin another's. Without one, every
// byte read after c is given back, to be read by the grammar.
int match_terminal(Reader& r, int c)
{
    const TermKeyTable& t = *r.d->terminal;
    char seq[TERM_KEY_MAX_BYTES];
    int after[TERM_KEY_MAX_BYTES]; // what was read after c, timeouts too
    int len = 0, n_after = 0;
    int found = -1, found_len = 0;
    seq[len++] = static_cast<char>(c);
    for (;;) {
        bool longer = false;
        for (int i = 0; i < t.count; ++i) {
            const TermKey& k = t.keys[i];
            if (k.scan == PC_SCAN_NONE || k.len < len || std::memcmp(k.bytes, seq, len) != 0)
                continue;
            if (k.len == len) {
                found = i;
                found_len = len;
            } else {
                longer = true;
            }
        }
        if (!longer || len == TERM_KEY_MAX_BYTES)
            break;
        int b = next_byte(r, r.d->esc_delay_ms);
        after[n_after++] = b;
        if (b < 0)
            break;
        seq[len++] = static_cast<char>(b);
    }
    int used = found >= 0 ? found_len - 1 : 0;
    for (int i = n_after - 1; i >= used; --i)
        hold(r, after[i]);
    return found >= 0 ? ext(t.keys[found].scan) : kNoMatch;
}

int decode(Reader& r)
{
    int c;
    do
        c = next_byte(r, -1);
    while (c == KEY_SRC_TIMEOUT);
    if (c == KEY_SRC_END)
        return kEnd;
    if (r.d->terminal) {
        int k = match_terminal(r, c);
        if (k != kNoMatch)
            return k;
    }
    if (c == kEsc)
        return after_esc(r);
    if (c == 0x7F)
        return 0x08; // Backspace, whichever of the two the terminal sends
    if (c == 0)
        return ext(PC_SCAN_CTRL_2); // Ctrl+Space / Ctrl+@: the PC's Ctrl+2
    return c;
}

} // namespace

void key_decoder_init(KeyDecoder* d, int esc_delay_ms, bool rxvt_fkeys)
{
    d->esc_delay_ms = esc_delay_ms;
    d->rxvt_fkeys = rxvt_fkeys;
    d->terminal = nullptr;
    d->pending_count = 0;
}

void key_decoder_use_terminal(KeyDecoder* d, const TermKeyTable* t)
{
    d->terminal = t;
}

int term_keys_add(TermKeyTable* t, const char* bytes, int scan)
{
    std::size_t len = std::strlen(bytes);
    unsigned char first = static_cast<unsigned char>(bytes[0]);
    if (len == 0 || len > TERM_KEY_MAX_BYTES || (first >= 0x20 && first < 0x7F))
        return TERM_KEY_UNFIT;
    for (int i = 0; i < t->count; ++i) {
        TermKey& k = t->keys[i];
        if (k.len != len || std::memcmp(k.bytes, bytes, len) != 0)
            continue;
        if (k.scan == scan)
            return TERM_KEY_REPEATED;
        // Two keys the terminal cannot tell apart: the table guesses
        // neither, and the bytes stay with the grammar.
        k.scan = PC_SCAN_NONE;
        return TERM_KEY_CLASH;
    }
    if (t->count == TERM_KEYS_MAX)
        return TERM_KEY_TABLE_FULL;
    TermKey& k = t->keys[t->count++];
    k.len = static_cast<unsigned char>(len);
    k.scan = static_cast<unsigned char>(scan);
    std::memcpy(k.bytes, bytes, len);
    return TERM_KEY_ADDED;
}

void key_decoder_init_from_env(KeyDecoder* d)
{
    int delay = kDefaultEscDelay;
    const char* e = std::getenv("ESCDELAY");
    if (e && *e) {
        char* end;
        errno = 0;
        long v = std::strtol(e, &end, 10);
        if (*end == '\0' && errno == 0 && v >= 0 && v <= 10000)
            delay = static_cast<int>(v);
    }
    const char* term = std::getenv("TERM");
    key_decoder_init(d, delay, term && std::strncmp(term, "rxvt", 4) == 0);
}

int key_decode(KeyDecoder* d, const KeySource* src, unsigned char out[2])
{
    Reader r = {d, src};
    int k = decode(r);
    if (k == kEnd)
        return 0;
    if (k & kExt) {
        out[0] = 0;
        out[1] = static_cast<unsigned char>(k & 0xFF);
        return 2;
    }
    out[0] = static_cast<unsigned char>(k);
    return 1;
}
