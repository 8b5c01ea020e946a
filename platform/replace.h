// Writing a file so that no failure damages what it held before.
//
// A regular file with one link, or a name that does not exist yet, is
// written as a new file beside it in the same directory, named
// ".<name>.delvex-XXXXXX", and takes the old file's place by one rename in
// replace_commit, only after every byte is written, synced and closed. Until
// then the old file is exactly as it was. The temporary file is removed by
// replace_abort, at exit, and when a signal ends the process (on POSIX every
// signal whose default action ends it, SIGKILL and the faults aside; on
// Windows Ctrl+C, Ctrl+Break and closing the console); only SIGKILL or a
// power loss can leave one. Two processes replacing the same file at once
// each leave a whole file: the last rename wins.
//
// What a user of the old file relied on is kept: its permission bits, and
// its owner and group where the process may set them; bits that cannot be
// given to the new file (where the file system holds them) fail the commit,
// and the old file stays. A symbolic link is written through: the link stays
// and its target is replaced. Links are followed by the system, so a name
// that leads to a descriptor (/dev/stdout, /proc/self/fd/N) reaches the open
// file itself. A file with more than one hard link (a rename would split the
// links), a file no longer in any directory, and anything that is not a
// regular file (a device, a FIFO, a pipe, a terminal) are written in place:
// locked against other writers for the whole write (POSIX: an
// open-file-description lock, or flock; Windows: LockFileEx), emptied as the
// last step of replace_begin, written, and synced before they are closed.
// While a file is written in place, a file-size limit or a reader gone is a
// failed write, never the end of the process by SIGXFSZ or SIGPIPE.
//
// The interface is portable (replace.cpp); each platform layer implements
// the steps with its own calls (replace_record.h).
#ifndef DELVEX_PLATFORM_REPLACE_H
#define DELVEX_PLATFORM_REPLACE_H

struct Replacement;

// Starts writing path (a name as the system spells it). *fd receives the
// descriptor to write to, positioned at 0. Returns nullptr, with nothing
// changed and no file left behind, when path cannot be written: it is a
// directory, its directory does not exist or takes no new file, an existing
// file may not be written by this process, memory is short, or path names
// the same file as the descriptor avoid_fd (-1: no such check).
Replacement* replace_begin(const char* path, int avoid_fd, int* fd);

// 1 when the file is written in place (see above), else 0.
int replace_in_place(const Replacement* r);

// Finishes: syncs, closes and renames the new file over the old one (a file
// written in place is synced and closed, which releases its lock). 0 on
// success; -1 when a step failed, and then the old file is as it was and the
// new one is gone (a file written in place keeps what was written). r is
// freed either way.
int replace_commit(Replacement* r);

// Gives up: closes the descriptor and removes the new file, so the old one
// stays as it was (a file written in place keeps what was written). r is
// freed.
void replace_abort(Replacement* r);

#endif
