// Shared test helpers: run the built delvex as a child process, a temporary
// directory with small file helpers, and a clock for deadlines.
#ifndef DELVEX_TESTS_TESTUTIL_H
#define DELVEX_TESTS_TESTUTIL_H

#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

struct RunResult {
    int exit_code = -1;  // -1 when the child did not exit normally
    int term_signal = 0; // the signal that ended it, if one did
    std::string out;     // every byte written to standard output
    std::string err;     // every byte written to standard error
};

// Runs `program` (default: the built delvex) with args in directory cwd.
// Standard input is a pipe that receives stdin_bytes and is then closed; the
// test's own standard input is never inherited. The child starts a new
// session, so it has no controlling terminal. A child still running after
// timeout_seconds is killed (term_signal then tells).
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const std::string& stdin_bytes = "",
                      int timeout_seconds = 20);
RunResult run_delvex(const std::vector<std::string>& args, const std::string& cwd,
                     const std::string& stdin_bytes = "", int timeout_seconds = 20);
// As run_program, but standard input is the file at stdin_path when that is
// not empty (stdin_bytes then go nowhere).
RunResult run_program_reading(const std::string& program, const std::vector<std::string>& args,
                              const std::string& cwd, const std::string& stdin_bytes,
                              const std::string& stdin_path, int timeout_seconds = 20);

// How start_program sets up a child beyond the defaults: standard input from
// /dev/null, standard output and standard error to /dev/null, every signal
// at its default action and unblocked, no core files.
struct ChildSetup {
    long long file_size_limit = -1; // RLIMIT_FSIZE in bytes; -1 leaves it
    bool ignore_sigxfsz = false;
    bool as_nobody = false;         // when root: run as uid and gid 65534
    int umask_bits = -1;            // -1 leaves the umask
    std::string err_path;           // standard error to this file instead
    long cpu_limit_seconds = -1;    // RLIMIT_CPU (soft; the hard limit stays); -1 leaves it
    // A system call that fails for the program with the given errno (a
    // seccomp filter, numbers as <sys/syscall.h> has them); -1: none. Where
    // the system cannot filter, the child ends with status 126 unrun.
    int failing_syscall = -1;
    int failing_errno = 0;
};

// Starts program (default: the built delvex) with args in cwd and returns at
// once; -1 when it could not be started. POSIX only, as is wait_program.
pid_t start_program(const std::string& program, const std::vector<std::string>& args,
                    const std::string& cwd, const ChildSetup& setup = ChildSetup());

// Waits for a started child; one still running after timeout_seconds is
// killed with SIGKILL (term_signal then tells). out and err stay empty.
RunResult wait_program(pid_t pid, int timeout_seconds = 60);

// Path of the built programs under test.
std::string delvex_path();

// A fresh directory under $TMPDIR, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The names in this directory, or in any, "." and ".." aside, in byte order.
    std::vector<std::string> entries() const { return list(path_); }
    static std::vector<std::string> list(const std::string& dir);
    // The bytes of any file, "" when it cannot be read.
    static std::string slurp(const std::string& path);
    // Writes bytes to any path, creating or emptying the file.
    static void write_path(const std::string& path, const std::string& bytes);

private:
    std::string path_;
};

// A monotonic clock in milliseconds, for deadlines; and a pause.
long long now_ms();
void sleep_ms(int ms);

// What the system offers tests that need more than plain files. Each returns
// false where the system cannot do it, so the test can say why it is left
// out.
bool make_dir(const std::string& path);
bool make_symlink(const std::string& target, const std::string& link);
bool make_hard_link(const std::string& existing, const std::string& link);

// Whether file names may hold control bytes (ESC, BEL, DEL): not on Windows.
bool names_take_control_bytes();

// Whether names differing only in case name different files (not on Windows).
bool names_are_case_sensitive();

// Whether a directory without write permission refuses new files to us (not
// on Windows, and not for root).
bool directory_permissions_bind();

// A name to give the program where reading or writing fails for a real
// cause, for as long as the object lives. On POSIX: /dev/full takes no byte,
// and reading /proc/self/mem from its start fails (through a link mem.c in
// the given directory). On Windows: a named pipe whose server takes the
// writer and goes away without reading, or drops the reader with data unread.
// name() is "" where the system offers neither; arg() is the name as the
// program is given it when it runs in that directory (a POSIX name starting
// with '/' would be an option).
class IoFault {
public:
    enum Kind { WRITE, READ };
    IoFault(Kind kind, const TempDir& dir);
    ~IoFault();
    IoFault(const IoFault&) = delete;
    IoFault& operator=(const IoFault&) = delete;
    const std::string& name() const { return name_; }
    const std::string& arg() const { return arg_; }

private:
    std::string name_;
    std::string arg_;
    std::thread server_;
};

// A program's text written through the C runtime, CR LF line ends made LF:
// the runtime writes LF on POSIX and CR LF on Windows.
std::string runtime_text(const std::string& out);

// Whether the POSIX shell and its tools (expand, sh) are there to compare with.
bool have_posix_tools();

// The text upper-cased as the program shows names: only a to z change.
// Written apart from the string library, so it can serve as its oracle.
std::string upper(std::string s);

// The announcement the program writes before it copies, CR LF included.
std::string announce(const std::string& in, const std::string& out);

// Lines of the given texts, each ended with CR LF.
std::string crlf_lines(const std::vector<std::string>& lines);

#endif
