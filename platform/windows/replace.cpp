// Replacing a file on Windows: the new content is written beside the old
// file and put in its place with ReplaceFile, the call made for it (it keeps
// the old file's attributes and security), or with MoveFileEx when there is
// no old file yet. A live temporary file is removed at exit and when Ctrl+C,
// Ctrl+Break or closing the console ends the process.
#include "replace.h"

#include "heap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

struct Replacement {
    int fd;
    bool in_place;
    char target[MAX_PATH];
    char temp[MAX_PATH];
};

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The one temporary file that may be live; the tool replaces one file at a
// time. Read by the exit hook and the control handler (another thread).
char g_live_temp[MAX_PATH];
volatile LONG g_live;
bool g_hooks_set;

void remove_live_temp()
{
    if (InterlockedExchange(&g_live, 0))
        DeleteFileA(g_live_temp);
}

BOOL WINAPI on_control(DWORD)
{
    remove_live_temp();
    return FALSE; // the process ends as it would without us
}

void set_hooks()
{
    if (g_hooks_set)
        return;
    g_hooks_set = true;
    std::atexit(remove_live_temp);
    SetConsoleCtrlHandler(on_control, TRUE);
}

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

int descriptor_for(HANDLE h)
{
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY);
    if (fd < 0)
        CloseHandle(h);
    return fd;
}

// ".<name>.delvex-XXXXXX" in the directory of target.
bool temp_name(const char* target, unsigned serial, char* out)
{
    const char* base = target;
    for (const char* p = target; *p; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':')
            base = p + 1;
    }
    int n = std::snprintf(out, MAX_PATH, "%.*s.%s.delvex-%06X", static_cast<int>(base - target), target, base,
                          serial & 0xFFFFFF);
    return n > 0 && n < MAX_PATH;
}

} // namespace

Replacement* replace_begin(const char* path, int avoid_fd, int* fd)
{
    Replacement* r = static_cast<Replacement*>(heap_alloc(sizeof(Replacement)));
    if (!r)
        return nullptr;
    *r = Replacement{};
    if (std::strlen(path) >= sizeof r->target) {
        heap_release(r);
        return nullptr;
    }
    std::strcpy(r->target, path);
    HANDLE avoid = avoid_fd >= 0 ? handle_of(avoid_fd) : INVALID_HANDLE_VALUE;

    // What is there now decides: nothing or a file with one link is replaced;
    // a file with more links or a device is written in place.
    HANDLE old = CreateFileA(path, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (old == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) {
        heap_release(r); // a directory, a file we may not write, a missing directory
        return nullptr;
    }
    if (old != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info;
        bool disk = GetFileType(old) == FILE_TYPE_DISK;
        bool known = !disk || GetFileInformationByHandle(old, &info);
        if (!known || (avoid != INVALID_HANDLE_VALUE && same_file(old, avoid))) {
            CloseHandle(old);
            heap_release(r);
            return nullptr;
        }
        if (!disk || info.nNumberOfLinks > 1) {
            if (disk && !SetEndOfFile(old)) {
                CloseHandle(old);
                heap_release(r);
                return nullptr;
            }
            r->in_place = true;
            r->fd = descriptor_for(old);
            if (r->fd < 0) {
                heap_release(r);
                return nullptr;
            }
            *fd = r->fd;
            return r;
        }
        CloseHandle(old);
    }

    set_hooks();
    HANDLE h = INVALID_HANDLE_VALUE;
    for (unsigned tries = 0; tries < 100 && h == INVALID_HANDLE_VALUE; ++tries) {
        if (!temp_name(path, GetCurrentProcessId() * 7919u + GetTickCount() + tries, r->temp))
            break;
        h = CreateFileA(r->temp, GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (h == INVALID_HANDLE_VALUE) {
        heap_release(r);
        return nullptr;
    }
    std::strcpy(g_live_temp, r->temp);
    InterlockedExchange(&g_live, 1);
    r->fd = descriptor_for(h);
    if (r->fd < 0) {
        remove_live_temp();
        heap_release(r);
        return nullptr;
    }
    *fd = r->fd;
    return r;
}

int replace_in_place(const Replacement* r)
{
    return r->in_place ? 1 : 0;
}

int replace_commit(Replacement* r)
{
    int rc = 0;
    if (r->in_place) {
        rc = _close(r->fd) == 0 ? 0 : -1;
    } else {
        bool written = FlushFileBuffers(handle_of(r->fd)) != 0;
        written = _close(r->fd) == 0 && written;
        bool placed = written && (ReplaceFileA(r->target, r->temp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                               nullptr, nullptr) ||
                                  MoveFileExA(r->temp, r->target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
        if (placed)
            InterlockedExchange(&g_live, 0);
        else
            remove_live_temp();
        rc = placed ? 0 : -1;
    }
    heap_release(r);
    return rc;
}

void replace_abort(Replacement* r)
{
    _close(r->fd);
    if (!r->in_place)
        remove_live_temp();
    heap_release(r);
}
