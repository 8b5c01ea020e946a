// The C++ consumer: the same calls as main.c, so both print the same lines;
// a wrong header, a missing library or a broken link dependency shows in the
// output or the build.
#include <delvex/keys.h>
#include <delvex/strlib.h>

#include <cstdio>

int main()
{
    char line[] = "[ project file:  \tout.prj rest\n";
    char word[sizeof line];
    str_word(word, str_ltrim(str_delete(line, 0, 15)));
    std::printf("word=%s rest=%s", word, line);

    char name[] = "hello.c";
    std::printf("base=%s\n", str_truncate(name, str_chpos(name, '.')));
    std::printf("ipos=%d\n", static_cast<int>(str_ipos("Project File", "FILE")));
    str_size none = str_pos("abc", "x");
    std::printf("none=%d all=%d\n", none == STR_NOT_FOUND, static_cast<int>(STR_ALL));
    std::printf("F1=%02x Up=%02x\n", ext_key_table[0x3B], ext_key_table[0x48]);
    std::printf("headers=%d.%d.%d %s %06x\n", DELVEX_VERSION_MAJOR, DELVEX_VERSION_MINOR,
                DELVEX_VERSION_PATCH, DELVEX_VERSION_STRING, static_cast<unsigned>(DELVEX_VERSION_NUM));
    std::printf("strlib=%s keys=%s\n", str_version(), key_version());
    return 0;
}
