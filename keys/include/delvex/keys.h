// Console keys: one keystroke as a one-byte key code, and small prompts.
//
// A plain keystroke gives its own byte (Enter 0x0D, Esc 0x1B, Backspace 0x08,
// Ctrl+C 0x03). An extended key (cursor block, function keys, Alt with a
// letter or digit...) gives its code from ext_key_table, 0x80 and up, or 0
// for an extended key without a code.
//
// A C header as well as a C++ one: C99 or later, or C++17.
#ifndef DELVEX_KEYS_H
#define DELVEX_KEYS_H

#include <delvex/version.h>

#include <stdint.h>

// What the shared library exports; everything else in it stays hidden.
// A program linking the static library on Windows defines DELVEX_STATIC (the
// CMake package and pkg-config --static do so).
#ifndef DELVEX_KEYS_API
#if defined(_WIN32) && !defined(DELVEX_STATIC)
#ifdef DELVEX_KEYS_BUILD
#define DELVEX_KEYS_API __declspec(dllexport)
#else
#define DELVEX_KEYS_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define DELVEX_KEYS_API __attribute__((visibility("default")))
#else
#define DELVEX_KEYS_API
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Key codes of the extended keys, indexed by PC scan code.
extern DELVEX_KEYS_API const unsigned char ext_key_table[256];

// Waits for one keystroke and returns its key code; nothing is echoed.
// Once console input has ended, returns 0 at once (see key_input_ended).
DELVEX_KEYS_API unsigned char get_key(void);

// 1 once console input has ended (a closed pipe, an exhausted file, a hung-up
// terminal): a caller waiting for a particular key must stop waiting.
DELVEX_KEYS_API int key_input_ended(void);

// Waits for a key whose code, with a to z taken as upper case, is one of the
// bytes of accept, and returns that code in upper case; nothing is echoed and
// every other key is dropped. Returns on_end once console input has ended (a
// key read just before still counts). Typing x then y: wait_for_key("YN",
// 'N') -> 'Y'.
DELVEX_KEYS_API unsigned char wait_for_key(const char* accept, unsigned char on_end);

// Writes "<prompt>? (Y/N) : " to the console and waits for Y or N (either
// case); echoes the letter and CR LF. 1 for Y, 0 for N, and 0 (echoing N)
// when console input ends.
DELVEX_KEYS_API int16_t ask_yes_no(const char* prompt);

// As ask_yes_no with "(J/N)" and J for yes.
DELVEX_KEYS_API int16_t ask_ja_nee(const char* prompt);

// Writes " CR:" and waits for Enter (0x0D), then writes CR LF. Returns
// also when console input ends.
DELVEX_KEYS_API void wait_enter(void);

// The version this library was built as ("1.2.0"), which can differ from the
// DELVEX_VERSION_STRING a program was compiled with when it runs with another
// shared library. The same major version keeps the interface.
DELVEX_KEYS_API const char* key_version(void);

#ifdef __cplusplus
}
#endif

#endif
