// One chain of clean-ups for the signals that end a process, shared by
// every unit that leaves something behind when it is killed (the console's
// raw mode, the replacement's temporary files).
//
// While at least one entry is pushed, each ending signal that was at its
// default action is caught: every pushed clean-up runs, most recent first,
// then the signal's default action is put back and the signal raised again,
// so the process still ends by it. A signal the program ignores stays
// ignored (a run under nohup goes on), and one it handles itself stays its
// own. The units never see one another: each pushes its entry and pops it,
// in any order.
//
// The ending signals are those whose default action ends the process,
// except SIGKILL, which cannot be caught, and the faults a process raises
// on itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT),
// after which nothing it holds can be trusted: SIGHUP, SIGINT, SIGQUIT,
// SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU,
// SIGXFSZ, SIGIO (SIGPOLL), SIGPWR and SIGSTKFLT where the system has them,
// and the real-time signals.
#ifndef DELVEX_PLATFORM_POSIX_SIGCHAIN_H
#define DELVEX_PLATFORM_POSIX_SIGCHAIN_H

#include <csignal>

// A clean-up, run inside a signal handler with every ending signal and the
// stop signals blocked: it may only make async-signal-safe calls. sig is
// the signal that ends the process.
typedef void (*SigchainCleanup)(int sig);

// One link of the chain, owned by the unit that pushes it (usually a static
// object): the chain allocates nothing and holds any number of entries.
struct SigchainEntry {
    SigchainCleanup cleanup;
    SigchainEntry* volatile next;
};

// Adds entry (not already pushed) at the head of the chain.
void sigchain_push(SigchainEntry* entry);

// Takes entry out of the chain; an entry not in it is left alone. The last
// pop gives every signal back the action it had before the first push.
void sigchain_pop(SigchainEntry* entry);

// The ending signals, for a unit that must change what a clean-up looks at
// without a signal finding it half done: block them, change, set the old
// mask back.
sigset_t sigchain_signals();

// 1 when sig would end the process now: its action is the default, or the
// chain's own catch, which ends the process after the clean-ups. 0 when it
// is ignored or handled by the program.
int sigchain_ends_process(int sig);

#endif
