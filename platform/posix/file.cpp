#include "file.h"

#include "dosname.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens the resolved name; refuses directories, which are never files here.
int open_resolved(const char* name, int flags)
{
    char path[PATH_MAX];
    if (dos_resolve_path(name, path, sizeof path) != 0)
        return -1;
    int fd = ::open(path, flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int file_resolve(const char* name, char* out, std::size_t outsize)
{
    return dos_resolve_path(name, out, outsize);
}

int file_open(const char* name, FileOpen how)
{
    switch (how) {
    case FILE_READ: return open_resolved(name, O_RDONLY);
    // Only a test that the file opens: a FIFO without a writer must not block it.
    case FILE_PROBE: return open_resolved(name, O_RDONLY | O_NONBLOCK);
    case FILE_WRITE_EMPTY: return open_resolved(name, O_WRONLY | O_CREAT | O_TRUNC);
    }
    return -1;
}

long file_read(int fd, unsigned char* buf, std::size_t n)
{
    for (;;) {
        ssize_t got = ::read(fd, buf, n);
        if (got >= 0)
            return static_cast<long>(got);
        if (errno != EINTR)
            return -1;
    }
}

int file_write_all(int fd, const unsigned char* data, std::size_t n)
{
    while (n > 0) {
        ssize_t done = ::write(fd, data, n);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        data += done;
        n -= static_cast<std::size_t>(done);
    }
    return 0;
}

int file_close(int fd)
{
    return ::close(fd) == 0 ? 0 : -1;
}

int file_is_terminal(int fd)
{
    return isatty(fd) ? 1 : 0;
}

int file_names(const char* name, int fd)
{
    char path[PATH_MAX];
    struct stat st, other;
    return dos_resolve_path(name, path, sizeof path) == 0 && stat(path, &st) == 0 && fstat(fd, &other) == 0 &&
           st.st_dev == other.st_dev && st.st_ino == other.st_ino;
}

int file_same(int a, int b)
{
    // A pipe's inode is its own on the pipe file system, so two ends of one
    // pipe, or /dev/stdin reopened, compare equal too.
    struct stat sa, sb;
    return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int file_entry_exists(const char* name)
{
    char path[PATH_MAX];
    struct stat st;
    if (dos_resolve_path(name, path, sizeof path) != 0 || lstat(path, &st) != 0)
        return 0;
    // A link to a directory is no file either; a dangling one is.
    return S_ISDIR(st.st_mode) || (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) ? 0 : 1;
}

int file_guard_standard()
{
    // A descriptor that is open makes fcntl succeed; each closed one gets
    // /dev/null, or failing that the root directory, which reads and writes
    // nothing: no file opened later can then take its place.
    int closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closed |= 1 << fd;
        int got = ::open("/dev/null", O_RDWR);
        if (got < 0)
            got = ::open("/", O_RDONLY | O_DIRECTORY);
        // open takes the lowest free descriptor, which is fd itself.
        if (got >= 0 && got != fd) {
            ::close(got);
            break;
        }
    }
    return closed;
}
