// The whole extraction, in process, over arbitrary input bytes. The first
// byte picks the command line (the input in the work directory or in its
// subdirectory s.d) and whether the destination exists already; the rest is
// the input file. The destination is checked against a plain model of the
// copy written here with std::string, independent of strlib.
#include "run.h"

#include <sanitizer/common_interface_defs.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kInFile[] = "in.c";
// A directory with a full stop in its name: it must not count for the
// default extension, and a default destination lands in it, beside the input.
const char kSubDir[] = "s.d";
std::string work_dir;
int home_fd = -1; // libFuzzer's own directory: corpus and crash paths are relative to it

bool is_space(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
unsigned char fold(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 0x20 : c; }

// The input as the tool reads it: up to the first 0x1A, CRs dropped, in
// pieces of at most 254 bytes that end after an LF.
std::vector<std::string> pieces_of(const std::string& bytes)
{
    std::string text;
    for (unsigned char c : bytes) {
        if (c == 0x1A)
            break;
        if (c != '\r')
            text += static_cast<char>(c);
    }
    std::vector<std::string> pieces;
    std::string cur;
    for (char c : text) {
        cur += c;
        if (c == '\n' || cur.size() == 254) {
            pieces.push_back(cur);
            cur.clear();
        }
    }
    if (!cur.empty())
        pieces.push_back(cur);
    return pieces;
}

// Later steps see a piece only up to its first NUL.
std::string as_c_string(const std::string& s) { return s.substr(0, s.find('\0')); }

std::string ltrim(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && is_space(s[i]))
        ++i;
    return s.substr(i);
}

struct Model {
    bool found = false;
    std::string out_name; // as the trigger line gives it, or empty
    bool too_long = false; // a name of more than 4095 bytes
    std::string copied;   // bytes of the destination after a copy, CR LF ends
};

size_t word_length(const std::string& s)
{
    size_t w = 0;
    while (w < s.size() && !is_space(s[w]))
        ++w;
    return w;
}

void copy_piece(Model& m, const std::string& piece)
{
    for (char c : ltrim(as_c_string(piece)))
        m.copied += c == '\n' ? std::string("\r\n") : std::string(1, c);
}

Model model_of(const std::string& bytes)
{
    static const std::string trigger = "[ PROJECT FILE:";
    Model m;
    std::vector<std::string> pieces = pieces_of(bytes);
    size_t i = 0;
    while (i < pieces.size() && !m.found) {
        std::string line = as_c_string(pieces[i++]);
        if (line.size() < trigger.size())
            continue;
        m.found = true;
        for (size_t k = 0; k < trigger.size(); ++k)
            m.found = m.found && fold(line[k]) == static_cast<unsigned char>(trigger[k]);
        if (!m.found)
            continue;
        // The name is read whole: a word that fills its piece to the end goes
        // on in the line's next pieces; what follows it there is the block's
        // first line.
        std::string rest = ltrim(line.substr(trigger.size()));
        m.out_name = rest.substr(0, word_length(rest));
        bool goes_on = line.size() == 254 && line.back() != '\n' && !m.out_name.empty() &&
                       m.out_name.size() == rest.size();
        while (goes_on && i < pieces.size()) {
            std::string piece = as_c_string(pieces[i++]);
            size_t more = word_length(piece);
            if (m.out_name.size() + more > 4095) {
                m.too_long = true;
                return m;
            }
            m.out_name += piece.substr(0, more);
            if (more < piece.size()) {
                copy_piece(m, piece.substr(more));
                break;
            }
            goes_on = piece.size() == 254;
        }
    }
    for (; i < pieces.size(); ++i) {
        if (pieces[i][0] == ']')
            break;
        copy_piece(m, pieces[i]);
    }
    return m;
}

// A name that could lead out of the current directory, as far as one without
// separators can: a run of dots alone, or a drive letter and a colon.
bool leads_outside(const std::string& name)
{
    bool dots = name.size() >= 2 && name.find_first_not_of('.') == std::string::npos;
    bool drive = name.size() >= 2 && ((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':';
    return dots || drive;
}

std::string slurp(const std::string& name)
{
    std::string bytes;
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f)
        return "<missing>";
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

void spill(const std::string& name, const std::string& bytes)
{
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::abort();
    std::fclose(f);
}

// Every entry of the work directory and of its subdirectory (as "s.d/x"),
// but the subdirectory itself and the input at in_at.
std::vector<std::string> others(const std::string& in_at)
{
    std::vector<std::string> names;
    for (const std::string& dir : {std::string(), std::string(kSubDir) + "/"}) {
        DIR* d = opendir(dir.empty() ? "." : dir.c_str());
        if (!d)
            std::abort();
        while (dirent* e = readdir(d)) {
            std::string n = dir + e->d_name;
            if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2])))
                continue;
            if (n != kSubDir && n != in_at)
                names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

void remove_work_dir()
{
    if (work_dir.empty() || chdir(work_dir.c_str()) != 0)
        return;
    for (const std::string& n : others(""))
        unlink(n.c_str());
    rmdir(kSubDir);
    if (chdir("/") == 0)
        rmdir(work_dir.c_str());
}

bool same_but_case(const std::string& name, const char* other)
{
    if (name.size() != std::strlen(other))
        return false;
    for (size_t k = 0; k < name.size(); ++k) {
        if (fold(name[k]) != fold(other[k]))
            return false;
    }
    return true;
}

void fail(const char* what)
{
    // Through the sanitizer's report channel: run.sh closes stderr.
    __sanitizer_report_error_summary(what);
    std::abort();
}

void check_one(const uint8_t* data, size_t size);

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char tmpl[] = "/tmp/delvex-fuzz-run-XXXXXX";
    home_fd = open(".", O_RDONLY | O_DIRECTORY);
    if (home_fd < 0 || !mkdtemp(tmpl))
        std::abort();
    work_dir = tmpl;
    std::string sub = work_dir + "/" + kSubDir;
    if (mkdir(sub.c_str(), 0755) != 0)
        std::abort();
    std::atexit(remove_work_dir);
    // The overwrite question reads standard input: end of input answers N.
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd < 0 || dup2(null_fd, 0) < 0)
        std::abort();
    close(null_fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (chdir(work_dir.c_str()) != 0)
        std::abort();
    check_one(data, size);
    if (fchdir(home_fd) != 0)
        std::abort();
    return 0;
}

namespace {

void check_one(const uint8_t* data, size_t size)
{
    const unsigned mode = data[0];
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Keep every destination inside the work directory.
    for (char& c : bytes) {
        if (c == '/' || c == '\\')
            c = '_';
    }

    const bool yes = mode & 1;
    const bool dest_exists = mode & 2;
    const bool help = (mode & 0x30) == 0x30;
    // Plain names, and names with a dotted directory part in either case.
    static const char* const in_forms[] = {"in.c", "IN", "s.d\\in", "./S.D/In.C"};
    static const char* const yes_forms[] = {"/Y", "/y", "/YY", "/y/Y"};
    const unsigned form = (mode >> 2) & 3;
    const bool in_sub = form >= 2;
    const std::string in_at = in_sub ? std::string(kSubDir) + "/" + kInFile : std::string(kInFile);

    for (const std::string& n : others(""))
        unlink(n.c_str());
    spill(in_at, bytes);

    std::vector<std::string> args = {"delvex"};
    std::vector<std::string> opts;
    if (yes)
        opts.push_back(yes_forms[(mode >> 6) & 3]);
    if (help)
        opts.push_back("/h");
    if (mode & 0x40)
        args.insert(args.end(), opts.begin(), opts.end());
    args.push_back(in_forms[form]);
    if (!(mode & 0x40))
        args.insert(args.end(), opts.begin(), opts.end());

    const Model m = model_of(bytes);
    // A trigger-line name is taken from the work directory; the default
    // destination lies beside the input.
    const bool named = !m.out_name.empty();
    const std::string dest = named ? m.out_name : in_sub ? std::string(kSubDir) + "/IN.PRJ" : "IN.PRJ";
    const bool is_input = named && !in_sub && same_but_case(m.out_name, kInFile);
    // A name longer than a directory entry takes (NAME_MAX) cannot be created.
    const bool refused = m.too_long || (named && leads_outside(m.out_name));
    const bool creatable = m.found && !refused && dest != "." && dest.size() <= 255 &&
                           !same_but_case(dest, kSubDir) && !is_input;
    const std::string old_bytes = "old\r\n";
    if (dest_exists && creatable && !help)
        spill(dest, old_bytes);

    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const int status = run_extractor(static_cast<int>(args.size()), argv.data());

    const std::vector<std::string> left = others(in_at);
    if (slurp(in_at) != bytes)
        fail("the input was changed");
    if (help) {
        if (status != 1 || !left.empty())
            fail("/H must only print the help text");
        return;
    }
    if (!m.found) {
        if (status != 0 || !left.empty())
            fail("no trigger line: nothing may be written");
        return;
    }
    // The input itself is refused before any question, like any name that
    // cannot be created.
    if (!creatable) {
        if (status != 3 || !left.empty())
            fail("a destination that cannot be created is status 3");
        return;
    }
    if (status != 0)
        fail("a copy must end with status 0");
    if (left.size() != 1 || left[0] != dest)
        fail("the destination is not the one named, or a temporary file was left");
    const std::string want = dest_exists && !yes ? old_bytes : m.copied;
    if (slurp(dest) != want)
        fail("the destination differs from the model");
}

} // namespace
