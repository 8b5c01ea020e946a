// Replacing a file on Windows: the new content is written beside the old
// file and put in its place with ReplaceFile, the call made for it (it keeps
// the old file's attributes and security), or with MoveFileEx when there is
// no old file yet; or the file itself, locked, is written in place. A live
// temporary file is removed at exit and when Ctrl+C, Ctrl+Break or closing
// the console ends the process.
#include "replace_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// ---- Interrupts ---------------------------------------------------------------

// The console's control handler runs on a thread of its own: the list of
// live temporary files changes only under this lock.
SRWLOCK g_guard = SRWLOCK_INIT;
bool g_hooks_set;

BOOL WINAPI on_control(DWORD)
{
    AcquireSRWLockExclusive(&g_guard);
    replace_remove_live();
    ReleaseSRWLockExclusive(&g_guard);
    return FALSE; // the process ends as it would without us
}

void set_hooks()
{
    if (g_hooks_set)
        return;
    g_hooks_set = true;
    std::atexit(replace_remove_live);
    SetConsoleCtrlHandler(on_control, TRUE);
}

// ---- Handles and names --------------------------------------------------------

HANDLE handle_of(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool same_file(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION ia, ib;
    return GetFileInformationByHandle(a, &ia) && GetFileInformationByHandle(b, &ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
}

bool on_disk(HANDLE h)
{
    return GetFileType(h) == FILE_TYPE_DISK;
}

// A descriptor that owns h; on failure h is closed.
int descriptor_for(HANDLE h)
{
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY);
    if (fd < 0)
        CloseHandle(h);
    return fd;
}

// ".<name>.delvex-XXXXXX" in the directory of target.
bool temp_name(const char* target, unsigned serial, char* out, std::size_t room)
{
    const char* base = target;
    for (const char* p = target; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':')
            base = p + 1;
    }
    int n = std::snprintf(out, room, "%.*s.%s.delvex-%06X", static_cast<int>(base - target), target, base,
                          serial & 0xFFFFFF);
    return n > 0 && static_cast<std::size_t>(n) < room;
}

// Creates the temporary file and links it into the live list.
HANDLE create_temp(Replacement* r)
{
    HANDLE h = INVALID_HANDLE_VALUE;
    for (unsigned tries = 0; tries < 100 && h == INVALID_HANDLE_VALUE; ++tries) {
        if (!temp_name(r->target, GetCurrentProcessId() * 7919u + GetTickCount() + tries, r->temp, sizeof r->temp))
            break;
        AcquireSRWLockExclusive(&g_guard);
        h = CreateFileA(r->temp, GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD error = GetLastError();
        if (h != INVALID_HANDLE_VALUE)
            replace_link_live(r);
        ReleaseSRWLockExclusive(&g_guard);
        if (h == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS)
            break;
    }
    return h;
}

void drop_temp(Replacement* r)
{
    AcquireSRWLockExclusive(&g_guard);
    DeleteFileA(r->temp);
    replace_unlink_live(r);
    ReleaseSRWLockExclusive(&g_guard);
}

// The whole file, for as long as it is written: a second writer waits.
// Pipes and devices take no lock and are written without one.
bool lock_whole(HANDLE h)
{
    OVERLAPPED from_start = {};
    return !on_disk(h) || LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &from_start);
}

void unlock_whole(HANDLE h)
{
    OVERLAPPED from_start = {};
    if (on_disk(h))
        UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &from_start);
}

// ---- The two ways -------------------------------------------------------------

// h is the file itself, open for writing: locked, then emptied as the last
// step, everything else being in hand by then.
bool begin_in_place(Replacement* r, HANDLE h)
{
    r->in_place = true;
    if (!lock_whole(h) || (on_disk(h) && !SetEndOfFile(h))) {
        unlock_whole(h); // nothing to give back when the lock failed
        CloseHandle(h);
        return false;
    }
    r->fd = descriptor_for(h);
    return r->fd >= 0;
}

bool begin_beside(Replacement* r)
{
    r->in_place = false;
    set_hooks();
    HANDLE h = create_temp(r);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    r->fd = descriptor_for(h);
    if (r->fd < 0) {
        drop_temp(r);
        return false;
    }
    return true;
}

int commit_in_place(Replacement* r)
{
    HANDLE h = handle_of(r->fd);
    bool written = !on_disk(h) || FlushFileBuffers(h);
    unlock_whole(h);
    written = _close(r->fd) == 0 && written;
    return written ? 0 : -1;
}

int commit_beside(Replacement* r)
{
    bool written = FlushFileBuffers(handle_of(r->fd)) != 0;
    written = _close(r->fd) == 0 && written;
    bool placed = written && (ReplaceFileA(r->target, r->temp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                           nullptr) ||
                              MoveFileExA(r->temp, r->target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    if (!placed) {
        drop_temp(r);
        return -1;
    }
    AcquireSRWLockExclusive(&g_guard);
    replace_unlink_live(r);
    ReleaseSRWLockExclusive(&g_guard);
    return 0;
}

} // namespace

bool replace_system_begin(Replacement* r, const char* path, int avoid_fd)
{
    if (std::strlen(path) >= sizeof r->target)
        return false;
    std::strcpy(r->target, path);
    // What is there now decides: nothing or a file with one link is replaced;
    // a file with more links, a pipe or a device is written in place.
    HANDLE old = CreateFileA(path, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (old == INVALID_HANDLE_VALUE) // a directory, a file we may not write, a missing directory
        return GetLastError() == ERROR_FILE_NOT_FOUND && begin_beside(r);
    HANDLE avoid = avoid_fd >= 0 ? handle_of(avoid_fd) : INVALID_HANDLE_VALUE;
    BY_HANDLE_FILE_INFORMATION info;
    bool disk = on_disk(old);
    bool refused =
        (disk && !GetFileInformationByHandle(old, &info)) || (avoid != INVALID_HANDLE_VALUE && same_file(old, avoid));
    if (!refused && (!disk || info.nNumberOfLinks > 1))
        return begin_in_place(r, old);
    CloseHandle(old);
    return !refused && begin_beside(r);
}

int replace_system_commit(Replacement* r)
{
    return r->in_place ? commit_in_place(r) : commit_beside(r);
}

void replace_system_abort(Replacement* r)
{
    if (r->in_place)
        unlock_whole(handle_of(r->fd));
    _close(r->fd);
    if (!r->in_place)
        drop_temp(r);
}

void replace_system_remove(const char* temp)
{
    DeleteFileA(temp);
}
