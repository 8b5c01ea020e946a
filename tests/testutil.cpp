// The test helpers every system shares; running a child process is the
// system's own (testutil_posix.cpp, testutil_windows.cpp).
#include "testutil.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

// steady_clock is monotonic, so the difference between two calls is elapsed milliseconds for
// deadlines; a single value means nothing on its own.
long long now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string delvex_path()
{
    // DELVEX_BIN is a macro expanded to a string at compile time.
    return DELVEX_BIN;
}

RunResult run_delvex(const std::vector<std::string>& args, const std::string& cwd,
                     const std::string& stdin_bytes, int timeout_seconds)
{
    return run_program(delvex_path(), args, cwd, stdin_bytes, timeout_seconds);
}

TempDir::TempDir()
{
    std::error_code ec;
    // Where the system temporary directory cannot be found, the directory is made under the
    // current working directory instead.
    fs::path base = fs::temp_directory_path(ec);
    if (ec)
        base = ".";
    std::random_device seed;
    std::mt19937_64 gen(seed());
    // Each try draws 32 random bits as eight hex digits: gen() giving 0x1234abcd5678ef90 is masked
    // to 5678ef90, naming delvex-test-5678ef90. create_directory returns false when the name is
    // taken or on error, so a clash draws a new name, and 100 failures throw.
    for (int tries = 0; tries < 100; ++tries) {
        char name[32];
        std::snprintf(name, sizeof name, "delvex-test-%08llx", static_cast<unsigned long long>(gen() & 0xFFFFFFFF));
        fs::path p = base / name;
        if (fs::create_directory(p, ec)) {
            // generic_string uses forward slashes, matching the "/" that file() joins names with.
            path_ = p.generic_string();
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir()
{
    // Tests may drop write permission on a subdirectory; give it back first.
    std::error_code ec;
    // Errors go into ec, since a destructor must not throw. Permission is added to a directory
    // before the iterator descends into it, so an unreadable subdirectory can still be walked and
    // emptied. Symlinked directories are skipped, so modes outside the tree stay as they are.
    for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const
{
    // name may hold subdirectory parts after file() joins it, but those directories must already
    // exist.
    write_path(file(name), bytes);
}

void TempDir::write_path(const std::string& path, const std::string& bytes)
{
    // Binary mode writes the bytes unchanged, with no CR LF translation on Windows; a failed open
    // or write leaves the stream failed, which throws below.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f)
        throw std::runtime_error("cannot write " + path);
}

std::string TempDir::read(const std::string& name) const
{
    return slurp(file(name));
}

std::string TempDir::slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    // A file that cannot be opened gives the stream buffer no characters, so the result is "", as
    // for an empty file.
    ss << f.rdbuf();
    return ss.str();
}

bool TempDir::exists(const std::string& name) const
{
    std::error_code ec;
    // symlink_status does not follow links, so a dangling symlink still counts. An error yields
    // type none, which counts as absent.
    fs::file_type t = fs::symlink_status(file(name), ec).type();
    return t != fs::file_type::not_found && t != fs::file_type::none;
}

std::vector<std::string> TempDir::list(const std::string& dir)
{
    std::vector<std::string> v;
    std::error_code ec;
    // A missing or unreadable directory gives an empty or partial list rather than throwing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        v.push_back(it->path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

bool make_dir(const std::string& path)
{
    std::error_code ec;
    // false also when the directory already exists, so the result does not tell the two apart.
    return fs::create_directory(path, ec);
}

bool make_symlink(const std::string& target, const std::string& link)
{
    std::error_code ec;
    fs::create_symlink(target, link, ec);
    return !ec;
}

bool make_hard_link(const std::string& existing, const std::string& link)
{
    std::error_code ec;
    fs::create_hard_link(existing, link, ec);
    return !ec;
}

std::string runtime_text(const std::string& out)
{
    std::string s;
    // Only a CR directly followed by LF is dropped: "a\r\nb\r" becomes "a\nb\r".
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!(out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n'))
            s += out[i];
    }
    return s;
}

std::string crlf_lines(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

std::string upper(std::string s)
{
    for (char& ch : s) {
        // Only a to z move by 'a' - 'A'; other bytes, including those of UTF-8 multibyte
        // characters, stay as they are.
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - ('a' - 'A'));
    }
    return s;
}

std::string announce(const std::string& in, const std::string& out)
{
    // announce("x.c", "y.c") gives "DELVEX v1.2: x.c ==> y.c\r\n".
    return "DELVEX v1.2: " + in + " ==> " + out + "\r\n";
}
