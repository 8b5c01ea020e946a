// keys_probe on a pseudo-terminal of its own, its results on a pipe: what
// the key module's terminal tests share.
#ifndef DELVEX_TESTS_PROBE_ON_PTY_H
#define DELVEX_TESTS_PROBE_ON_PTY_H

#include "pty_harness.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

inline void start_probe(PtyRun& r, const std::vector<std::string>& args,
                        const std::vector<std::string>& env = {}, bool job_control = false)
{
    PtyOptions o;
    o.program = KEYS_PROBE_BIN;
    o.args = args;
    o.env = env;
    o.output_pipe = true;
    o.job_control = job_control;
    r.start(o);
}

inline void expect_exit_0_and_settings_restored(PtyRun& r)
{
    int st = r.wait_exit();
    EXPECT_TRUE(st != -1 && WIFEXITED(st) && WEXITSTATUS(st) == 0) << "status " << st;
    EXPECT_TRUE(r.settings_restored());
}

#endif
