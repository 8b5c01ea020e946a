/*
 * hello.c - greets the user by name.
 *
 * The build description for this program travels with its source:
 * run "delvex hello" to write it out as hello.prj.
 *
[ PROJECT FILE: hello.prj
    ; hello: one source file, no libraries
    hello.c

	; compiler options
	/O2 /W3   
    /Fe hello.exe
]
 */

#include <stdio.h>

int main(int argc, char *argv[])
{
    const char *name = argc > 1 ? argv[1] : "world";

    printf("Hello, %s!\n", name);
    return 0;
}
