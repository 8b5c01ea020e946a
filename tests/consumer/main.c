/* The C consumer: the same calls as main.cpp, so both print the same lines.
   Built with -std=c99 -pedantic-errors, so a C++-only construct in a public
   header fails the build. */
#include <delvex/keys.h>
#include <delvex/strlib.h>

#include <stdio.h>

int main(void)
{
    char line[] = "[ project file:  \tout.prj rest\n";
    char word[sizeof line];
    char name[] = "hello.c";
    str_size none = str_pos("abc", "x");

    str_word(word, str_ltrim(str_delete(line, 0, 15)));
    printf("word=%s rest=%s", word, line);
    printf("base=%s\n", str_truncate(name, str_chpos(name, '.')));
    printf("ipos=%d\n", (int)str_ipos("Project File", "FILE"));
    printf("none=%d all=%d\n", none == STR_NOT_FOUND, (int)STR_ALL);
    printf("F1=%02x Up=%02x\n", ext_key_table[0x3B], ext_key_table[0x48]);
    printf("headers=%d.%d.%d %s %06x\n", DELVEX_VERSION_MAJOR, DELVEX_VERSION_MINOR,
           DELVEX_VERSION_PATCH, DELVEX_VERSION_STRING, (unsigned)DELVEX_VERSION_NUM);
    printf("strlib=%s keys=%s\n", str_version(), key_version());
    return 0;
}
