// The extractor's run state and its steps.
//
// A run is one pass: read the command line, open the input, find the trigger
// line, confirm an overwrite, copy the block, close, report. Every step looks
// at run_status first and does nothing once it is non-zero, so the first
// failure decides the exit code (a failed close of the destination aside).
#ifndef DELVEX_EXTRACTOR_RUN_H
#define DELVEX_EXTRACTOR_RUN_H

#include "filename.h"

#include <cstdint>

struct Stream;

enum : std::int16_t {
    ST_OK = 0,
    ST_SYNTAX = 1,
    ST_NOT_FOUND = 2,
    ST_CREATE = 3,
    ST_READ = 4,
    ST_WRITE = 5,
};

// A line holds at most 254 characters and its NUL.
constexpr int LINE_ROOM = 255;
// The command line's working copy: one argument, as long as any path the
// system opens. A longer name is held cut, and open_input then refuses it
// (input_name_fits) rather than open the shorter name.
constexpr int ARG_ROOM = static_cast<int>(FILENAME_ROOM);
// Names hold a whole argument, so a long path is never cut into another
// file's name, and the rules add to it: ".C" to an input name, and a default
// destination name is the input name up to a full stop plus ".PRJ". Room for
// ARG_ROOM - 1 characters, ".PRJ" and NUL.
constexpr int NAME_ROOM = ARG_ROOM + 4;
// A name as shown on a terminal: each byte may become up to six (a stray
// byte 0x9B as <0x9B>).
constexpr int SHOWN_ROOM = 6 * NAME_ROOM;

extern Stream* msg_stream;
extern Stream* in_file;
extern Stream* out_file;
extern std::int16_t run_status;
extern char line_buf[LINE_ROOM];
extern char in_name[NAME_ROOM];   // as shown: upper-cased
extern char in_path[NAME_ROOM];   // as typed: the name opened
extern const char* in_arg;        // the command line's input name, whole
extern std::uint16_t in_open;
extern char out_name[NAME_ROOM];  // as shown
extern char out_path[NAME_ROOM];  // the name opened
extern std::uint16_t out_open;
extern std::uint16_t opt_help;
extern std::uint16_t opt_yes;
extern std::uint16_t opt_absolute; // P: a trigger-line name may lead outside the current directory
extern int opt_long;               // LONG_HELP or LONG_VERSION: the run only answers it
// Why the command line was refused, said before the usage text: the
// SYNTAX_ code and the argument as typed (in argv, which outlives the run).
extern int syntax_reason;
extern const char* syntax_arg;
// The report's text when a failure has a more precise one than its status's
// entry in status_msg (set together with the status); else nullptr.
extern const char* run_report;

extern const char* const status_msg[6];

// Each step below names the status it may set; a step not marked sets none
// itself. ST_OK is set only by init_run, at the start.

// Run driver and report.
int run_extractor(int argc, char** argv); // the whole run; returns the exit code
void init_run(int argc, char** argv);     // ST_OK; ST_SYNTAX, ST_NOT_FOUND (its steps)
void finish_run();                        // ST_WRITE (close_output, or a lost answer)
void select_msg_stream();
void show_usage();
// Writes the answer to opt_long on standard output; finish_run reports it
// lost.
void answer_long_option();
// name as it may be written to s: unchanged for a file or pipe, and for a
// terminal as shown_on_terminal gives it.
const char* shown_name(Stream* s, const char* name, char* room);
// A copy of name in room (SHOWN_ROOM bytes) in which nothing can act on a
// terminal or reorder the text: each C0 control and DEL in caret notation
// (ESC as ^[, DEL as ^?); each C1 control, U+0080-U+009F in UTF-8
// ("\xC2\x9B" as <U+009B>) or a byte 0x80-0x9F outside any valid UTF-8
// sequence ("\x9B" as <0x9B>); and the bidirectional controls U+202A-U+202E
// and U+2066-U+2069 ("\xE2\x80\xAE" as <U+202E>). Everything else, other
// UTF-8 and stray bytes 0xA0-0xFF included, stays as it is. name holds at
// most NAME_ROOM - 1 bytes. Returns room.
const char* shown_on_terminal(const char* name, char* room);
// Writes name, upper-cased, to s as shown_name would show it, in pieces:
// for a command-line name of any length.
void write_whole_name(Stream* s, const char* name);

// Command line. Options are DOS letters after a slash (/Y, /HY, /H/Y) or
// their Linux spellings (-y, --yes, -yP); an argument "--" ends the options.
void parse_args(int argc, char** argv); // ST_SYNTAX
void parse_options(char* work);         // ST_SYNTAX
enum { SYNTAX_NONE, SYNTAX_OPTION, SYNTAX_EXTRA_NAME, SYNTAX_EMPTY_NAME };
extern const char* const syntax_msg[4];
// The options that only answer: --help (also -h and -H) and --version. Each
// acts alone, wherever it stands before "--" and whatever else is given;
// the first one on the command line decides.
enum { LONG_NONE, LONG_HELP, LONG_VERSION };
int find_long_option(int argc, char** argv);
// The last component of a name: what follows its last '\' or '/'.
const char* last_component(const char* name);

// Text files.
int file_exists(const char* name);
int output_is_input();                  // 1 when out_path is the open input under any name
int input_is_standard_input();          // 1 when standard input is the open input's file or pipe
// 1 when in_name holds the whole of the command line's name: one longer than
// any path is never cut into another file's name, but not found.
int input_name_fits();
void open_input();                      // ST_NOT_FOUND
void close_input();
int read_line(char* buf);               // ST_READ; copies the line into buf
void open_output();                     // ST_CREATE
void close_output();                    // ST_WRITE
// The copy's line forms, read_line_in_place (ST_READ) and write_line
// (ST_WRITE), which take a line in place and write it with its length, are
// in textfile.h.

// Block extraction.
int find_trigger();      // ST_READ (through read_line); ST_CREATE for a name it refuses
int confirm_overwrite();
// 1 when a name, taken from the current directory, can lead outside it: it
// begins with '/' or a backslash (UNC names too), or with a drive letter and
// a colon (C:x), or one of its components is ".." (or a longer run of dots
// alone, which some systems have taken for a parent further up), with '/'
// and the backslash both separating components. Found from the text alone,
// before any file is looked at. "..foo", "a..b" and "./x" give 0.
int name_leads_outside(const char* name);
void copy_block();       // ST_CREATE, ST_READ, ST_WRITE (its steps)

#endif
