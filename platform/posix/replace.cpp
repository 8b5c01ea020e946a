// Replacing a file on POSIX: a temporary file beside it, renamed over it,
// or the file itself, locked, written in place.
#include "replace_record.h"

#include "sigchain.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kMaxLinks = 40; // as the kernel's own limit on a path

// ---- Signals ----------------------------------------------------------------

// Every signal that ends the process removes the live temporary files first.
void remove_on_signal(int)
{
    replace_remove_live();
}

SigchainEntry g_cleanup = {remove_on_signal, nullptr};
bool g_atexit_set;
sigset_t g_mask_before; // while the list is held

// The list changes with the ending signals held off, so that their clean-up
// never finds it half changed.
void hold_signals()
{
    sigset_t set = sigchain_signals();
    sigprocmask(SIG_BLOCK, &set, &g_mask_before);
}

void release_signals()
{
    int saved = errno;
    sigprocmask(SIG_SETMASK, &g_mask_before, nullptr);
    errno = saved;
}

// A signal that the destination's own writes raise is a write error like a
// full disk, not a reason to die: a file-size limit (SIGXFSZ) while any
// replacement is open, and a reader gone (SIGPIPE) while a pipe or FIFO is
// written in place. Each is ignored meanwhile, unless the program ignores
// or handles it already.
struct WriteSignal {
    int sig;
    int holders; // open replacements that want it ignored
    bool taken;
    struct sigaction before;
};

WriteSignal g_xfsz = {SIGXFSZ, 0, false, {}};
WriteSignal g_pipe = {SIGPIPE, 0, false, {}};

void quiet(WriteSignal* w)
{
    if (w->holders++ > 0)
        return;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    w->taken = sigchain_ends_process(w->sig) && sigaction(w->sig, &ignore, &w->before) == 0;
}

void unquiet(WriteSignal* w)
{
    if (--w->holders > 0)
        return;
    if (w->taken)
        sigaction(w->sig, &w->before, nullptr);
    w->taken = false;
}

// ---- Names ------------------------------------------------------------------

bool copy_name(char* to, const char* from, std::size_t room)
{
    std::size_t n = std::strlen(from);
    if (n >= room) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(to, from, n + 1);
    return true;
}

// Follows the symbolic links of the last component of path by their text,
// so that out names a file by a path of its directory: where the file does
// not exist yet (a dangling link creates its target), or to be checked
// against the file the system itself reaches.
bool follow_links(const char* path, char* out)
{
    if (!copy_name(out, path, FILE_PATH_ROOM))
        return false;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st;
        if (lstat(out, &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        char link[FILE_PATH_ROOM];
        ssize_t n = readlink(out, link, sizeof link - 1);
        if (n < 0)
            return false;
        link[n] = '\0';
        const char* slash = std::strrchr(out, '/');
        if (link[0] == '/' || !slash) {
            std::memcpy(out, link, static_cast<std::size_t>(n) + 1);
            continue;
        }
        std::size_t dir_len = static_cast<std::size_t>(slash - out) + 1;
        if (dir_len + static_cast<std::size_t>(n) >= FILE_PATH_ROOM) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(out + dir_len, link, static_cast<std::size_t>(n) + 1);
    }
    errno = ELOOP;
    return false;
}

bool is_file(const char* path, const struct stat& st)
{
    struct stat other;
    return stat(path, &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino;
}

bool same_file(const struct stat& st, int avoid_fd)
{
    struct stat other;
    return avoid_fd >= 0 && fstat(avoid_fd, &other) == 0 && other.st_dev == st.st_dev &&
           other.st_ino == st.st_ino;
}

// Six letters or digits that differ from run to run and from try to try.
void random_suffix(char* out)
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned long long state;
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    state ^= static_cast<unsigned long long>(ts.tv_nsec) ^ (static_cast<unsigned long long>(ts.tv_sec) << 30) ^
             (static_cast<unsigned long long>(getpid()) << 40);
    for (int i = 0; i < 6; ++i) {
        // xorshift64*: cheap, and enough to make a clash rare; O_EXCL makes one harmless.
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        out[i] = kChars[((state * 2685821657736338717ULL) >> 40) % (sizeof kChars - 1)];
    }
    out[6] = '\0';
}

// Creates ".<name>.delvex-XXXXXX" beside r->target with the given mode and
// links it into the live list, the signals' clean-up taken with the first.
int create_temp(Replacement* r, mode_t mode)
{
    // Leave room in a 255-byte directory entry for the dot and the suffix.
    constexpr std::size_t kMaxBase = 200;
    const char* slash = std::strrchr(r->target, '/');
    const char* base = slash ? slash + 1 : r->target;
    std::size_t dir_len = static_cast<std::size_t>(base - r->target);
    std::size_t base_len = std::strlen(base);
    if (base_len > kMaxBase)
        base_len = kMaxBase;
    if (dir_len + 1 + base_len + 8 + 6 >= FILE_PATH_ROOM) {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (int tries = 0; tries < 100; ++tries) {
        char* p = r->temp;
        std::memcpy(p, r->target, dir_len);
        p += dir_len;
        *p++ = '.';
        std::memcpy(p, base, base_len);
        p += base_len;
        std::memcpy(p, ".delvex-", 8);
        random_suffix(p + 8);
        hold_signals();
        int fd = open(r->temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0) {
            if (!replace_any_live())
                sigchain_push(&g_cleanup);
            replace_link_live(r);
        }
        release_signals();
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Removes the temporary file, never leaving a window in which a signal
// could find it gone from the list but still on disk.
void drop_temp(Replacement* r)
{
    hold_signals();
    unlink(r->temp);
    replace_unlink_live(r);
    if (!replace_any_live())
        sigchain_pop(&g_cleanup);
    release_signals();
}

// Gives the new file the old one's owner, group and permission bits, as far
// as this process may. The owner goes first: changing it clears set-id bits.
// False when the bits could not be given, unless the file system holds none
// of its own: then the new file shows the old one's bits already.
bool keep_attributes(int fd, const struct stat& old)
{
    if (fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)!fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    if (fchmod(fd, old.st_mode & 07777) == 0)
        return true;
    struct stat now;
    return fstat(fd, &now) == 0 && (now.st_mode & 07777) == (old.st_mode & 07777);
}

// Waits for the only lock on the whole file, so that two runs writing it in
// place follow one another. A file that takes no lock (some devices and
// network file systems) is written without one.
bool lock_whole(int fd)
{
#ifdef F_OFD_SETLKW
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int rc;
    while ((rc = fcntl(fd, F_OFD_SETLKW, &whole)) != 0 && errno == EINTR) {
    }
    if (rc == 0)
        return true;
    if (errno != EINVAL) // EINVAL: a kernel without these locks; flock then
        return errno == ENOLCK || errno == EOPNOTSUPP;
#endif
    int got;
    while ((got = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    return got == 0 || errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP;
}

// A file that takes no sync (EINVAL: a pipe, a terminal, some file systems)
// has nothing more to write.
bool sync_written(int fd)
{
    return fsync(fd) == 0 || errno == EINVAL;
}

// ---- The two ways -----------------------------------------------------------

// The file itself, opened by the name as given so that the system follows
// every link, locked, and emptied as the last step: everything else is in
// hand by then.
bool begin_in_place(Replacement* r, const char* path, int avoid_fd)
{
    r->in_place = true;
    r->fd = open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (r->fd < 0)
        return false;
    struct stat st;
    if (fstat(r->fd, &st) != 0 || S_ISDIR(st.st_mode) || same_file(st, avoid_fd) || !lock_whole(r->fd) ||
        (S_ISREG(st.st_mode) && ftruncate(r->fd, 0) != 0)) {
        close(r->fd);
        return false;
    }
    quiet(&g_xfsz);
    quiet(&g_pipe);
    return true;
}

// A new file beside r->target; old describes the file it replaces, nullptr
// when there is none yet.
bool begin_beside(Replacement* r, const struct stat* old)
{
    r->in_place = false;
    // A file that may not be written is not replaced behind its back.
    if (old && faccessat(AT_FDCWD, r->target, W_OK, AT_EACCESS) != 0)
        return false;
    r->fd = create_temp(r, old ? 0600 : 0666);
    if (r->fd < 0)
        return false;
    if (old && !keep_attributes(r->fd, *old))
        r->cannot_commit = true; // the old file must stay: a write error at the end
    if (!g_atexit_set)
        g_atexit_set = std::atexit(replace_remove_live) == 0;
    quiet(&g_xfsz);
    return true;
}

int commit_in_place(Replacement* r)
{
    bool written = sync_written(r->fd);
    written = close(r->fd) == 0 && written; // the lock goes with it
    unquiet(&g_pipe);
    unquiet(&g_xfsz);
    return written ? 0 : -1;
}

// The rename is on disk only once the directory is: best effort, since the
// new file is in place whatever this gives.
void sync_directory_of(const char* target)
{
    char dir[FILE_PATH_ROOM];
    const char* slash = std::strrchr(target, '/');
    if (!slash) {
        std::strcpy(dir, ".");
    } else {
        std::size_t n = slash == target ? 1 : static_cast<std::size_t>(slash - target);
        std::memcpy(dir, target, n);
        dir[n] = '\0';
    }
    int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)!fsync(fd);
        close(fd);
    }
}

int commit_beside(Replacement* r)
{
    bool written = sync_written(r->fd);
    written = close(r->fd) == 0 && written;
    unquiet(&g_xfsz);
    if (!written || std::rename(r->temp, r->target) != 0) {
        drop_temp(r);
        return -1;
    }
    hold_signals();
    replace_unlink_live(r);
    if (!replace_any_live())
        sigchain_pop(&g_cleanup);
    release_signals();
    sync_directory_of(r->target);
    return 0;
}

} // namespace

bool replace_system_begin(Replacement* r, const char* path, int avoid_fd)
{
    struct stat st;
    if (stat(path, &st) != 0) {
        // Nothing there yet, or a dangling link: the file it names is made.
        return errno == ENOENT && follow_links(path, r->target) && begin_beside(r, nullptr);
    }
    if (S_ISDIR(st.st_mode) || same_file(st, avoid_fd))
        return false;
    // Only a regular file with one link can be replaced by a rename, and only
    // where its links' text leads to the very file the system reached: the
    // link of a descriptor in /proc reads "pipe:[...]" or "name (deleted)".
    // Everything else is written where it is.
    if (S_ISREG(st.st_mode) && st.st_nlink == 1 && follow_links(path, r->target) && is_file(r->target, st))
        return begin_beside(r, &st);
    return begin_in_place(r, path, avoid_fd);
}

int replace_system_commit(Replacement* r)
{
    return r->in_place ? commit_in_place(r) : commit_beside(r);
}

void replace_system_abort(Replacement* r)
{
    close(r->fd);
    if (r->in_place) {
        unquiet(&g_pipe);
        unquiet(&g_xfsz);
    } else {
        unquiet(&g_xfsz);
        drop_temp(r);
    }
}

void replace_system_remove(const char* temp)
{
    unlink(temp);
}
