#include "replace.h"

#include "heap.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

struct Replacement {
    Replacement* next; // in the list of live temporary files
    int fd;
    bool in_place;
    char temp[PATH_MAX];   // the new file, while it exists
    char target[PATH_MAX]; // the file it replaces
};

namespace {

// Signals that end the process by default; while a temporary file lives,
// each of them removes it first.
const int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kFatalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
constexpr int kMaxLinks = 40; // as the kernel's own limit on a path

// Read by the signal handler: changed only with the fatal signals blocked.
Replacement* volatile g_live;
struct sigaction g_old[kFatalCount];
bool g_taken[kFatalCount];
struct sigaction g_old_xfsz;
bool g_xfsz_taken;
bool g_atexit_set;

sigset_t fatal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kFatalSignals)
        sigaddset(&set, sig);
    return set;
}

void remove_live_files()
{
    for (Replacement* r = g_live; r; r = r->next) {
        if (!r->in_place)
            unlink(r->temp);
    }
}

void on_fatal(int sig)
{
    remove_live_files();
    for (int i = 0; i < kFatalCount; ++i) {
        if (kFatalSignals[i] == sig)
            sigaction(sig, &g_old[i], nullptr);
    }
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
}

// Takes only signals left at their default: one the program ignores stays
// ignored (a run under nohup goes on), and one it handles stays its own.
// A file-size limit is a write error like a full disk, not a reason to die
// and leave the temporary file: SIGXFSZ at its default is ignored meanwhile.
void take_signals()
{
    struct sigaction ours = {};
    ours.sa_handler = on_fatal;
    ours.sa_mask = fatal_set();
    for (int i = 0; i < kFatalCount; ++i) {
        struct sigaction cur;
        g_taken[i] = sigaction(kFatalSignals[i], nullptr, &cur) == 0 && !(cur.sa_flags & SA_SIGINFO) &&
                     cur.sa_handler == SIG_DFL && sigaction(kFatalSignals[i], &ours, &g_old[i]) == 0;
    }
    struct sigaction ignore = {}, cur;
    ignore.sa_handler = SIG_IGN;
    g_xfsz_taken = sigaction(SIGXFSZ, nullptr, &cur) == 0 && !(cur.sa_flags & SA_SIGINFO) &&
                   cur.sa_handler == SIG_DFL && sigaction(SIGXFSZ, &ignore, &g_old_xfsz) == 0;
}

void give_back_signals()
{
    for (int i = 0; i < kFatalCount; ++i) {
        if (g_taken[i])
            sigaction(kFatalSignals[i], &g_old[i], nullptr);
        g_taken[i] = false;
    }
    if (g_xfsz_taken)
        sigaction(SIGXFSZ, &g_old_xfsz, nullptr);
    g_xfsz_taken = false;
}

void block_fatal(sigset_t* old)
{
    sigset_t set = fatal_set();
    sigprocmask(SIG_BLOCK, &set, old);
}

void link_live(Replacement* r)
{
    if (!g_live)
        take_signals();
    r->next = g_live;
    g_live = r;
}

void unlink_live(Replacement* r)
{
    Replacement* volatile* p = &g_live;
    while (*p && *p != r)
        p = &(*p)->next;
    if (*p)
        *p = r->next;
    if (!g_live)
        give_back_signals();
}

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

// Follows symbolic links in the last component of path, so that out names
// the file itself (which need not exist: a dangling link is written
// through and creates its target).
bool follow_links(const char* path, char* out)
{
    if (!copy_name(out, path, PATH_MAX))
        return false;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st;
        if (lstat(out, &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        char link[PATH_MAX];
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
        if (dir_len + static_cast<std::size_t>(n) >= PATH_MAX) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(out + dir_len, link, static_cast<std::size_t>(n) + 1);
    }
    errno = ELOOP;
    return false;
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

// Creates ".<name>.delvex-XXXXXX" beside target, with mode as the mode to
// create it with, links it into the live list and returns its descriptor.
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
    if (dir_len + 1 + base_len + 8 + 6 >= PATH_MAX) {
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
        sigset_t old;
        block_fatal(&old);
        int fd = open(r->temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0)
            link_live(r);
        int saved = errno;
        sigprocmask(SIG_SETMASK, &old, nullptr);
        errno = saved;
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Gives the new file the old one's owner, group and permission bits, as far
// as this process may. The owner goes first: changing it clears set-id bits.
void keep_attributes(int fd, const struct stat& old)
{
    if (fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)!fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)!fchmod(fd, old.st_mode & 07777);
}

bool same_file(const struct stat& st, int avoid_fd)
{
    struct stat other;
    return avoid_fd >= 0 && fstat(avoid_fd, &other) == 0 && other.st_dev == st.st_dev &&
           other.st_ino == st.st_ino;
}

bool begin_in_place(Replacement* r, int avoid_fd)
{
    r->in_place = true;
    r->fd = open(r->target, O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (r->fd < 0)
        return false;
    struct stat st;
    // Emptying is the last step: everything else is in hand by now.
    if (fstat(r->fd, &st) != 0 || S_ISDIR(st.st_mode) || same_file(st, avoid_fd) ||
        (S_ISREG(st.st_mode) && ftruncate(r->fd, 0) != 0)) {
        close(r->fd);
        return false;
    }
    return true;
}

bool begin_beside(Replacement* r, const struct stat* old)
{
    r->in_place = false;
    // A file that may not be written is not replaced behind its back.
    if (old && faccessat(AT_FDCWD, r->target, W_OK, AT_EACCESS) != 0)
        return false;
    r->fd = create_temp(r, old ? 0600 : 0666);
    if (r->fd < 0)
        return false;
    if (old)
        keep_attributes(r->fd, *old);
    if (!g_atexit_set)
        g_atexit_set = std::atexit(remove_live_files) == 0;
    return true;
}

bool begin(Replacement* r, const char* path, int avoid_fd)
{
    if (!follow_links(path, r->target))
        return false;
    struct stat st;
    if (stat(r->target, &st) != 0)
        return errno == ENOENT && begin_beside(r, nullptr);
    if (S_ISDIR(st.st_mode) || same_file(st, avoid_fd))
        return false;
    if (!S_ISREG(st.st_mode) || st.st_nlink > 1)
        return begin_in_place(r, avoid_fd);
    return begin_beside(r, &st);
}

// Removes the temporary file, never leaving a window in which a signal
// could find it gone from the list but still on disk.
void drop_temp(Replacement* r)
{
    sigset_t old;
    block_fatal(&old);
    unlink(r->temp);
    unlink_live(r);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// The rename is on disk only once the directory is: best effort, since the
// new file is in place whatever this gives.
void sync_directory_of(const char* target)
{
    char dir[PATH_MAX];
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

} // namespace

Replacement* replace_begin(const char* path, int avoid_fd, int* fd)
{
    Replacement* r = static_cast<Replacement*>(heap_alloc(sizeof(Replacement)));
    if (!r)
        return nullptr;
    r->next = nullptr;
    r->fd = -1;
    r->temp[0] = '\0';
    if (!begin(r, path, avoid_fd)) {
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
        rc = close(r->fd) == 0 ? 0 : -1;
        heap_release(r);
        return rc;
    }
    // A file system that cannot sync (EINVAL) has nothing more to write.
    bool written = (fsync(r->fd) == 0 || errno == EINVAL);
    written = close(r->fd) == 0 && written;
    sigset_t old;
    block_fatal(&old);
    if (written && std::rename(r->temp, r->target) == 0) {
        unlink_live(r);
    } else {
        unlink(r->temp);
        unlink_live(r);
        rc = -1;
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (rc == 0)
        sync_directory_of(r->target);
    heap_release(r);
    return rc;
}

void replace_abort(Replacement* r)
{
    close(r->fd);
    if (!r->in_place)
        drop_temp(r);
    heap_release(r);
}
