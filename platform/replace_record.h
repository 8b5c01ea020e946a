// What a replacement (replace.h) records, the same on every system, and the
// steps each system's replace.cpp gives the portable replace.cpp. For these
// units alone.
//
// A replacement is begun either in place (the file itself is opened and
// emptied) or beside (a temporary file is made in the same directory, to be
// renamed over the file). replace_begin, replace_commit and replace_abort
// allocate and release the record; the system's steps below open and close
// everything else it holds.
#ifndef DELVEX_PLATFORM_REPLACE_RECORD_H
#define DELVEX_PLATFORM_REPLACE_RECORD_H

#include "file.h"

struct Replacement {
    Replacement* next;      // in the list of live temporary files
    int fd;                 // what the caller writes to
    bool in_place;
    bool cannot_commit;     // the new file cannot be made what the old one was: the commit fails
    char temp[FILE_PATH_ROOM];   // beside: the temporary file, while it exists
    char target[FILE_PATH_ROOM]; // beside: the file it replaces
};

// ---- Each system's steps ------------------------------------------------------

// Opens r (zeroed, fd -1) for path as replace_begin describes; false, with
// nothing held and nothing left behind, when that cannot be done.
bool replace_system_begin(Replacement* r, const char* path, int avoid_fd);

// Finishes r as replace_commit describes, releasing all it holds. 0 or -1.
int replace_system_commit(Replacement* r);

// Gives r up as replace_abort describes, releasing all it holds.
void replace_system_abort(Replacement* r);

// Removes a temporary file by name. Must be safe in a signal handler.
void replace_system_remove(const char* temp);

// ---- The live temporary files (portable) -----------------------------------
// Any number of them; each system guards the list against its interrupts
// (signals, console control events) around every change.

void replace_link_live(Replacement* r);
void replace_unlink_live(Replacement* r); // r not in the list: nothing happens
bool replace_any_live();

// Removes every live temporary file, for the exit hook and the interrupts.
void replace_remove_live();

#endif
