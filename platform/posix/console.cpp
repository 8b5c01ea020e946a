#include "console.h"
#include "console_internal.h"
#include "keydecode.h"
#include "sigchain.h"
#include "terminfo.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

// ============================================================================
// Raw mode on the terminal, and the signal handlers that undo it
// ============================================================================

namespace {

const int kTtyFd = STDIN_FILENO;

// What the signal handlers must see stays at file level, as a handler can
// reach nothing else; written only with the handled signals blocked. The
// rest of the console's state is in g_console below.
termios g_saved;                 // the user's settings, restored on every way out
termios g_raw;                   // the settings while a key is awaited
volatile sig_atomic_t g_raw_on;  // g_raw is in force
volatile sig_atomic_t g_suspended;

void make_raw(const termios& from, termios* to)
{
    *to = from;
    to->c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    to->c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    to->c_cc[VMIN] = 1;
    to->c_cc[VTIME] = 0;
    // Output processing stays on: other writers' LF still returns the cursor.
}

// Every signal that ends the process gives the user's settings back first
// (the clean-up chain runs this from its handler).
void restore_terminal(int)
{
    if (g_raw_on)
        tcsetattr(kTtyFd, TCSANOW, &g_saved);
}

SigchainEntry g_restore_entry = {restore_terminal, nullptr};

void on_tstp(int)
{
    int saved_errno = errno;
    if (g_raw_on)
        tcsetattr(kTtyFd, TCSANOW, &g_saved); // SIGTTOU is blocked: works from the background too
    g_suspended = 1;
    struct sigaction dfl = {}, ours;
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, &ours);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigaddset(&stop, SIGTTOU); // continued in the background, re-taking the terminal stops us again
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    // Continued. What the user set while we were stopped is theirs to keep.
    sigaction(SIGTSTP, &ours, nullptr);
    if (g_raw_on) {
        termios now;
        if (tcgetattr(kTtyFd, &now) == 0) {
            g_saved = now;
            make_raw(now, &g_raw);
        }
        tcsetattr(kTtyFd, TCSANOW, &g_raw);
    }
    g_suspended = 0;
    errno = saved_errno;
}

// After SIGSTOP and a continue, the shell has usually reset the terminal.
void on_cont(int)
{
    int saved_errno = errno;
    if (g_raw_on && !g_suspended)
        tcsetattr(kTtyFd, TCSANOW, &g_raw);
    errno = saved_errno;
}

volatile sig_atomic_t g_continued; // set on SIGCONT while console_suspend stops

void on_continued(int)
{
    g_continued = 1;
}

struct Handled {
    int sig;
    void (*handler)(int);
};

// The stop and continue signals are the console's alone; the ending ones
// go through the clean-up chain.
const Handled kHandled[] = {{SIGTSTP, on_tstp}, {SIGCONT, on_cont}};
const int kHandledCount = sizeof kHandled / sizeof kHandled[0];

// The console's state between calls, apart from what the handlers see.
struct Console {
    bool taken[kHandledCount];                // kHandled[i] is ours while a key is awaited
    struct sigaction before[kHandledCount];   // what it had before
    KeyDecoder decoder;
    bool decoder_ready;
    int out_fd = -2;       // where console_write goes; -2 until first asked
};

Console g_console{};

sigset_t handled_signals()
{
    sigset_t set = sigchain_signals();
    for (const Handled& h : kHandled)
        sigaddset(&set, h.sig);
    return set;
}

// Takes only signals left at their default: one the program ignores stays
// ignored, and one it handles stays its own.
void take_signals()
{
    for (int i = 0; i < kHandledCount; ++i) {
        const Handled& h = kHandled[i];
        struct sigaction cur;
        g_console.taken[i] = false;
        if (sigaction(h.sig, nullptr, &cur) != 0 || (cur.sa_flags & SA_SIGINFO) ||
            cur.sa_handler != SIG_DFL)
            continue;
        struct sigaction ours = {};
        ours.sa_handler = h.handler;
        ours.sa_mask = handled_signals();
        if (h.handler != on_cont)
            sigaddset(&ours.sa_mask, SIGTTOU);
        ours.sa_flags = SA_RESTART;
        g_console.taken[i] = sigaction(h.sig, &ours, &g_console.before[i]) == 0;
    }
}

void give_back_signals()
{
    for (int i = 0; i < kHandledCount; ++i) {
        if (g_console.taken[i])
            sigaction(kHandled[i].sig, &g_console.before[i], nullptr);
        g_console.taken[i] = false;
    }
}

bool enter_raw()
{
    termios now;
    if (tcgetattr(kTtyFd, &now) != 0)
        return false;
    sigset_t block = handled_signals(), old;
    sigprocmask(SIG_BLOCK, &block, &old);
    g_saved = now;
    make_raw(now, &g_raw);
    sigchain_push(&g_restore_entry);
    take_signals();
    g_raw_on = 1;
    tcsetattr(kTtyFd, TCSANOW, &g_raw);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return true;
}

void leave_raw()
{
    sigset_t block = handled_signals(), old;
    sigprocmask(SIG_BLOCK, &block, &old);
    tcsetattr(kTtyFd, TCSANOW, &g_saved);
    g_raw_on = 0;
    give_back_signals();
    sigchain_pop(&g_restore_entry);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// ---- Reading ----------------------------------------------------------------

long long now_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

int tty_next(void*, int timeout_ms)
{
    long long deadline = timeout_ms >= 0 ? now_ms() + timeout_ms : 0;
    for (;;) {
        int wait = -1;
        if (timeout_ms >= 0) {
            long long left = deadline - now_ms();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd p = {kTtyFd, POLLIN, 0};
        int n = poll(&p, 1, wait);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return KEY_SRC_END;
        if (n == 0)
            return KEY_SRC_TIMEOUT;
        unsigned char b;
        ssize_t got = read(kTtyFd, &b, 1);
        if (got == 1)
            return b;
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return KEY_SRC_END; // end of file, hang-up (EIO) or a read error
    }
}

// A byte from a pipe or a file is a keystroke of its own (console_next_key).
int pipe_key(unsigned char key[2])
{
    for (;;) {
        ssize_t got = read(STDIN_FILENO, key, 1);
        if (got == 1)
            return 1;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN) {
            pollfd p = {STDIN_FILENO, POLLIN, 0};
            poll(&p, 1, -1);
            continue;
        }
        return 0;
    }
}

int tty_key(unsigned char key[2])
{
    if (!g_console.decoder_ready) {
        key_decoder_init_from_env(&g_console.decoder);
        key_decoder_use_terminal(&g_console.decoder, terminfo_terminal_keys());
        g_console.decoder_ready = true;
    }
    bool raw = enter_raw();
    KeySource src = {tty_next, nullptr};
    int n = key_decode(&g_console.decoder, &src, key);
    if (raw)
        leave_raw();
    return n;
}

// ---- Writing ----------------------------------------------------------------

int console_fd()
{
    int& fd = g_console.out_fd;
    if (fd == -2) {
        fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            fd = STDERR_FILENO; // no controlling terminal
    }
    return fd;
}

} // namespace

int console_next_key(unsigned char key[2])
{
    return isatty(STDIN_FILENO) ? tty_key(key) : pipe_key(key);
}

int console_is_terminal()
{
    return isatty(STDIN_FILENO) ? 1 : 0;
}

int console_suspend()
{
    struct sigaction cur;
    if (sigaction(SIGTSTP, nullptr, &cur) != 0 || (!(cur.sa_flags & SA_SIGINFO) && cur.sa_handler == SIG_IGN))
        return 0;
    console_write("^Z", 2);
    // A continue is seen by a handler of SIGCONT; without one the stop was
    // dropped, as the system drops it for an orphaned process group.
    struct sigaction note = {}, before;
    note.sa_handler = on_continued;
    sigemptyset(&note.sa_mask);
    g_continued = 0;
    sigaction(SIGCONT, &note, &before);
    raise(SIGTSTP);
    sigaction(SIGCONT, &before, nullptr);
    if (!g_continued)
        console_write("\r\n", 2);
    return 1;
}

void console_write(const char* data, std::size_t n)
{
    int fd = console_fd();
    while (n > 0) {
        ssize_t w = write(fd, data, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
}
