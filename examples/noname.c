/*
 * noname.c - the trigger line below names no file, so the project file
 * takes the input's base name: "delvex noname" writes NONAME.PRJ.
 *
[ PROJECT FILE:
    noname.c
    /Ox /W3
]
 */

int main(void)
{
    return 0;
}
