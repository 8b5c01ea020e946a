/*
 * Keeps a chain of clean-ups, most recent first, and while the chain holds any entry it catches
 * each ending signal that was at its default action. Push and pop change the chain with the ending
 * signals blocked. The first push installs the handler and the last pop gives back each saved
 * action. The handler runs every clean-up, puts the saved action back and raises the signal again,
 * so the process still ends by it.
 */
#include "sigchain.h"

#include <cerrno>

namespace {

// Read by the handler: changed only with the ending signals blocked.
SigchainEntry* volatile g_head;
// Nonzero for each signal number whose action this unit replaced; only those are restored later.
volatile sig_atomic_t g_caught[NSIG];
struct sigaction g_before[NSIG];

sigset_t ending_signals()
{
    static const int kNamed[] = {
        SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
#ifdef SIGIO
        SIGIO,
#endif
#ifdef SIGPOLL
        SIGPOLL,
#endif
#ifdef SIGPWR
        SIGPWR,
#endif
#ifdef SIGSTKFLT
        SIGSTKFLT,
#endif
#ifdef SIGLOST
        SIGLOST,
#endif
    };
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kNamed)
        sigaddset(&set, sig);
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        sigaddset(&set, sig);
#endif
    return set;
}

void on_ending(int sig)
{
    for (SigchainEntry* e = g_head; e; e = e->next)
        e->cleanup(sig);
    // The saved action is the default one, since only signals at default are caught. The signal is
    // blocked while its handler runs, so unblocking it lets raise deliver it at once and end the
    // process.
    sigaction(sig, &g_before[sig], nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
}

bool at_default(const struct sigaction& act)
{
    // A handler set with SA_SIGINFO counts as the program's own, whatever sa_handler happens to
    // read.
    return !(act.sa_flags & SA_SIGINFO) && act.sa_handler == SIG_DFL;
}

void catch_ending_signals()
{
    const sigset_t ending = ending_signals();
    struct sigaction ours = {};
    ours.sa_handler = on_ending;
    // A clean-up is neither interrupted by another ending signal nor
    // stopped halfway (and may set the terminal from the background).
    ours.sa_mask = ending;
    sigaddset(&ours.sa_mask, SIGTSTP);
    sigaddset(&ours.sa_mask, SIGTTIN);
    sigaddset(&ours.sa_mask, SIGTTOU);
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction cur;
        g_caught[sig] = sigismember(&ending, sig) == 1 && sigaction(sig, nullptr, &cur) == 0 && at_default(cur) &&
                        sigaction(sig, &ours, &g_before[sig]) == 0;
    }
}

void release_ending_signals()
{
    for (int sig = 1; sig < NSIG; ++sig) {
        if (g_caught[sig])
            sigaction(sig, &g_before[sig], nullptr);
        g_caught[sig] = 0;
    }
}

} // namespace

sigset_t sigchain_signals()
{
    return ending_signals();
}

void sigchain_push(SigchainEntry* entry)
{
    int saved_errno = errno;
    sigset_t block = ending_signals(), old;
    sigprocmask(SIG_BLOCK, &block, &old);
    if (!g_head)
        catch_ending_signals();
    entry->next = g_head;
    g_head = entry;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    errno = saved_errno;
}

void sigchain_pop(SigchainEntry* entry)
{
    int saved_errno = errno;
    sigset_t block = ending_signals(), old;
    sigprocmask(SIG_BLOCK, &block, &old);
    SigchainEntry* volatile* p = &g_head;
    while (*p && *p != entry)
        p = &(*p)->next;
    if (*p) {
        *p = entry->next;
        // Only emptying the chain restores the signals; popping an entry that is not in it changes
        // nothing.
        if (!g_head)
            release_ending_signals();
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    errno = saved_errno;
}

int sigchain_ends_process(int sig)
{
    struct sigaction cur;
    if (sigaction(sig, nullptr, &cur) != 0)
        return 0;
    return at_default(cur) || (!(cur.sa_flags & SA_SIGINFO) && cur.sa_handler == on_ending) ? 1 : 0;
}
