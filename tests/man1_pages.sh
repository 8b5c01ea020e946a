#!/bin/sh
# The programs' pages as the build makes them: each renders without a
# warning, and each shows the version line that its program prints.
#   man1_pages.sh <page> <program> [<page> <program>...]
set -eu
failed=0
fail() { printf '%s\n' "$*" >&2; failed=1; }

while [ $# -ge 2 ]; do
    page=$1 prog=$2
    shift 2
    out=$(groff -t -man -ww -z "$page" 2>&1 && MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) \
        || fail "$page: man -l failed"
    [ -z "$out" ] || fail "$page: $out"
    version=$("$prog" --version | tr -d '\r')
    [ -n "$version" ] || { fail "${prog##*/} --version printed nothing"; continue; }
    # Lines joined, as a version may fall across two of them.
    MANWIDTH=80 man -l "$page" 2>/dev/null | tr -s ' \n' '  ' | grep -qF "$version" \
        || fail "$page does not show \"$version\", which ${prog##*/} --version prints"
done
exit $failed
