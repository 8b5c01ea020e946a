// Running a program as a child on POSIX: fork, exec and three pipes, or a
// started child with limits set up (start_program).
#include "testutil.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// The argument vector for execv: the program, the arguments, a null.
std::vector<char*> argv_of(const std::string& program, const std::vector<std::string>& args)
{
    // The pointers point into program and args, so those strings must outlive execv's use of the
    // vector; execv takes char* but does not change the strings.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// A child run as another user keeps none of the test's groups.
int setgroups_none()
{
    // Supplementary groups must be dropped before setgid and setuid, because only a privileged
    // process may call setgroups.
    return setgroups(0, nullptr);
}

// Makes system call nr fail with error for this process and what it runs.
bool fail_syscall(int nr, int error)
{
#if defined(__x86_64__)
    const unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    const unsigned arch = AUDIT_ARCH_AARCH64;
#else
    const unsigned arch = 0;
#endif
    // On other architectures arch stays 0, so no filter is installed and start_program's child
    // exits with 126.
    if (arch == 0)
        return false;
    // The filter lets any call made under another architecture pass. Otherwise it compares the
    // call number, and on a match it returns SECCOMP_RET_ERRNO with the error in the bits
    // SECCOMP_RET_DATA keeps, so error 5 makes the call return -1 with errno 5. Every other call
    // is allowed.
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(nr), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog prog = {static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    // The kernel refuses a filter to an unprivileged process unless no_new_privs is set first. The
    // filter is kept across execv, so it binds the program that follows.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

} // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const std::string& stdin_bytes, int timeout_seconds)
{
    return run_program_reading(program, args, cwd, stdin_bytes, "", timeout_seconds);
}

RunResult run_program_reading(const std::string& program, const std::vector<std::string>& args,
                              const std::string& cwd, const std::string& stdin_bytes,
                              const std::string& stdin_path, int timeout_seconds)
{
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // O_CLOEXEC keeps every pipe end out of the executed program. Descriptors made by dup2 lose
    // the flag, so only 0, 1 and 2 reach it, and the parent sees end of file once the child's
    // copies close.
    if (pipe2(in_pipe, O_CLOEXEC) || pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC))
        throw std::runtime_error("pipe failed");
    // Built before fork, so the child does not allocate between fork and execv.
    std::vector<char*> argv = argv_of(program, args);

    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        setsid();
        int in = stdin_path.empty() ? in_pipe[0] : open(stdin_path.c_str(), O_RDONLY);
        dup2(in, 0);
        // A file opened at descriptor 0 to 2 is not closed, since that number may be the one dup2
        // just filled.
        if (in != in_pipe[0] && in > 2)
            close(in);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // Ignored signals survive execv, and the parent sets SIGPIPE to ignored after its first
        // run, so the child resets it to the default.
        signal(SIGPIPE, SIG_DFL);
        if (chdir(cwd.c_str()) != 0)
            _exit(127);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent closes the child's ends; otherwise its own write ends would keep the output pipes
    // from ever reaching end of file.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    // The child may not read all of its input; a closed pipe must not kill us.
    signal(SIGPIPE, SIG_IGN);

    RunResult r;
    std::size_t sent = 0;
    int in_fd = in_pipe[1];
    // With no input the pipe closes at once, so the child sees end of input immediately. Otherwise
    // writes do not block, so a child that stops reading cannot stall the loop that drains its
    // output.
    if (stdin_bytes.empty()) {
        close(in_fd);
        in_fd = -1;
    } else {
        fcntl(in_fd, F_SETFL, O_NONBLOCK);
    }
    int out_fd = out_pipe[0], err_fd = err_pipe[0];
    long long deadline = now_ms() + timeout_seconds * 1000LL;
    bool killed = false;
    // The loop runs until both output pipes reach end of file; pending input alone does not keep
    // it going.
    while (out_fd >= 0 || err_fd >= 0) {
        pollfd fds[3];
        int n = 0;
        if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
        if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
        if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
        long long left = deadline - now_ms();
        // Past the deadline the child is killed once, and polling goes on in one-second steps
        // until its pipes close.
        if (left <= 0) {
            if (!killed)
                kill(pid, SIGKILL);
            killed = true;
            left = 1000;
        }
        int ready = poll(fds, n, static_cast<int>(left));
        // EINTR just polls again; any other poll error ends the loop with what has been read so
        // far.
        if (ready < 0 && errno != EINTR)
            break;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents)
                continue;
            int fd = fds[i].fd;
            if (fd == in_fd) {
                // Writes may be partial, and sent tracks the progress. A failed write, such as
                // EPIPE after the child exits, closes the input, since SIGPIPE is ignored here.
                ssize_t w = write(in_fd, stdin_bytes.data() + sent, stdin_bytes.size() - sent);
                if (w > 0)
                    sent += static_cast<std::size_t>(w);
                if (w < 0 || sent == stdin_bytes.size()) {
                    close(in_fd);
                    in_fd = -1;
                }
                continue;
            }
            char buf[65536];
            // Hang-up also sets revents, so a closed pipe is read once more to find its end; 0 or
            // an error closes it.
            ssize_t got = read(fd, buf, sizeof buf);
            std::string& sink = fd == out_fd ? r.out : r.err;
            if (got > 0) {
                sink.append(buf, static_cast<std::size_t>(got));
            } else {
                close(fd);
                (fd == out_fd ? out_fd : err_fd) = -1;
            }
        }
    }
    if (in_fd >= 0)
        close(in_fd);
    int status = 0;
    // The child is reaped after its pipes close; a wait broken by a signal is retried.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        r.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        r.term_signal = WTERMSIG(status);
    return r;
}

pid_t start_program(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                    const ChildSetup& setup)
{
    std::vector<char*> argv = argv_of(program, args);
    // The parent gets the pid, or -1 when fork fails; everything below runs only in the child.
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    setsid();
    // Signals that signal() cannot change, such as SIGKILL, stay as they are. Dispositions
    // inherited from the test process, such as its ignored SIGPIPE, do not reach the program.
    for (int sig = 1; sig < NSIG; ++sig)
        signal(sig, SIG_DFL);
    if (setup.ignore_sigxfsz)
        signal(SIGXFSZ, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A zero soft and hard core limit means a program ended by a signal such as SIGXFSZ writes no
    // core file.
    rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (setup.file_size_limit >= 0) {
        // Soft and hard limits are equal: with 1000, a write past byte 1000 raises SIGXFSZ, or
        // fails with EFBIG when that signal is ignored.
        rlimit fsize = {static_cast<rlim_t>(setup.file_size_limit), static_cast<rlim_t>(setup.file_size_limit)};
        if (setrlimit(RLIMIT_FSIZE, &fsize) != 0)
            _exit(126);
    }
    if (setup.umask_bits >= 0)
        umask(static_cast<mode_t>(setup.umask_bits));
    if (setup.cpu_limit_seconds >= 0) {
        rlimit cpu;
        // The hard limit is kept; a soft value above it makes setrlimit fail, and the child exits
        // with 126.
        getrlimit(RLIMIT_CPU, &cpu);
        cpu.rlim_cur = static_cast<rlim_t>(setup.cpu_limit_seconds);
        if (setrlimit(RLIMIT_CPU, &cpu) != 0)
            _exit(126);
    }
    int null_fd = open("/dev/null", O_RDWR);
    // The file is opened after the umask change, so umask_bits apply to it too: umask 077 turns
    // 0644 into 0600.
    int err_fd = setup.err_path.empty() ? null_fd : open(setup.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null_fd < 0 || err_fd < 0)
        _exit(126);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(err_fd, 2);
    // The group is set before the user, because after setuid the process can no longer change its
    // groups. When not running as root, as_nobody does nothing.
    if (setup.as_nobody && geteuid() == 0 && (setgroups_none() != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        _exit(126);
    if (chdir(cwd.c_str()) != 0)
        _exit(126);
    // The filter is installed last, so the setup calls above are not affected by it; only execv
    // and the program meet it.
    if (setup.failing_syscall >= 0 && !fail_syscall(setup.failing_syscall, setup.failing_errno))
        _exit(126);
    execv(program.c_str(), argv.data());
    // 127 sets a failed execv apart from setup failures, which exit with 126.
    _exit(127);
}

RunResult wait_program(pid_t pid, int timeout_seconds)
{
    RunResult r;
    long long deadline = now_ms() + timeout_seconds * 1000LL;
    int status = 0;
    for (;;) {
        // WNOHANG with a 5 ms sleep lets the loop check the deadline instead of blocking.
        pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid)
            break;
        // An error such as ECHILD, for a pid that is no child of ours, returns with exit_code -1
        // and term_signal 0.
        if (got < 0 && errno != EINTR)
            return r;
        if (now_ms() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        sleep_ms(5);
    }
    if (WIFEXITED(status))
        r.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        r.term_signal = WTERMSIG(status);
    return r;
}

bool names_take_control_bytes()
{
    return true;
}

bool have_posix_tools()
{
    return true;
}

bool names_are_case_sensitive()
{
    return true;
}

bool directory_permissions_bind()
{
    // Root is not bound by directory write permission, so only other users are refused.
    return geteuid() != 0;
}

// The first bytes of a process's own memory map are never mapped, so reading
// /proc/self/mem from the start fails, in whichever process opens it.
IoFault::IoFault(Kind kind, const TempDir& dir)
{
    if (kind == WRITE) {
        name_ = arg_ = "/dev/full";
    } else if (symlink("/proc/self/mem", dir.file("mem.c").c_str()) == 0) {
        // The link is resolved by whichever process opens it, so /proc/self is the program's own
        // memory, not the test's.
        name_ = dir.file("mem.c");
        arg_ = "mem.c";
    }
}

// There is nothing to undo here; the link is removed along with the TempDir.
IoFault::~IoFault() = default;
