// Files on Windows. The system itself takes '\' and '/' alike and ignores
// case, and drive letters and UNC names are its own, so names go to it as
// they are (bytes of the ANSI code page). Descriptors are the C runtime's,
// each owning one handle, so the standard streams are 0, 1 and 2 here too.
#include "file.h"
#include "filename.h"

#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handle_of(int fd)
{
    // The runtime may take -1 for a fault in the program and end it.
    return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// Opens with every sharing mode, as POSIX opens do: another open of the same
// file must succeed so that it can be recognised as the same file.
int open_handle(const char* name, DWORD access, DWORD disposition)
{
    HANDLE h = CreateFileA(name, access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    // Without backup semantics a directory does not open; a device has no
    // attributes to look at.
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) == FILE_TYPE_DISK &&
        (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(h);
        return -1;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), (access & GENERIC_WRITE) ? _O_WRONLY : _O_RDONLY);
    if (fd < 0)
        CloseHandle(h);
    return fd;
}

// The same file: the same volume and the same file index.
bool same_file(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION ia, ib;
    return GetFileInformationByHandle(a, &ia) && GetFileInformationByHandle(b, &ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
}

} // namespace

int file_resolve(const char* name, char* out, std::size_t outsize)
{
    std::size_t len = std::strlen(name);
    if (len >= outsize)
        return -1;
    std::memcpy(out, name, len + 1);
    return 0;
}

int file_open(const char* name, FileOpen how)
{
    switch (how) {
    case FILE_READ:
    case FILE_PROBE: // opening never waits on Windows
        return open_handle(name, GENERIC_READ, OPEN_EXISTING);
    case FILE_WRITE_EMPTY: {
        int fd = open_handle(name, GENERIC_WRITE, OPEN_ALWAYS);
        HANDLE h = fd >= 0 ? handle_of(fd) : INVALID_HANDLE_VALUE;
        // Only files on disk are emptied: a device or pipe takes no truncation.
        if (fd >= 0 && GetFileType(h) == FILE_TYPE_DISK && !SetEndOfFile(h)) {
            _close(fd);
            return -1;
        }
        return fd;
    }
    }
    return -1;
}

long file_read(int fd, unsigned char* buf, std::size_t n)
{
    DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    DWORD got = 0;
    if (ReadFile(handle_of(fd), buf, want, &got, nullptr))
        return static_cast<long>(got);
    // The writer of a pipe has gone: that is its end, not a fault.
    DWORD err = GetLastError();
    return err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF ? 0 : -1;
}

int file_write_all(int fd, const unsigned char* data, std::size_t n)
{
    HANDLE h = handle_of(fd);
    while (n > 0) {
        DWORD piece = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
        DWORD done = 0;
        if (!WriteFile(h, data, piece, &done, nullptr) || done == 0)
            return -1;
        data += done;
        n -= done;
    }
    return 0;
}

int file_close(int fd)
{
    return _close(fd) == 0 ? 0 : -1;
}

int file_is_terminal(int fd)
{
    DWORD mode;
    return GetConsoleMode(handle_of(fd), &mode) ? 1 : 0;
}

int file_names(const char* name, int fd)
{
    HANDLE h = CreateFileA(name, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    bool same = same_file(h, handle_of(fd));
    CloseHandle(h);
    return same ? 1 : 0;
}

int file_same(int a, int b)
{
    HANDLE ha = handle_of(a), hb = handle_of(b);
    DWORD type = GetFileType(ha);
    if (ha == INVALID_HANDLE_VALUE || hb == INVALID_HANDLE_VALUE || type != GetFileType(hb))
        return 0;
    if (type == FILE_TYPE_DISK)
        return same_file(ha, hb) ? 1 : 0;
    // A process has one console: two console handles read the same keyboard.
    DWORD mode;
    if (type == FILE_TYPE_CHAR)
        return GetConsoleMode(ha, &mode) && GetConsoleMode(hb, &mode) ? 1 : 0;
    // Pipes have no file index; newer systems can say whether two handles
    // are one object.
    if (type == FILE_TYPE_PIPE) {
        using Compare = BOOL(WINAPI*)(HANDLE, HANDLE);
        HMODULE base = GetModuleHandleA("kernelbase.dll");
        FARPROC found = base ? GetProcAddress(base, "CompareObjectHandles") : nullptr;
        Compare compare = reinterpret_cast<Compare>(reinterpret_cast<void*>(found));
        return compare && compare(ha, hb) ? 1 : 0;
    }
    return 0;
}

int file_entry_exists(const char* name)
{
    DWORD attributes = GetFileAttributesA(name);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int file_guard_standard()
{
    // A GUI-less start can leave a standard descriptor without a handle.
    int closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (_get_osfhandle(fd) != -1 && _get_osfhandle(fd) != -2)
            continue;
        closed |= 1 << fd;
        int got = _open("NUL", _O_RDWR);
        if (got >= 0 && got != fd) {
            _dup2(got, fd);
            _close(got);
        }
    }
    return closed;
}

// As on POSIX: "/name..." is a path when \name is a directory at the root of
// the current drive; else the argument is options.
int filename_is_absolute(const char* arg)
{
    if (arg[0] != '/')
        return 0;
    std::size_t len = std::strcspn(arg + 1, "/\\");
    if (len == 0 || len > MAX_PATH - 2)
        return 0;
    char dir[MAX_PATH] = "\\";
    std::memcpy(dir + 1, arg + 1, len);
    dir[len + 1] = '\0';
    DWORD attrs = GetFileAttributesA(dir);
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}
