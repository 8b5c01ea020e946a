#!/bin/sh
# Runs a test program under the cross build's emulator (wine):
#   emulator.sh <emulator> <program> [arguments...]
# A wine prefix that is still being set up can fail a program's start with
# status 1 and no output at all. ctest lists each program's tests before it
# runs any, and one such failure there would stop the whole run, so a listing
# (--gtest_list_tests) that fails without a word is tried once more, and this
# says so on standard error. A listing that fails with output, or twice, and
# every test run itself, stand as they are: a failing test is never retried.
emulator=$1
shift
case " $* " in
*" --gtest_list_tests "*) ;;
*) exec "$emulator" "$@" ;;
esac
out=$("$emulator" "$@")
status=$?
if [ "$status" -ne 0 ] && [ -z "$out" ]; then
    echo "emulator.sh: listing the tests of $1 failed with status $status and no output; trying once more" >&2
    out=$("$emulator" "$@")
    status=$?
fi
[ -z "$out" ] || printf '%s\n' "$out"
exit "$status"
