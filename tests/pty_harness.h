// A program on a pseudo-terminal of its own, for every test that needs a
// real terminal: the terminal is the child's standard input and error and
// its controlling terminal. Standard output goes to the terminal too, or to
// a pipe that carries results apart from the console text.
//
// The terminal starts with the default settings except that output
// processing is off, so the test sees the bytes the program wrote. Whatever
// becomes of the test (a failed assertion included), the destructor kills
// the child and closes every descriptor.
#ifndef DELVEX_TESTS_PTY_HARNESS_H
#define DELVEX_TESTS_PTY_HARNESS_H

#include <string>
#include <sys/types.h>
#include <termios.h>
#include <vector>

struct PtyOptions {
    std::string program;
    std::vector<std::string> args;
    std::vector<std::string> env; // NAME=value, added to the environment
    std::string cwd;              // empty: the test's own
    bool output_pipe = false;     // standard output to a pipe (see result_line)
    // The program runs as a job of its own under a session leader, as under
    // a shell, so that SIGTSTP really stops it.
    bool job_control = false;
};

struct PtyRun {
    int master = -1;
    int slave = -1;  // kept open by the test to look at the settings
    int out = -1;    // the read end of the output pipe
    pid_t pid = -1;  // the child we wait for
    pid_t job = -1;  // the process that reads keys (the same unless job_control)
    termios initial; // the settings before the program ran
    std::string screen; // what the program wrote on the terminal, as read so far
    std::string out_buf;

    PtyRun() = default;
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;
    ~PtyRun();

    // Starts the program; a failure to do so is recorded as a fatal test
    // failure (check with ASSERT_NO_FATAL_FAILURE or the next wait).
    void start(const PtyOptions& options);

    // Waits until the terminal is in (or out of) the key-reading mode: no
    // canonical input and no signal keys, so a Ctrl+C typed now is a key.
    bool wait_raw(bool raw, int ms = 5000) const;

    // Waits until the job is stopped (by SIGTSTP or SIGSTOP); false on time-out.
    bool wait_stopped(int ms = 5000) const;

    // Writes bytes as the keyboard would, all in one piece.
    void type(const std::string& bytes) const;

    // The next line from the output pipe, without its LF; "" on time-out.
    std::string result_line(int ms = 5000);

    // Reads the terminal until text has appeared in screen; false on time-out.
    bool wait_for_screen(const std::string& text, int ms = 5000);

    // Reads the terminal until it has been quiet for quiet_ms; returns screen.
    const std::string& read_screen(int quiet_ms = 100);

    // The child's wait status, or -1 when it did not end in time. The
    // terminal is read meanwhile, so a talkative child never blocks.
    int wait_exit(int ms = 5000);

    // Whether the terminal's settings are now those it started with.
    bool settings_restored() const;

    // Closes the terminal's master side: the child sees a hang-up.
    void hang_up();
};

#endif
