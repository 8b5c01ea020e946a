// DOS file names on a case-sensitive POSIX file system.
//
// The tool shows its names upper-cased, and users type names such as
// ..\SRC\FOO.C as well as ../src/foo.c, so names are resolved one component
// at a time, the way the user most likely meant them:
// - '\' and '/' both separate directories;
// - a component is taken as written when such an entry exists, else
//   upper-cased when that exists, else as the existing entry that differs
//   only in the case of ASCII letters (the first such entry in byte order);
// - a component with no match at all is kept as written, so a new file is
//   created under the name the user gave.
#ifndef DELVEX_PLATFORM_DOSNAME_H
#define DELVEX_PLATFORM_DOSNAME_H

#include <cstddef>

// Writes the POSIX path for name into out (outsize bytes). 0 on success, -1
// when the result does not fit or a directory on the way could not be
// searched or read (no permission, no descriptor or memory free): a name
// counts as new only when the system says it is not there.
int dos_resolve_path(const char* name, char* out, std::size_t outsize);

#endif
