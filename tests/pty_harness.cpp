/*
 * Starts a program on a fresh pseudo-terminal pair and watches it from the test. start opens the
 * pair, turns output processing off and forks a child that becomes a session leader with the slave
 * as its controlling terminal; that child either execs the program or, with job_control, forks the
 * program into a foreground process group of its own and sends its pid back through a pipe. The
 * test keeps master, slave and the output pipe's read end; the waits poll against deadlines,
 * appending terminal bytes to screen and pipe bytes to out_buf.
 */
#include "pty_harness.h"

#include "testutil.h"
#include "tty_settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// CI may start us without standard descriptors; a pty must not land on 0-2.
void ensure_std_fds()
{
    // F_GETFD fails only on a closed descriptor, and open takes the lowest free number, so each
    // gap among 0-2 is filled in turn.
    for (int fd = 0; fd < 3; ++fd)
        if (fcntl(fd, F_GETFD) < 0)
            open("/dev/null", O_RDWR);
}

[[noreturn]] void exec_child(int slave, int out_w, const PtyOptions& o)
{
    // The slave and the pipe end lie above 2, so they survive these dup2 calls; with no output
    // pipe out_w is -1 and standard output is the terminal too.
    dup2(slave, 0);
    dup2(out_w >= 0 ? out_w : slave, 1);
    dup2(slave, 2);
    // Drops the master and every other pipe end, so the pipe's read end reaches end of file once
    // the program's standard output closes.
    for (int fd = 3; fd < 256; ++fd)
        close(fd);
    if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0)
        _exit(126);
    for (const std::string& e : o.env)
        putenv(const_cast<char*>(e.c_str()));
    // As a shell starts a foreground job: a test run in the background has
    // SIGINT and SIGQUIT ignored, and the child must not inherit that.
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGTTOU, SIGTTIN})
        signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    // An empty mask: signals blocked in the test process still reach the program.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    alarm(30); // survives exec: a stuck child ends on its own
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(o.program.c_str()));
    for (const std::string& a : o.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execv returns only on failure: 127 then, 126 for a failed chdir or pipe.
    execv(o.program.c_str(), argv.data());
    _exit(127);
}

// In the child: runs the program as a foreground job under this process,
// the session leader, and exits with the job's status.
[[noreturn]] void lead_job(int slave, int out_w, int id_w, const PtyOptions& o)
{
    // The job waits on this pipe until the leader has made it the foreground group; closing go[1]
    // makes its read return 0.
    int go[2];
    if (pipe(go) != 0)
        _exit(126);
    pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        close(go[1]);
        char c;
        while (read(go[0], &c, 1) < 0 && errno == EINTR) {
        }
        exec_child(slave, out_w, o);
    }
    // Both sides call setpgid, so the group exists whichever runs first.
    setpgid(job, job);
    tcsetpgrp(slave, job);
    // start reads this pid into job, the process that reads keys.
    if (write(id_w, &job, sizeof job) != sizeof job)
        _exit(126);
    close(go[1]); // the job is in the foreground: let it run
    alarm(30);
    int st;
    while (waitpid(job, &st, 0) < 0 && errno == EINTR) {
    }
    // A job ended by a signal exits as a shell reports it: SIGINT (2) gives 130.
    _exit(WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
}

// Appends what fd has to offer within wait_ms to sink; false at its end.
bool read_some(int fd, std::string& sink, int wait_ms)
{
    // Time-out, end of file or a read error all give false.
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0)
        return false;
    char buf[512];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0)
        return false;
    sink.append(buf, static_cast<std::size_t>(n));
    return true;
}

} // namespace

PtyRun::~PtyRun()
{
    if (pid > 0) {
        kill(pid, SIGKILL);
        if (job > 0 && job != pid)
            kill(job, SIGKILL);
        // Only pid is this process's child, so only it is reaped.
        waitpid(pid, nullptr, 0);
    }
    for (int fd : {master, slave, out})
        if (fd >= 0)
            close(fd);
}

void PtyRun::start(const PtyOptions& options)
{
    ensure_std_fds();
    // A failed ASSERT returns from start, leaving pid -1, so the destructor kills nothing.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios t;
    ASSERT_EQ(tcgetattr(slave, &t), 0);
    // Without OPOST a written LF is not turned into CR LF, so screen holds the program's exact
    // bytes.
    t.c_oflag &= ~OPOST;
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &t), 0);
    // Taken after the change, so settings_restored compares against the OPOST-off settings.
    ASSERT_EQ(tcgetattr(slave, &initial), 0);
    int outp[2] = {-1, -1}, idp[2];
    if (options.output_pipe) {
        ASSERT_EQ(pipe(outp), 0);
    }
    ASSERT_EQ(pipe(idp), 0);
    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        if (options.job_control)
            lead_job(slave, outp[1], idp[1], options);
        exec_child(slave, outp[1], options);
    }
    if (outp[1] >= 0)
        close(outp[1]);
    close(idp[1]);
    out = outp[0];
    // Without job_control the program is the child itself.
    job = pid;
    if (options.job_control) {
        EXPECT_EQ(read(idp[0], &job, sizeof job), static_cast<ssize_t>(sizeof job));
    }
    close(idp[0]);
}

bool PtyRun::wait_raw(bool raw, int ms) const
{
    for (long long end = now_ms() + ms; now_ms() < end; sleep_ms(2)) {
        termios t;
        if (tcgetattr(slave, &t) == 0 && ((t.c_lflag & (ICANON | ISIG)) == 0) == raw)
            return true;
    }
    return false;
}

bool PtyRun::wait_stopped(int ms) const
{
    for (long long end = now_ms() + ms; now_ms() < end; sleep_ms(5)) {
        // The state is the letter after the name in parentheses: T when stopped.
        std::ifstream f("/proc/" + std::to_string(job) + "/stat");
        std::string s;
        std::getline(f, s);
        // rfind, since the name may itself contain ')'; the state letter follows ") ".
        std::size_t paren = s.rfind(')');
        if (paren != std::string::npos && paren + 2 < s.size() && s[paren + 2] == 'T')
            return true;
    }
    return false;
}

void PtyRun::type(const std::string& bytes) const
{
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

std::string PtyRun::result_line(int ms)
{
    long long end = now_ms() + ms;
    for (;;) {
        // out_buf keeps bytes read past an earlier line, so a line may come from several reads.
        std::size_t nl = out_buf.find('\n');
        if (nl != std::string::npos) {
            std::string line = out_buf.substr(0, nl);
            out_buf.erase(0, nl + 1);
            return line;
        }
        long long left = end - now_ms();
        if (left <= 0 || !read_some(out, out_buf, static_cast<int>(left)))
            return "";
    }
}

bool PtyRun::wait_for_screen(const std::string& text, int ms)
{
    long long end = now_ms() + ms;
    while (screen.find(text) == std::string::npos) {
        long long left = end - now_ms();
        if (left <= 0)
            return false;
        read_some(master, screen, static_cast<int>(left));
    }
    return true;
}

const std::string& PtyRun::read_screen(int quiet_ms)
{
    while (master >= 0 && read_some(master, screen, quiet_ms)) {
    }
    return screen;
}

int PtyRun::wait_exit(int ms)
{
    for (long long end = now_ms() + ms; now_ms() < end;) {
        int st;
        if (waitpid(pid, &st, WNOHANG) == pid) {
            // Cleared so the destructor neither kills nor waits for a reaped pid.
            pid = -1;
            read_screen(20); // what it wrote last
            return st;
        }
        if (master < 0 || !read_some(master, screen, 5))
            sleep_ms(5);
    }
    return -1;
}

bool PtyRun::settings_restored() const
{
    termios now;
    return tcgetattr(slave, &now) == 0 && same_tty_settings(initial, now);
}

void PtyRun::hang_up()
{
    close(master);
    // -1 stops read_screen, wait_exit and the destructor from using the closed descriptor.
    master = -1;
}
