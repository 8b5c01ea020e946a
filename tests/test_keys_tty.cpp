// The key module on real terminals: a pseudo-terminal the test drives, and
// keycodes inside a tmux session. The probe's results come back through a
// pipe on its standard output, so the terminal carries only console text.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "testutil.h"

namespace {

long long now_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void sleep_ms(int ms)
{
    timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// CI may start us without standard descriptors; a pty must not land on 0-2.
void ensure_std_fds()
{
    for (int fd = 0; fd < 3; ++fd)
        if (fcntl(fd, F_GETFD) < 0)
            open("/dev/null", O_RDWR);
}

// A program on its own pseudo-terminal: the terminal is its standard input
// and error and its controlling terminal; its standard output is a pipe.
struct PtyRun {
    int master = -1;
    int slave = -1;  // kept open by the test to look at the settings
    int out = -1;
    pid_t pid = -1;  // the child we wait for
    pid_t job = -1;  // the process that reads keys (the same unless job_control)
    termios initial; // the settings before the program ran
    std::string out_buf;

    ~PtyRun()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            if (job != pid)
                kill(job, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        for (int fd : {master, slave, out})
            if (fd >= 0)
                close(fd);
    }
};

[[noreturn]] void exec_probe(int slave, int out_w, const std::vector<std::string>& args,
                             const std::vector<std::string>& env)
{
    dup2(slave, 0);
    dup2(out_w, 1);
    dup2(slave, 2);
    for (int fd = 3; fd < 256; ++fd)
        close(fd);
    for (const std::string& e : env)
        putenv(const_cast<char*>(e.c_str()));
    // As a shell starts a foreground job: a test run in the background has
    // SIGINT and SIGQUIT ignored, and the probe must not inherit that.
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGTTOU, SIGTTIN})
        signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    alarm(30); // survives exec: a stuck child ends on its own
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(KEYS_PROBE_BIN));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KEYS_PROBE_BIN, argv.data());
    _exit(127);
}

// Starts the probe on a new pty whose settings are the defaults except that
// output processing is off, so the test sees the bytes the program wrote.
// job_control: the probe runs as a job of its own under a session leader,
// as under a shell, so that SIGTSTP really stops it.
void start(PtyRun& r, const std::vector<std::string>& args, const std::vector<std::string>& env = {},
           bool job_control = false)
{
    ensure_std_fds();
    ASSERT_EQ(openpty(&r.master, &r.slave, nullptr, nullptr, nullptr), 0);
    termios t;
    ASSERT_EQ(tcgetattr(r.slave, &t), 0);
    t.c_oflag &= ~OPOST;
    ASSERT_EQ(tcsetattr(r.slave, TCSANOW, &t), 0);
    ASSERT_EQ(tcgetattr(r.slave, &r.initial), 0);
    int outp[2], idp[2];
    ASSERT_EQ(pipe(outp), 0);
    ASSERT_EQ(pipe(idp), 0);
    r.pid = fork();
    ASSERT_GE(r.pid, 0);
    if (r.pid == 0) {
        setsid();
        ioctl(r.slave, TIOCSCTTY, 0);
        if (!job_control)
            exec_probe(r.slave, outp[1], args, env);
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
            exec_probe(r.slave, outp[1], args, env);
        }
        setpgid(job, job);
        tcsetpgrp(r.slave, job);
        if (write(idp[1], &job, sizeof job) != sizeof job)
            _exit(126);
        close(go[1]); // the job is in the foreground: let it run
        alarm(30);
        int st;
        while (waitpid(job, &st, 0) < 0 && errno == EINTR) {
        }
        _exit(WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
    }
    close(outp[1]);
    close(idp[1]);
    r.out = outp[0];
    r.job = r.pid;
    if (job_control) {
        ASSERT_EQ(read(idp[0], &r.job, sizeof r.job), static_cast<ssize_t>(sizeof r.job));
    }
    close(idp[0]);
}

// Waits until the terminal is in (or out of) the key-reading mode.
bool wait_raw(const PtyRun& r, bool raw, int ms = 5000)
{
    for (long long end = now_ms() + ms; now_ms() < end; sleep_ms(2)) {
        termios t;
        if (tcgetattr(r.slave, &t) == 0 && ((t.c_lflag & ICANON) == 0) == raw)
            return true;
    }
    return false;
}

// The next line of the probe's results, without its LF; "" on time-out.
std::string result_line(PtyRun& r, int ms = 5000)
{
    long long end = now_ms() + ms;
    for (;;) {
        std::size_t nl = r.out_buf.find('\n');
        if (nl != std::string::npos) {
            std::string line = r.out_buf.substr(0, nl);
            r.out_buf.erase(0, nl + 1);
            return line;
        }
        long long left = end - now_ms();
        pollfd p = {r.out, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
            return "";
        char buf[256];
        ssize_t n = read(r.out, buf, sizeof buf);
        if (n <= 0)
            return "";
        r.out_buf.append(buf, static_cast<std::size_t>(n));
    }
}

// Everything the program wrote on the terminal so far.
std::string screen_bytes(const PtyRun& r, int quiet_ms = 100)
{
    std::string s;
    for (;;) {
        pollfd p = {r.master, POLLIN, 0};
        if (poll(&p, 1, quiet_ms) <= 0)
            return s;
        char buf[256];
        ssize_t n = read(r.master, buf, sizeof buf);
        if (n <= 0)
            return s;
        s.append(buf, static_cast<std::size_t>(n));
    }
}

void type(const PtyRun& r, const std::string& bytes)
{
    ASSERT_EQ(write(r.master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// The child's wait status, or -1 when it had to be killed.
int wait_exit(PtyRun& r, int ms = 5000)
{
    for (long long end = now_ms() + ms; now_ms() < end; sleep_ms(5)) {
        int st;
        if (waitpid(r.pid, &st, WNOHANG) == r.pid) {
            r.pid = -1;
            return st;
        }
    }
    return -1;
}

char process_state(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s;
    std::getline(f, s);
    std::size_t paren = s.rfind(')');
    return paren == std::string::npos || paren + 2 >= s.size() ? '?' : s[paren + 2];
}

void expect_exit_0_and_settings_restored(PtyRun& r)
{
    int st = wait_exit(r);
    EXPECT_TRUE(st != -1 && WIFEXITED(st) && WEXITSTATUS(st) == 0) << "status " << st;
    termios after;
    ASSERT_EQ(tcgetattr(r.slave, &after), 0);
    EXPECT_TRUE(same_settings(r.initial, after));
}

// Keys typed while get_key waits, and the codes they give. Each is typed
// at once, as a terminal writes a key's sequence in one piece.
TEST(KeysOnPty, ReadsRawKeysAndRestoresTheTerminal)
{
    struct Case {
        const char* what;
        std::string typed;
        std::vector<std::string> want;
    } cases[] = {
        {"Ctrl+C is a key, not a signal", "\x03", {"03"}},
        {"Ctrl+Z and Ctrl+\\ are keys", "\x1a\x1c", {"1A", "1C"}},
        {"Ctrl+S and Ctrl+Q pass (no flow control)", "\x13\x11", {"13", "11"}},
        {"Enter arrives as CR", "\r", {"0D"}},
        {"Ctrl+J stays LF", "\n", {"0A"}},
        {"Backspace as DEL", "\x7f", {"08"}},
        {"Ctrl+V passes", "\x16", {"16"}},
        {"Up", "\x1b[A", {"88"}},
        {"Ctrl+Up", "\x1b[1;5A", {"9F"}},
        {"F5", "\x1b[15~", {"F5"}},
        {"Alt+a", "\x1b" "a", {"C1"}},
        {"Linux F1", "\x1b[[A", {"F1"}},
        {"F11 has no code", "\x1b[23~", {"00"}},
        {"unknown sequence, then a key", "\x1b[99~x", {"00", "78"}},
        {"rxvt Alt+Up", "\x1b\x1b[A", {"EE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyRun r;
        start(r, {"keys", std::to_string(c.want.size())});
        ASSERT_TRUE(wait_raw(r, true));
        termios t;
        ASSERT_EQ(tcgetattr(r.slave, &t), 0);
        EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
        EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | IXON | ISTRIP), 0u);
        type(r, c.typed);
        for (const std::string& w : c.want)
            EXPECT_EQ(result_line(r), w) << "settings must be the same after each get_key";
        EXPECT_EQ(screen_bytes(r, 20), "") << "nothing is echoed";
        expect_exit_0_and_settings_restored(r);
    }
}

TEST(KeysOnPty, LoneEscIsToldFromASequenceByTime)
{
    {
        SCOPED_TRACE("Esc alone, then '[' and 'A' after it was taken");
        PtyRun r;
        start(r, {"keys", "3"});
        ASSERT_TRUE(wait_raw(r, true));
        type(r, "\x1b");
        EXPECT_EQ(result_line(r), "1B");
        ASSERT_TRUE(wait_raw(r, true));
        type(r, "[A");
        EXPECT_EQ(result_line(r), "5B");
        EXPECT_EQ(result_line(r), "41");
        expect_exit_0_and_settings_restored(r);
    }
    {
        SCOPED_TRACE("ESCDELAY=3000 waits for a slow sequence");
        PtyRun r;
        start(r, {"keys", "1"}, {"ESCDELAY=3000"});
        ASSERT_TRUE(wait_raw(r, true));
        type(r, "\x1b");
        sleep_ms(300);
        type(r, "[B");
        EXPECT_EQ(result_line(r), "82");
        expect_exit_0_and_settings_restored(r);
    }
}

TEST(KeysOnPty, PromptsWriteTheirTextToTheTerminalAndIgnoreOtherKeys)
{
    struct Case {
        std::vector<std::string> args;
        std::string typed;
        std::string want_screen;
        std::string want_result;
    } cases[] = {
        {{"yes", "Overwrite"}, "y", "Overwrite? (Y/N) : Y\r\n", "1"},
        {{"yes", "Overwrite"}, "N", "Overwrite? (Y/N) : N\r\n", "0"},
        {{"yes", ""}, "Y", "? (Y/N) : Y\r\n", "1"},
        // Alt+Y, Alt+N, Esc, Ctrl+C, Up and j answer nothing.
        {{"yes", "Q"}, "\x1by\x1bn\x03\x1b[Ajn", "Q? (Y/N) : N\r\n", "0"},
        {{"ja", "Weiter"}, "yYj", "Weiter? (J/N) : J\r\n", "1"},
        {{"ja", "Weiter"}, "n", "Weiter? (J/N) : N\r\n", "0"},
        // Esc and Enter typed in one burst would be Alt+Enter, so Esc is left out.
        {{"enter"}, "a\n\x1b[B\x03\r", " CR:\r\n", "enter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " typed " + c.typed);
        PtyRun r;
        start(r, c.args);
        ASSERT_TRUE(wait_raw(r, true));
        type(r, c.typed);
        EXPECT_EQ(result_line(r), c.want_result);
        EXPECT_EQ(screen_bytes(r), c.want_screen);
        expect_exit_0_and_settings_restored(r);
    }
}

TEST(KeysOnPty, HungUpTerminalEndsInput)
{
    PtyRun r;
    start(r, {"--nohup", "yes", "Q"});
    ASSERT_TRUE(wait_raw(r, true));
    close(r.master);
    r.master = -1;
    EXPECT_EQ(result_line(r), "0 ended");
    int st = wait_exit(r);
    EXPECT_TRUE(st != -1 && WIFEXITED(st) && WEXITSTATUS(st) == 0);
}

// Signals from elsewhere while a key is awaited: the terminal gets its
// settings back and the process still dies of the signal.
TEST(KeysOnPty, TerminatingSignalRestoresTheTerminal)
{
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        PtyRun r;
        start(r, {"keys", "1"});
        ASSERT_TRUE(wait_raw(r, true));
        kill(r.pid, sig);
        int st = wait_exit(r);
        ASSERT_NE(st, -1);
        EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << "status " << st;
        termios after;
        ASSERT_EQ(tcgetattr(r.slave, &after), 0);
        EXPECT_TRUE(same_settings(r.initial, after));
    }
}

TEST(KeysOnPty, StopAndContinueHandTheTerminalBackAndTakeItAgain)
{
    {
        SCOPED_TRACE("SIGTSTP");
        PtyRun r;
        start(r, {"keys", "1"}, {}, true);
        ASSERT_TRUE(wait_raw(r, true));
        kill(r.job, SIGTSTP);
        EXPECT_TRUE(wait_raw(r, false)) << "settings not handed back on stop";
        for (long long end = now_ms() + 5000; process_state(r.job) != 'T' && now_ms() < end;)
            sleep_ms(5);
        EXPECT_EQ(process_state(r.job), 'T');
        termios t;
        ASSERT_EQ(tcgetattr(r.slave, &t), 0);
        EXPECT_TRUE(same_settings(r.initial, t));
        kill(r.job, SIGCONT);
        ASSERT_TRUE(wait_raw(r, true)) << "settings not taken again on continue";
        type(r, "\x03");
        EXPECT_EQ(result_line(r), "03");
        expect_exit_0_and_settings_restored(r);
    }
    {
        SCOPED_TRACE("SIGSTOP, the shell resets the terminal, SIGCONT");
        PtyRun r;
        start(r, {"keys", "1"}, {}, true);
        ASSERT_TRUE(wait_raw(r, true));
        kill(r.job, SIGSTOP);
        for (long long end = now_ms() + 5000; process_state(r.job) != 'T' && now_ms() < end;)
            sleep_ms(5);
        ASSERT_EQ(tcsetattr(r.slave, TCSANOW, &r.initial), 0);
        kill(r.job, SIGCONT);
        ASSERT_TRUE(wait_raw(r, true)) << "settings not taken again on continue";
        type(r, "\r");
        EXPECT_EQ(result_line(r), "0D");
        expect_exit_0_and_settings_restored(r);
    }
}

// keycodes in tmux: tmux turns its key names into what its panes get, so
// this checks the decoder against a real terminal's sequences.
std::string tmux(const std::string& socket, std::vector<std::string> args, RunResult* res = nullptr)
{
    std::vector<std::string> full = {"-u", "TMUX", "TERM=xterm-256color", "tmux", "-L", socket,
                                     "-f", "/dev/null"};
    full.insert(full.end(), args.begin(), args.end());
    RunResult r = run_program("/usr/bin/env", full, "/", "", 10);
    if (res)
        *res = r;
    return r.out;
}

TEST(KeycodesInTmux, ShowsTheCodesOfTmuxKeys)
{
    if (access("/usr/bin/tmux", X_OK) != 0)
        GTEST_SKIP() << "tmux is not installed";
    const std::string socket = "delvex-keys-" + std::to_string(getpid());
    struct Key {
        const char* name;
        const char* want;
    } keys[] = {
        {"C-Up", "9F  Ctrl+Up"}, {"F5", "F5  F5"}, {"M-a", "C1  Alt+A"}, {"S-F3", "A3  Shift+F3"},
        {"Up", "88  Up"}, {"Home", "87  Home"}, {"End", "81  End"}, {"NPage", "83  PgDn"},
        {"DC", "FF  Del"}, {"IC", "80  Ins"}, {"F1", "F1  F1"}, {"F10", "FA  F10"},
        {"C-F2", "92  Ctrl+F2"}, {"M-F4", "E4  Alt+F4"}, {"M-Left", "DF  Alt+Left"},
        {"C-PPage", "9D  Ctrl+PgUp"}, {"M-1", "B1  Alt+1"}, {"BTab", "8A  Shift+Tab"},
        {"C-c", "03  Ctrl+C"}, {"Enter", "0D  Enter"}, {"BSpace", "08  Backspace"},
        {"F12", "00  (extended key without a code)"},
    };
    RunResult started;
    tmux(socket, {"new-session", "-d", "-x", "80", "-y", "40",
                  "env ESCDELAY=1000 " + std::string(KEYCODES_BIN)}, &started);
    ASSERT_EQ(started.exit_code, 0) << started.err;
    auto capture = [&] { return tmux(socket, {"capture-pane", "-p", "-S", "-100"}); };
    auto wait_for = [&](const std::string& text) {
        for (long long end = now_ms() + 10000; now_ms() < end; sleep_ms(50))
            if (capture().find(text) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(wait_for("q ends."));
    std::string expected_screen;
    for (const Key& k : keys) {
        SCOPED_TRACE(k.name);
        tmux(socket, {"send-keys", "-t", "0", k.name});
        // One key at a time: each must be shown before the next is sent.
        EXPECT_TRUE(wait_for(std::string(k.want) + "\n")) << capture();
    }
    tmux(socket, {"send-keys", "-t", "0", "q"});
    tmux(socket, {"kill-server"});
}

} // namespace
