// ext_key_table against the key list it was made from, and get_key over
// redirected input, where bytes come as they are, a zero announcing a scan
// code.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pckeys.h"
#include "delvex/keys.h"
#include "testutil.h"

namespace {

// The key list, row by row: a first scan code and the codes from it on.
struct Row {
    int scan;
    std::vector<int> codes;
};

std::vector<int> run(int first, int last)
{
    std::vector<int> v;
    for (int c = first; c <= last; ++c)
        v.push_back(c);
    return v;
}

std::vector<unsigned char> expected_table()
{
    const Row rows[] = {
        {0x00, {0xE0}},
        {0x0F, {0x8A}},
        {0x10, {0xD1, 0xD7, 0xC5, 0xD2, 0xD4, 0xD9, 0xD5, 0xC9, 0xCF, 0xD0}},
        {0x1E, {0xC1, 0xD3, 0xC4, 0xC6, 0xC7, 0xC8, 0xCA, 0xCB, 0xCC}},
        {0x2C, {0xDA, 0xD8, 0xC3, 0xD6, 0xC2, 0xCE, 0xCD}},
        {0x3B, run(0xF1, 0xFA)},
        {0x47, {0x87}}, {0x48, {0x88}}, {0x49, {0x89}}, {0x4B, {0x84}}, {0x4C, {0x85}},
        {0x4D, {0x86}}, {0x4F, {0x81}}, {0x50, {0x82}}, {0x51, {0x83}}, {0x52, {0x80}},
        {0x53, {0xFF}},
        {0x54, run(0xA1, 0xAA)},
        {0x5E, run(0x91, 0x9A)},
        {0x68, run(0xE1, 0xEA)},
        {0x72, {0x8B}}, {0x73, {0x8C}}, {0x74, {0x8E}}, {0x75, {0x8F}}, {0x76, {0x9B}},
        {0x77, {0x9C}},
        {0x78, run(0xB1, 0xB9)},
        {0x81, {0xB0}}, {0x82, {0xAD}}, {0x83, {0xBD}}, {0x84, {0x9D}}, {0x8D, {0x9F}},
        {0x8F, {0x8D}}, {0x91, {0x9E}}, {0x92, {0x90}}, {0x93, {0xA0}}, {0x97, {0xED}},
        {0x98, {0xEE}}, {0x99, {0xEF}}, {0x9B, {0xDF}}, {0x9C, {0xEB}}, {0x9D, {0xEC}},
        {0x9F, {0xDC}}, {0xA0, {0xDD}}, {0xA1, {0xDE}}, {0xA2, {0xDB}}, {0xA3, {0xF0}},
    };
    std::vector<unsigned char> t(256, 0);
    for (const Row& r : rows)
        for (std::size_t i = 0; i < r.codes.size(); ++i)
            t[r.scan + i] = static_cast<unsigned char>(r.codes[i]);
    return t;
}

TEST(ExtKeyTable, MatchesTheKeyListInAll256Entries)
{
    std::vector<unsigned char> want = expected_table();
    for (int scan = 0; scan < 256; ++scan) {
        SCOPED_TRACE(scan);
        EXPECT_EQ(ext_key_table[scan], want[scan]);
    }
}

TEST(ExtKeyTable, HoldsDistinctHighCodesAndNoneOfTheReservedOnes)
{
    const unsigned char reserved[] = {0xAB, 0xAC, 0xAE, 0xAF, 0xBA, 0xBB, 0xBC,
                                      0xBE, 0xBF, 0xC0, 0xFB, 0xFC, 0xFD, 0xFE};
    std::set<int> seen;
    int nonzero = 0;
    for (int scan = 0; scan < 256; ++scan) {
        int code = ext_key_table[scan];
        if (code == 0)
            continue;
        SCOPED_TRACE(scan);
        ++nonzero;
        EXPECT_GE(code, 0x80);
        EXPECT_TRUE(seen.insert(code).second) << "code given twice";
        EXPECT_EQ(std::memchr(reserved, code, sizeof reserved), nullptr);
    }
    EXPECT_EQ(nonzero, 114);
    // The decoder's answer for unknown sequences must be a key without a code.
    EXPECT_EQ(ext_key_table[PC_SCAN_NONE], 0);
}

// keycodes prints "%02X  name" for each key; with redirected input it runs
// until the input ends.
std::vector<std::string> printed_codes(const std::string& out)
{
    std::vector<std::string> codes;
    std::size_t pos = out.find('\n');
    while (pos != std::string::npos && pos + 1 < out.size()) {
        std::size_t end = out.find('\n', pos + 1);
        codes.push_back(out.substr(pos + 1, end == std::string::npos ? end : end - pos - 1));
        pos = end;
    }
    return codes;
}

TEST(GetKeyRedirected, TakesBytesAsTheyComeWithZeroAnnouncingAScanCode)
{
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> want;
    } cases[] = {
        {"plain bytes, no translation", "a\r\x7f\x1b[A",
         {"61  'a'", "0D  Enter", "7F  Ctrl+Backspace", "1B  Esc", "5B  '['", "41  'A'"}},
        {"zero and scan code", std::string("\0\x48\0\x3b\0\x85\0\xa3", 8),
         {"88  Up", "F1  F1", "00  (extended key without a code)", "F0  Alt+Del"}},
        {"Ctrl+C is a key", "\x03", {"03  Ctrl+C"}},
        {"high byte and Down give one code", std::string("\x82\0\x50", 3), {"82  Down", "82  Down"}},
        {"zero at the end of input", std::string("b\0", 2), {"62  'b'"}},
        {"q ends", "xqy", {"78  'x'"}},
        {"empty input", "", {}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = run_program(KEYCODES_BIN, {}, dir.path(), c.input, 10);
        EXPECT_EQ(r.exit_code, 0);
        const std::string out = runtime_text(r.out);
        EXPECT_EQ(out.substr(0, out.find('\n')), "Press keys to see their key codes; q ends.");
        EXPECT_EQ(printed_codes(out), c.want);
    }
}

// --help, -h and --version answer without reading a key: the keys waiting
// in the input must not show up. Any other argument is a mistake, said on
// stderr before the usage text.
TEST(KeycodesArguments, AnswersReadNoKeys)
{
    const std::string usage = "usage: keycodes [-h | --help | --version]\n";
    struct Case {
        std::vector<std::string> args;
        int want_exit;
        std::string out_starts; // "" for no output at all
        std::string err_starts;
    } cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"--version"}, 0, "keycodes (delvex) 1.2\n", ""},
        {{"-x"}, 1, "", "keycodes: invalid argument: -x\n" + usage},
        {{"-H"}, 1, "", "keycodes: invalid argument: -H\n" + usage},
        {{"--help", "--help"}, 1, "", "keycodes: extra argument: --help\n" + usage},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " (" + std::to_string(c.args.size()) + " arguments)");
        RunResult r = run_program(KEYCODES_BIN, c.args, dir.path(), "ab", 10);
        EXPECT_EQ(r.exit_code, c.want_exit);
        const std::string out = runtime_text(r.out);
        const std::string err = runtime_text(r.err);
        EXPECT_EQ(out.rfind(c.out_starts, 0), 0u) << out;
        EXPECT_EQ(out.empty(), c.out_starts.empty()) << out;
        EXPECT_EQ(err.rfind(c.err_starts, 0), 0u) << err;
        EXPECT_EQ(err.empty(), c.err_starts.empty()) << err;
        EXPECT_EQ(r.out.find("61  'a'"), std::string::npos);
    }
}

// Output that is lost is a failure: into a full device or a closed standard
// output, every answer and the key codes themselves end with status 1 and a
// report on stderr.
TEST(KeycodesArguments, LostOutputIsAFailure)
{
    if (!have_posix_tools())
        GTEST_SKIP() << "no shell and /dev/full here to give the program a full or closed standard output";
    TempDir dir;
    for (const char* redirect : {">/dev/full", ">&-"}) {
        for (const char* arg : {"--help", "-h", "--version", ""}) {
            SCOPED_TRACE(std::string(redirect) + " " + arg);
            const std::string script = std::string("exec \"$0\" $1 ") + redirect;
            RunResult r = run_program("/bin/sh", {"-c", script, KEYCODES_BIN, arg}, dir.path(), "ab", 10);
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_EQ(r.err, "keycodes: write error: standard output\n");
        }
    }
}

// The prompts at the end of input: no terminal, so their text goes to the
// standard error; they must answer N (or return) at once, not wait.
TEST(PromptsRedirected, AnswerNoOrReturnWhenInputEnds)
{
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string want_out;
        std::string want_err;
    } cases[] = {
        {{"yes", "Overwrite"}, "", "0 ended\n", "Overwrite? (Y/N) : N\r\n"},
        {{"yes", "Overwrite"}, "y", "1\n", "Overwrite? (Y/N) : Y\r\n"},
        {{"yes", "Q"}, "ab\x1bz", "0 ended\n", "Q? (Y/N) : N\r\n"},
        {{"ja", "Weiter"}, "yY", "0 ended\n", "Weiter? (J/N) : N\r\n"},
        {{"ja", "Weiter"}, "j", "1\n", "Weiter? (J/N) : J\r\n"},
        {{"enter"}, "abc", "enter ended\n", " CR:\r\n"},
        {{"enter"}, "\r", "enter\n", " CR:\r\n"},
        {{"keys", "5"}, "", "end\n", ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " with input '" + c.input + "'");
        RunResult r = run_program(KEYS_PROBE_BIN, c.args, dir.path(), c.input, 10);
        EXPECT_EQ(r.term_signal, 0) << "killed after the time limit: it waited";
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(runtime_text(r.out), c.want_out);
        EXPECT_EQ(r.err, c.want_err);
    }
}

} // namespace
