#!/bin/sh
# Prints, one a line, every name the given C headers give a program: each
# function, variable and type they declare and each macro they define, but
# not their include guards. Declarations start in column 0 and have their
# name on their first line, as the library headers write them.
#   cmake/declared-names.sh include/delvex/strlib.h ...
set -eu
awk '
FNR == 1 { guard = "" }
/^#ifndef [A-Za-z_]/ && guard == "" { guard = $2; next }
/^#[ \t]*define[ \t]/ {
    sub(/^#[ \t]*define[ \t]+/, "")
    name = $0
    sub(/[^A-Za-z0-9_].*/, "", name)
    if (name != guard)
        print name
    next
}
/^typedef[ \t]/ {
    line = $0
    sub(/[ \t]*;.*/, "", line)
    sub(/.*[^A-Za-z0-9_]/, "", line)
    print line
    next
}
/^[A-Za-z_]/ && /[(\[]/ && !/^(extern "C"|static_assert)/ {
    line = $0
    sub(/[ \t]*[(\[].*/, "", line)
    sub(/.*[^A-Za-z0-9_]/, "", line)
    print line
}' "$@" | sort -u
