#!/bin/sh
# The libraries' manual as a development package installs it: every page of
# section 3, link pages included, renders without a warning; man 3 NAME
# finds, among the installed pages alone, a page that lists NAME on its NAME
# line for every name the installed headers declare; no link page is left
# for a name they do not declare; and the complete programs the pages show
# compile against the installed headers and libraries (those that read no
# keys also run).
#   man3_pages.sh <cmake> <build-dir> <work-dir> <cc> [link flags]
set -eu
cmake=$1 build=$2 work=$3 cc=$4 link_flags=${5:-}
names_of=$(cd "$(dirname "$0")/../cmake" && pwd)/declared-names.sh
failed=0
fail() { printf '%s\n' "$*" >&2; failed=1; }

rm -rf "$work"
"$cmake" --install "$build" --prefix "$work/prefix" --component dev >/dev/null
man3=$(find "$work/prefix" -type d -name man3)
[ -n "$man3" ] || { echo "no man3 directory installed under $work/prefix" >&2; exit 1; }
mandir=$(dirname "$man3")
incdir=$(dirname "$(dirname "$(find "$work/prefix" -name strlib.h)")")
libdir=$(dirname "$(find "$work/prefix" -name libdelvex_strlib.a)")

# What the static libraries need beyond themselves (the terminal database
# library, where the keys were built with it), as the installed delvex.pc says.
private_libs=$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --static --libs-only-l delvex |
    tr ' ' '\n' | grep -v '^-ldelvex_' | tr '\n' ' ')

page_text() { gzip -dcf "$1"; }
name_line() { page_text "$1" | sed -n '/^\.SH NAME/{n;p;q;}'; }

# man resolves ".so man3/x.3" from the manual's root, as an installed
# manual is read.
for page in "$man3"/*; do
    rel=man3/${page##*/}
    if ! page_text "$page" | head -n 1 | grep -q '^\.so '; then
        out=$(page_text "$page" | groff -t -man -ww -z 2>&1) || true
        [ -z "$out" ] || fail "$rel: groff: $out"
    fi
    out=$(cd "$mandir" && MANWIDTH=80 man --warnings -l "$rel" 2>&1 >/dev/null) || fail "$rel: man -l failed"
    [ -z "$out" ] || fail "$rel: man: $out"
    (cd "$mandir" && MANWIDTH=80 man -l "$rel" 2>/dev/null) | grep -q '^NAME' || fail "$rel: renders no NAME section"
done

names=""
for header in "$incdir"/delvex/*.h; do
    found=$(sh "$names_of" "$header")
    [ -n "$found" ] || fail "no declared name found in ${header##*/}"
    names="$names $found"
done
for name in $names; do
    path=$(MANPATH=$mandir man -w 3 "$name" 2>/dev/null) || { fail "man 3 $name: no page"; continue; }
    case $path in
    "$mandir"/*) ;;
    *) fail "man 3 $name: found $path, outside the installed manual"; continue ;;
    esac
    name_line "$path" | sed 's/ \\- .*//; s/, /\n/g' | grep -qx "$name" \
        || fail "man 3 $name: $path does not name it: $(name_line "$path")"
done
for page in "$man3"/*; do
    page_text "$page" | head -n 1 | grep -q '^\.so ' || continue
    name=${page##*/}
    name=${name%%.3*}
    printf '%s\n' $names | grep -qx "$name" || fail "man3/${page##*/}: a page for $name, which no header declares"
done

# The examples: each .EX block that holds a main function, its roff escapes
# undone.
n=0
for page in "$man3"/*; do
    page_text "$page" | awk -v dir="$work" -v base="${page##*/}" '
        /^\.EX/ { inside = 1; text = ""; next }
        /^\.EE/ { if (inside && text ~ /int main/) { f = dir "/" base ".ex" (++k) ".c"; printf "%s", text > f; close(f) }
                  inside = 0; next }
        inside { text = text $0 "\n" }'
done
for src in "$work"/*.ex*.c; do
    [ -e "$src" ] || { fail "no page shows a complete program"; break; }
    sed -i 's/\\e/\\/g; s/\\-/-/g; s/\\(aq/'"'"'/g; s/\\(dq/"/g; s/\\(ti/~/g' "$src"
    n=$((n + 1))
    prog=$work/example$n
    # shellcheck disable=SC2086
    if ! out=$("$cc" -std=c99 -pedantic-errors -Wall -Wextra -Werror -I"$incdir" "$src" -o "$prog" \
            "$libdir/libdelvex_strlib.a" "$libdir/libdelvex_keys.a" "$libdir/libdelvex_platform.a" \
            $private_libs $link_flags 2>&1); then
        fail "${src##*/}: does not compile: $out"
        continue
    fi
    grep -q 'delvex/keys.h' "$src" || "$prog" >/dev/null || fail "${src##*/}: exits with $?"
done
exit $failed
