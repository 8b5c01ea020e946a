// The signals whose default action ends a process, SIGKILL and the faults a
// process raises on itself aside: each must let the program clean up (the
// terminal, the temporary file) and still end it by that signal.
#ifndef DELVEX_TESTS_ENDING_SIGNALS_H
#define DELVEX_TESTS_ENDING_SIGNALS_H

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

// A program run under valgrind never receives SIGSTKFLT (valgrind keeps it),
// so the memcheck run leaves that one out.
inline bool under_valgrind()
{
    const char* preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, "vgpreload");
}

inline std::vector<int> ending_signals()
{
    std::vector<int> sigs = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                             SIGPIPE,   SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR};
#ifdef SIGSTKFLT
    if (!under_valgrind())
        sigs.push_back(SIGSTKFLT);
#endif
    sigs.push_back(SIGRTMIN);
    sigs.push_back(SIGRTMIN + 1);
    return sigs;
}

#endif
