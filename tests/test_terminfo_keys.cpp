// Every entry of the terminfo database on this machine: each key it
// describes must reach the right scan code through the table the console
// builds from that entry. A key whose bytes another key of the same entry
// also sends is a contradiction of the entry: reported, not checked.
// A full report, a line per entry, goes to terminfo_keys_report.txt.
#include <cstdio>
#include <dirent.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "keydecode.h"
#include "pckeys.h"
#include "posix/terminfo.h"
#include "probe_on_pty.h"

#include <term.h> // last: it defines the capability names as macros

namespace {

// What each capability names, by key and shift state, as terminfo's
// documentation and xterm's extended names (2 Shift, 3 Alt, 4 Shift+Alt,
// 5 Ctrl, 6 Ctrl+Shift, 7 Ctrl+Alt) describe it.
using Caps = std::vector<std::pair<std::string, int>>; // name, scan code

Caps capabilities()
{
    struct Plain {
        const char* name;
        PcKey key;
        PcShift shift;
    } const plain[] = {
        {"kcuu1", PC_KEY_UP, PC_SHIFT_NONE}, {"kcud1", PC_KEY_DOWN, PC_SHIFT_NONE},
        {"kcub1", PC_KEY_LEFT, PC_SHIFT_NONE}, {"kcuf1", PC_KEY_RIGHT, PC_SHIFT_NONE},
        {"khome", PC_KEY_HOME, PC_SHIFT_NONE}, {"kend", PC_KEY_END, PC_SHIFT_NONE},
        {"kich1", PC_KEY_INS, PC_SHIFT_NONE}, {"kdch1", PC_KEY_DEL, PC_SHIFT_NONE},
        {"kpp", PC_KEY_PGUP, PC_SHIFT_NONE}, {"knp", PC_KEY_PGDN, PC_SHIFT_NONE},
        {"kcbt", PC_KEY_TAB, PC_SHIFT_SHIFT}, {"kb2", PC_KEY_KEYPAD_5, PC_SHIFT_NONE},
    };
    Caps caps;
    for (const Plain& p : plain)
        caps.push_back({p.name, pc_scan_of(p.key, p.shift)});
    for (int n = 0; n < 12; ++n)
        caps.push_back({"kf" + std::to_string(n + 1), pc_scan_of(static_cast<PcKey>(PC_KEY_F1 + n), PC_SHIFT_NONE)});
    struct Stem {
        const char* stem;
        PcKey key;
    } const stems[] = {
        {"kUP", PC_KEY_UP}, {"kDN", PC_KEY_DOWN}, {"kLFT", PC_KEY_LEFT}, {"kRIT", PC_KEY_RIGHT},
        {"kHOM", PC_KEY_HOME}, {"kEND", PC_KEY_END}, {"kIC", PC_KEY_INS}, {"kDC", PC_KEY_DEL},
        {"kPRV", PC_KEY_PGUP}, {"kNXT", PC_KEY_PGDN},
    };
    struct Suffix {
        const char* suffix;
        PcShift shift;
    } const suffixes[] = {
        {"", PC_SHIFT_SHIFT}, {"3", PC_SHIFT_ALT}, {"4", PC_SHIFT_ALT},
        {"5", PC_SHIFT_CTRL}, {"6", PC_SHIFT_CTRL}, {"7", PC_SHIFT_ALT},
    };
    for (const Stem& st : stems)
        for (const Suffix& su : suffixes)
            caps.push_back({std::string(st.stem) + su.suffix, pc_scan_of(st.key, su.shift)});
    return caps;
}

// Keys the decoder is known to get wrong, each with its reason.
struct Exception {
    const char* entry;
    const char* cap;
    const char* reason;
};
const char* const kPrintable =
    "its bytes begin with a printable character, which the table leaves to the typist";
const Exception kExceptions[] = {
    {"hz1500", "kcuu1", kPrintable}, {"hz1500", "khome", kPrintable},
    {"hmod1", "kcuu1", kPrintable},  {"hmod1", "kcud1", kPrintable},
    {"hmod1", "khome", kPrintable},  {"p8gl", "kdch1", kPrintable},
};

const Exception* exception_for(const std::string& entry, const std::string& cap)
{
    for (const Exception& e : kExceptions)
        if (entry == e.entry && cap == e.cap)
            return &e;
    return nullptr;
}

struct Feed {
    std::string bytes;
    std::size_t pos = 0;
};

int feed_next(void* ctx, int)
{
    Feed* f = static_cast<Feed*>(ctx);
    if (f->pos == f->bytes.size())
        return KEY_SRC_END;
    return static_cast<unsigned char>(f->bytes[f->pos++]);
}

// The scan code the bytes give as one keystroke with the table, or -1 when
// they give a plain byte, several keystrokes or none.
int decoded_scan(const TermKeyTable& table, const std::string& bytes)
{
    KeyDecoder d;
    key_decoder_init(&d, 50, false);
    key_decoder_use_terminal(&d, &table);
    Feed f{bytes};
    KeySource src = {feed_next, &f};
    unsigned char k[2];
    if (key_decode(&d, &src, k) != 2)
        return -1;
    return key_decode(&d, &src, k) == 0 ? k[1] : -1;
}

std::string shown(const std::string& bytes)
{
    std::string s;
    for (unsigned char c : bytes) {
        char buf[8];
        if (c == 0x1B)
            s += "\\E";
        else if (c < 0x20 || c >= 0x7F)
            s += (std::snprintf(buf, sizeof buf, "\\%03o", c), buf);
        else
            s += static_cast<char>(c);
    }
    return s;
}

// A string capability of the current entry; empty where it has none.
std::string string_cap(const std::string& name)
{
    const char* v = tigetstr(const_cast<char*>(name.c_str()));
    return v == nullptr || v == reinterpret_cast<char*>(-1) ? "" : v;
}

// The names of the entries, each file once (an alias is a link to its
// entry), in the order the library searches the system's folders.
std::vector<std::string> entry_names()
{
    std::vector<std::string> names;
    std::set<std::string> seen_names;
    std::set<std::pair<dev_t, ino_t>> seen_files;
    for (const char* root : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
        DIR* top = opendir(root);
        if (!top)
            continue;
        std::vector<std::string> subdirs;
        while (dirent* e = readdir(top))
            if (e->d_name[0] != '.')
                subdirs.push_back(std::string(root) + "/" + e->d_name);
        closedir(top);
        for (const std::string& sub : subdirs) {
            DIR* d = opendir(sub.c_str());
            if (!d)
                continue;
            while (dirent* e = readdir(d)) {
                struct stat st;
                if (e->d_name[0] == '.' || stat((sub + "/" + e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                    continue;
                if (seen_names.insert(e->d_name).second && seen_files.insert({st.st_dev, st.st_ino}).second)
                    names.push_back(e->d_name);
            }
            closedir(d);
        }
    }
    return names;
}

// A program that uses curses has its own terminal set up: reading another
// entry's keys must leave it current and whole.
TEST(TerminfoKeys, LeavesTheProgramsOwnTerminalInPlace)
{
    int err = 0;
    if (setupterm(const_cast<char*>("xterm"), -1, &err) != 0)
        GTEST_SKIP() << "no xterm entry on this machine";
    TERMINAL* own = cur_term;
    TermKeyTable table;
    EXPECT_EQ(terminfo_read_keys("linux", &table), 1);
    EXPECT_EQ(terminfo_read_keys("no-such-terminal-here", &table), 0);
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(cur_term, own);
    EXPECT_STREQ(tigetstr(const_cast<char*>("kf1")), "\x1bOP");
    del_curterm(cur_term);
}

TEST(TerminfoKeys, EveryEntryOfTheDatabaseDecodesItsKeys)
{
    const Caps caps = capabilities();
    std::vector<std::string> names = entry_names();
    if (names.empty())
        GTEST_SKIP() << "no terminfo database on this machine";
    std::FILE* report = std::fopen("terminfo_keys_report.txt", "w");
    ASSERT_NE(report, nullptr);
    int entries = 0, refused = 0, checked = 0, contradicted = 0, excepted_count = 0, wrong = 0;
    std::set<std::string> clashing_entries;
    for (const std::string& name : names) {
        // The entry's strings, read here on their own; kbs for the clash.
        struct Key {
            std::string cap, bytes;
            int want;
        };
        std::vector<Key> present;
        std::map<std::string, std::set<int>> scans_of; // bytes -> scan codes
        std::map<std::string, std::string> senders;    // bytes -> capabilities
        int err = 0;
        if (setupterm(const_cast<char*>(name.c_str()), -1, &err) != 0) {
            ++refused; // a printer or a generic type: no keys to read
            del_curterm(cur_term);
            std::fprintf(report, "%s: refused (%d)\n", name.c_str(), err);
            TermKeyTable table;
            EXPECT_EQ(terminfo_read_keys(name.c_str(), &table), 0) << name;
            EXPECT_EQ(table.count, 0) << name;
            continue;
        }
        for (const auto& cap : caps) {
            const std::string bytes = string_cap(cap.first);
            if (!bytes.empty())
                present.push_back({cap.first, bytes, cap.second});
        }
        for (const Key& k : present) {
            scans_of[k.bytes].insert(k.want);
            senders[k.bytes] += " " + k.cap;
        }
        const std::string backspace = string_cap("kbs");
        if (!backspace.empty()) {
            scans_of[backspace].insert(PC_SCAN_NONE);
            senders[backspace] += " kbs";
        }
        del_curterm(cur_term);

        ++entries;
        TermKeyTable table;
        ASSERT_EQ(terminfo_read_keys(name.c_str(), &table), 1) << name;
        int ok = 0;
        std::string notes;
        for (const Key& k : present) {
            const std::string& bytes = k.bytes;
            if (scans_of[bytes].size() > 1) {
                ++contradicted;
                clashing_entries.insert(name);
                notes += " " + k.cap + "=" + shown(bytes) + " (sent by" + senders[bytes] + ")";
                continue;
            }
            ++checked;
            int got = decoded_scan(table, bytes);
            if (got == k.want) {
                ++ok;
            } else if (const Exception* e = exception_for(name, k.cap)) {
                ++excepted_count;
                notes += " " + k.cap + "=" + shown(bytes) + " (named: " + e->reason + ")";
            } else {
                ++wrong;
                ADD_FAILURE() << name << ": " << k.cap << "=" << shown(bytes) << " gives scan " << got
                              << ", not " << k.want;
            }
        }
        std::fprintf(report, "%s: %d of %zu keys right%s%s\n", name.c_str(), ok, present.size(),
                     notes.empty() ? "" : ";", notes.c_str());
        if (!notes.empty())
            std::printf("  %s:%s\n", name.c_str(), notes.c_str());
    }
    std::fclose(report);
    std::printf("terminfo: %d entries (%d more refused as printers or generic types), %d keys "
                "checked, %d wrong, %d named exceptions, %d keys in %zu entries sent by another "
                "key too (not checked)\n",
                entries, refused, checked, wrong, excepted_count, contradicted, clashing_entries.size());
}

// The console reads TERM's entry: keys typed on a terminal that the grammar
// alone reads otherwise, and the same bytes under an entry without them.
TEST(TerminfoKeysOnPty, TheConsoleReadsTheKeysOfTerm)
{
    struct Case {
        const char* term;
        std::string typed;
        const char* want; // the key code get_key returns
    } const cases[] = {
        {"putty-sco", "\x1b[M", "F1"},           // SCO function keys
        {"putty-sco", "\x1b[I", "89"},           // PgUp
        {"putty-vt100", "\x1bOT", "F5"},         // VT100 function keys
        {"linux", "\x1b\t", "8A"},               // Shift+Tab
        {"scoansi", "\x7f", "FF"},               // Delete
        {"putty-sco", "\x7f", "08"},             // Backspace sends it too: left to the grammar
        {"nsterm", "\x1b" "b", "DF"},            // Option+Left
        {"interix", "\x1b" "F1", "F1"},
        {"no-such-terminal-here", "\x1b[M", "00"}, // the grammar alone knows no such key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " " + shown(c.typed));
        PtyRun r;
        start_probe(r, {"keys", "1"}, {std::string("TERM=") + c.term});
        ASSERT_TRUE(r.wait_raw(true));
        r.type(c.typed);
        EXPECT_EQ(r.result_line(), c.want);
        expect_exit_0_and_settings_restored(r);
    }
}

} // namespace
