// Whether two terminal settings are the same in every field a program may
// change: the one comparison the terminal tests and the key probe share.
#ifndef DELVEX_TESTS_TTY_SETTINGS_H
#define DELVEX_TESTS_TTY_SETTINGS_H

#include <cstring>
#include <termios.h>

inline bool same_tty_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

#endif
