#include "dosname.h"
#include "filename.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

char fold(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool same_but_case(const char* a, const char* b, std::size_t blen)
{
    std::size_t i = 0;
    for (; i < blen; ++i) {
        if (a[i] == '\0' || fold(a[i]) != fold(b[i]))
            return false;
    }
    return a[i] == '\0';
}

// Whether a look-up found a name, found it absent, or could not tell.
enum Lookup { FOUND, ABSENT, FAILED };

// Only "no such entry" means absent: a directory that cannot be searched or
// read, or a process out of descriptors or memory, says nothing about the
// name, and guessing "absent" there would create a second file beside the
// one meant.
Lookup absent_or_failed()
{
    return errno == ENOENT || errno == ENOTDIR ? ABSENT : FAILED;
}

Lookup entry_exists(const char* path)
{
    struct stat st;
    if (fstatat(AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return FOUND;
    return absent_or_failed();
}

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

void upcase(char* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        p[i] = fold(p[i]);
}

// Looks in dir for an entry equal to comp but for ASCII case; copies the
// first in byte order to match (NAME_MAX + 1 bytes).
Lookup find_case_blind(const char* dir, const char* comp, std::size_t len, char* match)
{
    DIR* d = opendir(*dir ? dir : ".");
    if (!d)
        return absent_or_failed();
    Lookup found = ABSENT;
    for (;;) {
        errno = 0;
        struct dirent* e = readdir(d);
        if (!e) {
            if (errno != 0)
                found = FAILED;
            break;
        }
        if (!same_but_case(e->d_name, comp, len))
            continue;
        if (found == ABSENT || std::strcmp(e->d_name, match) < 0) {
            std::strcpy(match, e->d_name);
            found = FOUND;
        }
    }
    closedir(d);
    return found;
}

// out holds a directory (its first dir_end bytes) and, from `at`, the len
// bytes of comp as written. Leaves there the spelling that names an existing
// entry: as written, then upper-cased, then any case. The name the user
// typed wins over its DOS spelling when both exist. false when a look-up
// failed for another cause than the name not being there.
bool settle_component(char* out, std::size_t dir_end, std::size_t at, const char* comp, std::size_t len)
{
    Lookup seen = entry_exists(out);
    if (seen != ABSENT)
        return seen == FOUND;
    upcase(out + at, len);
    seen = entry_exists(out);
    if (seen != ABSENT)
        return seen == FOUND;
    std::memcpy(out + at, comp, len);
    char match[NAME_MAX + 1];
    char saved = out[dir_end];
    out[dir_end] = '\0';
    seen = find_case_blind(out, comp, len, match);
    out[dir_end] = saved;
    if (seen == FOUND)
        std::memcpy(out + at, match, len);
    return seen != FAILED;
}

} // namespace

int dos_resolve_path(const char* name, char* out, std::size_t outsize)
{
    std::size_t used = 0;
    const char* p = name;
    if (is_separator(*p)) {
        if (outsize < 2)
            return -1;
        out[used++] = '/';
    }
    out[used] = '\0';
    while (*p) {
        while (is_separator(*p))
            ++p;
        std::size_t len = std::strcspn(p, "/\\");
        if (len == 0)
            break;
        // room for an optional '/', the component and the NUL
        std::size_t need = used + (used && out[used - 1] != '/') + len + 1;
        if (need > outsize || len > NAME_MAX)
            return -1;
        std::size_t dir_end = used;
        if (used && out[used - 1] != '/')
            out[used++] = '/';
        std::memcpy(out + used, p, len);
        out[used + len] = '\0';
        bool dots = (len == 1 && p[0] == '.') || (len == 2 && p[0] == '.' && p[1] == '.');
        if (!dots && !settle_component(out, dir_end, used, p, len))
            return -1;
        used += len;
        p += len;
    }
    return 0;
}

int filename_is_absolute(const char* name)
{
    if (name[0] != '/')
        return 0;
    std::size_t len = std::strcspn(name + 1, "/\\");
    if (len == 0 || len > NAME_MAX)
        return 0;
    char dir[NAME_MAX + 2] = "/";
    std::memcpy(dir + 1, name + 1, len);
    dir[len + 1] = '\0';
    struct stat st;
    return stat(dir, &st) == 0 && S_ISDIR(st.st_mode);
}
