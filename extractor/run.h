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
// system opens (longer ones are cut to that).
constexpr int ARG_ROOM = static_cast<int>(FILENAME_ROOM);
// Names hold a whole argument, so a long path is never cut into another
// file's name, and the rules add to it: ".C" to an input name, and a default
// destination name is the input name up to a full stop plus ".PRJ". Room for
// ARG_ROOM - 1 characters, ".PRJ" and NUL.
constexpr int NAME_ROOM = ARG_ROOM + 4;
// A name as shown on a terminal: each byte may become two.
constexpr int SHOWN_ROOM = 2 * NAME_ROOM;

extern Stream* msg_stream;
extern Stream* in_file;
extern Stream* out_file;
extern std::int16_t run_status;
extern char line_buf[LINE_ROOM];
extern char in_name[NAME_ROOM];   // as shown: upper-cased
extern char in_path[NAME_ROOM];   // as typed: the name opened
extern std::uint16_t in_open;
extern char out_name[NAME_ROOM];  // as shown
extern char out_path[NAME_ROOM];  // the name opened
extern std::uint16_t out_open;
extern std::uint16_t opt_help;
extern std::uint16_t opt_yes;

extern const char* const status_msg[6];

// Each step below names the status it may set; a step not marked sets none
// itself. ST_OK is set only by init_run, at the start.

// Run driver and report.
int run_extractor(int argc, char** argv); // the whole run; returns the exit code
void init_run(int argc, char** argv);     // ST_OK; ST_SYNTAX, ST_NOT_FOUND (its steps)
void finish_run();                        // ST_WRITE (through close_output)
void select_msg_stream();
void show_usage();
// Writes out what is held for standard output. 1 when everything written to
// it went out; otherwise reports "DELVEX - Write error: standard output" on
// standard error and returns 0. The status is the caller's to set.
int flush_standard_output();
// name as it may be written to s: unchanged for a file or pipe; for a
// terminal, a copy in room (SHOWN_ROOM bytes) with each control byte
// (0x00-0x1F, 0x7F) in caret notation (ESC as ^[, DEL as ^?).
const char* shown_name(Stream* s, const char* name, char* room);

// Command line.
void parse_args(int argc, char** argv); // ST_SYNTAX
void parse_options(char* work);         // ST_SYNTAX
// The options every Linux tool has. Each acts alone, wherever it stands and
// whatever else is given; the first one on the command line decides.
enum { LONG_NONE, LONG_HELP, LONG_VERSION };
int find_long_option(int argc, char** argv);
// The last component of a name: what follows its last '\' or '/'.
const char* last_component(const char* name);

// Text files.
int file_exists(const char* name);
int output_is_input();                  // 1 when out_path is the open input under any name
void open_input();                      // ST_NOT_FOUND
void close_input();
int read_line(char* buf);               // ST_READ; copies the line into buf
void open_output();                     // ST_CREATE
void close_output();                    // ST_WRITE
// The copy's line forms, read_line_in_place (ST_READ) and write_line
// (ST_WRITE), which take a line in place and write it with its length, are
// in textfile.h.

// Block extraction.
int find_trigger();      // ST_READ (through read_line)
int confirm_overwrite();
void copy_block();       // ST_CREATE, ST_READ, ST_WRITE (its steps)

#endif
