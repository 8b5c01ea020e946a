// keys_probe: runs one key-module operation for the terminal tests and prints
// what it returned on standard output, one line per result, so a test can
// tell the results from the console text on the terminal.
//
//   keys_probe [--nohup] keys N      N get_key calls: "%02X" each (plus
//                                    " changed" when the terminal settings
//                                    differ after the call), "end" at end
//   keys_probe [--nohup] yes PROMPT  ask_yes_no: "1" or "0", plus " ended"
//   keys_probe [--nohup] ja PROMPT   ask_ja_nee, likewise
//   keys_probe [--nohup] enter       wait_enter: "enter", plus " ended"
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "delvex/keys.h"

// The settings of the keyboard input that a key read must give back: the
// terminal's on POSIX, the console's mode on Windows.
#ifdef _WIN32
#include <windows.h>
struct Settings {
    DWORD mode;
};
static bool take_settings(Settings* s)
{
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &s->mode) != 0;
}
static bool same_settings(const Settings& a, const Settings& b)
{
    return a.mode == b.mode;
}
#else
#include <unistd.h>
#include "tty_settings.h"
struct Settings {
    termios t;
};
static bool take_settings(Settings* s)
{
    return tcgetattr(STDIN_FILENO, &s->t) == 0;
}
static bool same_settings(const Settings& a, const Settings& b)
{
    return same_tty_settings(a.t, b.t);
}
#endif

namespace {

void result(const char* text, int ended)
{
    std::printf("%s%s\n", text, ended ? " ended" : "");
    std::fflush(stdout);
}

int run_keys(int n)
{
    for (int i = 0; i < n; ++i) {
        Settings before, after;
        bool tty = take_settings(&before);
        unsigned char code = get_key();
        if (key_input_ended()) {
            std::printf("end\n");
            std::fflush(stdout);
            return 0;
        }
        bool changed = tty && (!take_settings(&after) || !same_settings(before, after));
        std::printf("%02X%s\n", code, changed ? " changed" : "");
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    int i = 1;
    if (i < argc && std::strcmp(argv[i], "--nohup") == 0) {
#ifdef SIGHUP
        std::signal(SIGHUP, SIG_IGN); // so a hang-up shows as the end of input
#endif
        ++i;
    }
    if (i >= argc)
        return 2;
    const char* op = argv[i];
    const char* arg = i + 1 < argc ? argv[i + 1] : "";
    if (std::strcmp(op, "keys") == 0)
        return run_keys(std::atoi(arg));
    if (std::strcmp(op, "yes") == 0) {
        int r = ask_yes_no(arg);
        result(r ? "1" : "0", key_input_ended());
    } else if (std::strcmp(op, "ja") == 0) {
        int r = ask_ja_nee(arg);
        result(r ? "1" : "0", key_input_ended());
    } else if (std::strcmp(op, "enter") == 0) {
        wait_enter();
        result("enter", key_input_ended());
    } else {
        return 2;
    }
    return 0;
}
