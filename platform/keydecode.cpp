#include "keydecode.h"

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

// Columns of kScanOf: which shift key counts. Alt wins over Ctrl, Ctrl over
// Shift, as no PC scan code holds two of them.
enum Shift { SH_NONE, SH_SHIFT, SH_CTRL, SH_ALT };

enum Key {
    K_UP, K_DOWN, K_RIGHT, K_LEFT, K_HOME, K_END, K_PGUP, K_PGDN, K_INS, K_DEL,
    K_KP5, K_BACKTAB,
    K_F1, K_F2, K_F3, K_F4, K_F5, K_F6, K_F7, K_F8, K_F9, K_F10, K_F11, K_F12,
    K_NONE
};

// PC scan codes by key and shift state. The grey cursor keys ignore Shift,
// as on the PC. Alt+keypad 5 composes a character there, so it has no code.
const unsigned char kScanOf[K_NONE][4] = {
    {0x48, 0x48, 0x8D, 0x98}, // Up
    {0x50, 0x50, 0x91, 0xA0}, // Down
    {0x4D, 0x4D, 0x74, 0x9D}, // Right
    {0x4B, 0x4B, 0x73, 0x9B}, // Left
    {0x47, 0x47, 0x77, 0x97}, // Home
    {0x4F, 0x4F, 0x75, 0x9F}, // End
    {0x49, 0x49, 0x84, 0x99}, // PgUp
    {0x51, 0x51, 0x76, 0xA1}, // PgDn
    {0x52, 0x52, 0x92, 0xA2}, // Ins
    {0x53, 0x53, 0x93, 0xA3}, // Del
    {0x4C, 0x4C, 0x8F, KEY_SCAN_NONE}, // keypad 5
    {0x0F, 0x0F, 0x94, 0xA5}, // Shift+Tab; with Ctrl or Alt: Ctrl+Tab, Alt+Tab
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
};

// PC scan codes of the US keyboard's printable keys, for Alt+key: the byte
// after ESC picks the key; both cases of a letter give the same key.
int alt_scan(int c)
{
    static const char kRows[] = "1234567890-=" "qwertyuiop[]" "asdfghjkl;'`" "\\zxcvbnm,./";
    static const unsigned char kRowScan[] = {
        0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
        0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B,
        0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29,
        0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35,
    };
    // Top-row digits sit at 0x78.. with Alt, not at their plain scan codes.
    static const unsigned char kAltDigit[] = {0x81, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0x80};
    if (c >= '0' && c <= '9')
        return kAltDigit[c - '0'];
    if (c == '-')
        return 0x82;
    if (c == '=')
        return 0x83;
    switch (c) {
    case kEsc: return 0x01;
    case 0x08: case 0x7F: return 0x0E; // Backspace
    case 0x09: return 0xA5;            // Tab
    case 0x0D: return 0x1C;            // Enter
    case ' ': return 0x39;
    }
    if (c >= 'A' && c <= 'Z')
        c += 'a' - 'A';
    if (c > 0 && c < 0x80) {
        const char* p = std::strchr(kRows, c);
        if (p)
            return kRowScan[p - kRows];
    }
    return KEY_SCAN_NONE;
}

// Shift state from xterm's modifier parameter m = 1 + bits (Shift 1, Alt 2,
// Ctrl 4, Meta 8, and wider masks from some terminals): any bit besides
// Shift and Ctrl is taken as Alt.
Shift shift_of_param(long m)
{
    long bits = m >= 2 ? m - 1 : 0;
    if (bits & ~5L)
        return SH_ALT;
    if (bits & 4)
        return SH_CTRL;
    if (bits & 1)
        return SH_SHIFT;
    return SH_NONE;
}

Shift stronger(Shift a, Shift b) { return a > b ? a : b; }

int key_result(Key k, Shift s)
{
    return k == K_NONE ? ext(KEY_SCAN_NONE) : ext(kScanOf[k][s]);
}

// ---- Reading bytes, with the one byte the decoder may hold back ------------

struct Reader {
    KeyDecoder* d;
    const KeySource* src;
};

int next_byte(Reader& r, int timeout_ms)
{
    if (r.d->has_held) {
        r.d->has_held = false;
        return r.d->held;
    }
    int c = r.src->next(r.src->ctx, timeout_ms);
    if (c > 0xFF)
        return c & 0xFF;
    // A source that breaks its contract ends input rather than looping us.
    if (c < 0 && c != KEY_SRC_TIMEOUT)
        return KEY_SRC_END;
    return c;
}

// Keeps c for the next keystroke; a sequence that c broke or ended is
// answered now, and c must not be lost.
void hold(Reader& r, int c)
{
    r.d->has_held = true;
    r.d->held = c;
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

// Cursor block and F1-F4 by their letter finals (CSI and SS3 forms alike).
Key letter_key(int final)
{
    switch (final) {
    case 'A': return K_UP;
    case 'B': return K_DOWN;
    case 'C': return K_RIGHT;
    case 'D': return K_LEFT;
    case 'E': case 'G': return K_KP5; // G: the Linux console's keypad 5
    case 'F': return K_END;
    case 'H': return K_HOME;
    case 'P': return K_F1;
    case 'Q': return K_F2;
    case 'R': return K_F3;
    case 'S': return K_F4;
    }
    return K_NONE;
}

// The modifier of a letter-final key: the second number (ESC [ 1 ; 5 A), or
// a lone number above 1 as older xterms and tmux send it (ESC [ 5 A).
Shift letter_shift(const Params& p)
{
    if (p.n >= 2)
        return shift_of_param(p.v[1]);
    if (p.n == 1)
        return shift_of_param(p.v[0]);
    return SH_NONE;
}

// VT220-style numbered keys, ESC [ n ~. Numbers 25 to 34 are shifted F-keys
// whose numbering differs between rxvt and the rest; *shift is raised to
// Shift for them.
Key numbered_key(long n, bool rxvt, Shift* shift)
{
    switch (n) {
    case 1: case 7: return K_HOME;
    case 2: return K_INS;
    case 3: return K_DEL;
    case 4: case 8: return K_END;
    case 5: return K_PGUP;
    case 6: return K_PGDN;
    case 11: case 12: case 13: case 14: case 15:
        return static_cast<Key>(K_F1 + (n - 11));
    case 17: case 18: case 19: case 20: case 21:
        return static_cast<Key>(K_F6 + (n - 17));
    case 23: return K_F11;
    case 24: return K_F12;
    }
    // F13.. F20 as the terminal numbers them: 25 26 28 29 31 32 33 34.
    static const long kHigh[] = {25, 26, 28, 29, 31, 32, 33, 34};
    for (int i = 0; i < 8; ++i) {
        if (kHigh[i] == n) {
            *shift = stronger(*shift, SH_SHIFT);
            return static_cast<Key>((rxvt ? K_F3 : K_F1) + i);
        }
    }
    return K_NONE;
}

// A character with a modifier, as modifyOtherKeys (ESC [ 27 ; m ; c ~) and
// the CSI u protocol (ESC [ c ; m u) send it.
int modified_char(long c, Shift s)
{
    if (c == 0x09)
        return s == SH_NONE ? 0x09 : key_result(K_BACKTAB, s);
    if (s == SH_ALT)
        return c < 0x80 ? ext(alt_scan(static_cast<int>(c))) : ext(KEY_SCAN_NONE);
    if (s == SH_CTRL && ((c >= '@' && c <= '_') || (c >= 'a' && c <= 'z')))
        return c & 0x1F ? c & 0x1F : ext(0x03);
    if (c == 0x7F)
        return 0x08;
    if (c >= 1 && c <= 0xFF)
        return static_cast<int>(c);
    return ext(KEY_SCAN_NONE);
}

int csi_result(int final, const char* pbytes, int plen, bool alt, bool rxvt)
{
    Params p;
    parse_params(pbytes, plen, &p);
    if (p.odd)
        return ext(KEY_SCAN_NONE);
    Shift s = SH_NONE;
    Key k = K_NONE;
    switch (final) {
    case '~': case '^': case '$': case '@':
        if (final == '~' && p.n == 3 && p.v[0] == 27)
            return modified_char(p.v[2], alt ? SH_ALT : shift_of_param(p.v[1]));
        if (final == '~')
            s = shift_of_param(param(p, 1));
        else if (p.n > 1)
            return ext(KEY_SCAN_NONE);
        else
            s = final == '$' ? SH_SHIFT : SH_CTRL; // rxvt: $ Shift, ^ Ctrl, @ Ctrl+Shift
        k = numbered_key(param(p, 0), rxvt, &s);
        break;
    case 'u':
        if (p.n < 1)
            return ext(KEY_SCAN_NONE);
        return modified_char(p.v[0], alt ? SH_ALT : shift_of_param(param(p, 1)));
    case 'Z':
        k = K_BACKTAB;
        s = p.n >= 2 ? shift_of_param(p.v[1]) : SH_SHIFT;
        break;
    case 'a': case 'b': case 'c': case 'd': // rxvt: Shift with a cursor key
        if (p.n != 0)
            return ext(KEY_SCAN_NONE);
        k = letter_key(final - 'a' + 'A');
        s = SH_SHIFT;
        break;
    default:
        k = letter_key(final);
        s = letter_shift(p);
        break;
    }
    return key_result(k, alt ? SH_ALT : s);
}


// After ESC [ [: the Linux console's F1 to F5.
int linux_fkey(Reader& r, bool alt)
{
    int c = next_byte(r, r.d->esc_delay_ms);
    if (c >= 'A' && c <= 'E')
        return key_result(static_cast<Key>(K_F1 + (c - 'A')), alt ? SH_ALT : SH_NONE);
    if (c == KEY_SRC_END || (c >= 0 && (c < 0x40 || c > 0x7E)))
        hold(r, c);
    return ext(KEY_SCAN_NONE);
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
            return ext(bare ? 0x1A : KEY_SCAN_NONE);
        }
        if (c == KEY_SRC_END) {
            hold(r, c);
            return ext(KEY_SCAN_NONE);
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
                return ext(KEY_SCAN_NONE);
            return csi_result(c, pbytes, plen, alt, r.d->rxvt_fkeys);
        } else {
            // A control or high byte cannot be inside a sequence: it is the
            // next keystroke (often ESC or Enter), so keep it.
            hold(r, c);
            return ext(KEY_SCAN_NONE);
        }
        if (count == kMaxSequence)
            return ext(KEY_SCAN_NONE); // what follows is read as keys
        c = next_byte(r, r.d->esc_delay_ms);
    }
}

int ss3_result(int final, const char* pbytes, int plen, bool alt)
{
    Params p;
    parse_params(pbytes, plen, &p);
    if (p.odd)
        return ext(KEY_SCAN_NONE);
    // The keypad in application mode, left on by another program.
    static const char kKeypad[] = "*+,-./0123456789";
    if (p.n == 0 && final >= 'j' && final <= 'y')
        return kKeypad[final - 'j'];
    if (p.n == 0 && final == 'M')
        return 0x0D;
    if (p.n == 0 && final >= 'a' && final <= 'd') // rxvt: Ctrl with a cursor key
        return key_result(letter_key(final - 'a' + 'A'), alt ? SH_ALT : SH_CTRL);
    Shift s = letter_shift(p); // ESC O 5 P and ESC O 1 ; 5 P (Konsole)
    return key_result(letter_key(final), alt ? SH_ALT : s);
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
                return ext(KEY_SCAN_NONE);
            continue;
        }
        if (c != KEY_SRC_TIMEOUT)
            hold(r, c);
        // ESC O followed by nothing that continues it was Alt+O (Alt+Shift+O).
        return ext(plen == 0 && !alt ? 0x18 : KEY_SCAN_NONE);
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
        return ext(0x01);
    }
    return ext(alt_scan(c));
}

int decode(Reader& r)
{
    int c;
    do
        c = next_byte(r, -1);
    while (c == KEY_SRC_TIMEOUT);
    if (c == KEY_SRC_END)
        return kEnd;
    if (c == kEsc)
        return after_esc(r);
    if (c == 0x7F)
        return 0x08; // Backspace, whichever of the two the terminal sends
    if (c == 0)
        return ext(0x03); // Ctrl+Space / Ctrl+@: the PC's Ctrl+2
    return c;
}

} // namespace

void key_decoder_init(KeyDecoder* d, int esc_delay_ms, bool rxvt_fkeys)
{
    d->esc_delay_ms = esc_delay_ms;
    d->rxvt_fkeys = rxvt_fkeys;
    d->has_held = false;
    d->held = 0;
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
