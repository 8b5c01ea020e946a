#include "dosname.h"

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

bool entry_exists(const char* path)
{
    struct stat st;
    return fstatat(AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Looks in dir for an entry equal to comp but for ASCII case; copies the
// first in byte order to match (NAME_MAX + 1 bytes). false when none.
bool find_case_blind(const char* dir, const char* comp, std::size_t len, char* match)
{
    DIR* d = opendir(*dir ? dir : ".");
    if (!d)
        return false;
    bool found = false;
    while (struct dirent* e = readdir(d)) {
        if (!same_but_case(e->d_name, comp, len))
            continue;
        if (!found || std::strcmp(e->d_name, match) < 0) {
            std::strcpy(match, e->d_name);
            found = true;
        }
    }
    closedir(d);
    return found;
}

} // namespace

int dos_resolve_path(const char* name, char* out, std::size_t outsize)
{
    std::size_t used = 0;
    const char* p = name;
    if (*p == '/' || *p == '\\') {
        if (outsize < 2)
            return -1;
        out[used++] = '/';
    }
    out[used] = '\0';
    char match[NAME_MAX + 1];
    while (*p) {
        while (*p == '/' || *p == '\\')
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
        if (!dots && !entry_exists(out)) {
            char saved = out[dir_end];
            out[dir_end] = '\0';
            bool found = find_case_blind(out, p, len, match);
            out[dir_end] = saved;
            if (found)
                std::memcpy(out + used, match, len);
        }
        used += len;
        p += len;
    }
    return 0;
}
