// The overwrite question answered on a real pseudo-terminal: keys arrive one
// at a time, Ctrl+C and cursor keys do not answer, and the terminal is left
// as it was found.
#include "testutil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

long long now_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

bool same_termios(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct PtySession {
    int master = -1;
    int slave = -1;
    pid_t pid = -1;
    std::string seen; // everything the child wrote to the terminal

    // Reads what the child writes until `text` has been seen or time is up.
    bool wait_for(const std::string& text, int ms = 5000)
    {
        long long deadline = now_ms() + ms;
        while (seen.find(text) == std::string::npos) {
            long long left = deadline - now_ms();
            if (left <= 0)
                return false;
            pollfd p = {master, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0)
                continue;
            char buf[512];
            ssize_t n = read(master, buf, sizeof buf);
            if (n > 0)
                seen.append(buf, static_cast<std::size_t>(n));
            else if (n < 0 && errno != EINTR && errno != EAGAIN)
                return false;
        }
        return true;
    }

    // Waits until the child has the terminal in its key-reading mode, so a
    // Ctrl+C sent now reaches it as a key and not as a signal.
    bool wait_for_raw_mode(int ms = 5000)
    {
        long long deadline = now_ms() + ms;
        for (;;) {
            termios t;
            if (tcgetattr(slave, &t) == 0 && !(t.c_lflag & ISIG))
                return true;
            if (now_ms() > deadline)
                return false;
            usleep(2000);
        }
    }

    void send(const std::string& keys) { ASSERT_EQ(write(master, keys.data(), keys.size()), (ssize_t)keys.size()); }

    int wait_exit(int ms = 5000)
    {
        long long deadline = now_ms() + ms;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (now_ms() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            wait_for("\x01never", 20); // keep draining the terminal
        }
        wait_for("\x01never", 50);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

PtySession start_delvex(const std::string& cwd, const std::vector<std::string>& args)
{
    PtySession s;
    winsize ws = {24, 80, 0, 0};
    if (openpty(&s.master, &s.slave, nullptr, nullptr, &ws) != 0)
        return s;
    std::string prog = delvex_path();
    s.pid = fork();
    if (s.pid == 0) {
        setsid();
        ioctl(s.slave, TIOCSCTTY, 0);
        dup2(s.slave, 0);
        dup2(s.slave, 1);
        dup2(s.slave, 2);
        close(s.master);
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        std::vector<char*> argv = {const_cast<char*>(prog.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(prog.c_str(), argv.data());
        _exit(127);
    }
    return s;
}

TEST(OverwriteOnTerminal, KeysTypedWhileTheQuestionWaits)
{
    TempDir dir;
    dir.write("foo.c", "[ PROJECT FILE: out.prj\n  new\n]\n");
    dir.write("out.prj", "old\r\n");
    PtySession s = start_delvex(dir.path(), {"foo"});
    ASSERT_GT(s.pid, 0);
    termios before;
    ASSERT_EQ(tcgetattr(s.slave, &before), 0);

    ASSERT_TRUE(s.wait_for("Overwrite? [Y/N]: ")) << s.seen;
    // The keys go in one write while the question waits in key-reading
    // mode: the terminal takes them all in that mode, so Ctrl+C reaches the
    // program as a key, not as a signal, and nothing is echoed by the
    // terminal itself. Only the program's answer may follow the question.
    ASSERT_TRUE(s.wait_for_raw_mode());
    s.send("\x03\x1b[Aqy"); // Ctrl+C, Up, a stray letter, then the answer
    EXPECT_EQ(s.wait_exit(), 0) << s.seen;

    EXPECT_NE(s.seen.find("DELVEX v1.2: FOO.C ==> out.prj"), std::string::npos) << s.seen;
    std::size_t ask = s.seen.find("Destination file exists. Overwrite? [Y/N]: ");
    ASSERT_NE(ask, std::string::npos);
    std::string after = s.seen.substr(ask + 43);
    EXPECT_EQ(after.substr(0, 2), "Y\r") << "only the answer is echoed: " << after;
    EXPECT_EQ(dir.read("out.prj"), "new\r\n");

    termios t;
    ASSERT_EQ(tcgetattr(s.slave, &t), 0);
    EXPECT_TRUE(same_termios(before, t)) << "terminal settings restored";
    close(s.master);
    close(s.slave);
}

TEST(OverwriteOnTerminal, NoIsTakenFromTheKeyboard)
{
    TempDir dir;
    dir.write("foo.c", "[ PROJECT FILE: out.prj\n  new\n]\n");
    dir.write("out.prj", "old\r\n");
    PtySession s = start_delvex(dir.path(), {"foo"});
    ASSERT_GT(s.pid, 0);
    ASSERT_TRUE(s.wait_for("Overwrite? [Y/N]: ")) << s.seen;
    ASSERT_TRUE(s.wait_for_raw_mode());
    s.send("n");
    EXPECT_EQ(s.wait_exit(), 0) << s.seen;
    EXPECT_NE(s.seen.find("[Y/N]: N\r"), std::string::npos) << s.seen;
    EXPECT_EQ(dir.read("out.prj"), "old\r\n");
    close(s.master);
    close(s.slave);
}

} // namespace
