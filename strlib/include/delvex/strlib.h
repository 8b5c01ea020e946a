// strlib: operations on NUL-terminated byte strings in caller-owned buffers.
//
// Conventions shared by every operation:
// - A string is a run of bytes ended by NUL. The library never allocates a
//   result and never knows a buffer's size: the caller sizes every buffer an
//   operation writes (each contract says how much is written at most).
// - Positions and counts are unsigned 16-bit (str_size). A position at or past
//   the end and a count running past the end are clamped, never an error.
//   STR_ALL (65535) as a count means "as many as there are" in a string
//   within the length limit below.
// - A search that returns a position gives STR_NOT_FOUND (0xFFFF, the 16-bit
//   -1) when it finds nothing; one that returns a pointer gives NULL.
//   An empty substring is never found.
// - White space is exactly 0x09, 0x0A, 0x0B, 0x0C, 0x0D and 0x20.
// - Case folding touches only a-z / A-Z; bytes 0x80-0xFF equal only themselves.
// - In-place operations return their string so that calls nest.
// - Length limit: 65,534 bytes. A string that long or shorter is within
//   every operation's reach, as each of its positions, its NUL's included,
//   lies below STR_NOT_FOUND. A longer string may still be passed to any
//   operation: none returns a wrapped position or count or scrambles or
//   loses bytes, and each works on the whole string but for these rules
//   (each contract below says where one applies):
//   * A position at 65,535 or beyond cannot be returned: a search whose hit
//     lies there answers STR_NOT_FOUND, even where an earlier match exists.
//     The searches that return a pointer find such hits all the same.
//   * Position, count and width arguments stay 16-bit: a position names one
//     of the first 65,536 bytes, and STR_ALL (or any count of 65,535) is
//     65,535 bytes, so it covers only part of a longer string. In particular
//     STR_NOT_FOUND handed on as a position names byte 65,535 of such a
//     string, not its end: test for it before using it.
//   * Tab columns are 16-bit and wrap (see Tab layout).
// - Operations that need working memory take it from the library's heap and
//   release it before they return.
//
// A C header as well as a C++ one: C99 or later, or C++17.
#ifndef DELVEX_STRLIB_H
#define DELVEX_STRLIB_H

#include <delvex/version.h>

#include <stddef.h>
#include <stdint.h>

// What the shared library exports; everything else in it stays hidden.
// A program linking the static library on Windows defines DELVEX_STATIC (the
// CMake package and pkg-config --static do so).
#ifndef DELVEX_STRLIB_API
#if defined(_WIN32) && !defined(DELVEX_STATIC)
#ifdef DELVEX_STRLIB_BUILD
#define DELVEX_STRLIB_API __declspec(dllexport)
#else
#define DELVEX_STRLIB_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define DELVEX_STRLIB_API __attribute__((visibility("default")))
#else
#define DELVEX_STRLIB_API
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint16_t str_size;

// The one not-found position; also the count that means "all of it". Both
// are str_size constants, spelt without a C-style cast for C++.
#ifdef __cplusplus
#define STR_NOT_FOUND (static_cast<str_size>(0xFFFF))
#define STR_ALL (static_cast<str_size>(0xFFFF))
#else
#define STR_NOT_FOUND ((str_size)0xFFFF)
#define STR_ALL ((str_size)0xFFFF)
#endif

// ---------------------------------------------------------------------------
// Core (core.cpp)
// ---------------------------------------------------------------------------

// 1 for the six white-space bytes, 0 for every other byte value.
DELVEX_STRLIB_API int str_is_space(char c);

// The ASCII upper-case form of c; every byte outside a-z is returned as is.
DELVEX_STRLIB_API char str_upch(char c);

// Upper-cases s in place with str_upch ("a1b\xE9" -> "A1B\xE9"). Returns s.
DELVEX_STRLIB_API char* str_upcase(char* s);

// Empties s. Writes 1 byte. Returns s.
DELVEX_STRLIB_API char* str_clear(char* s);

// 1 when s is empty, else 0.
DELVEX_STRLIB_API int str_empty(const char* s);

// Pointer to the NUL that ends s; writing a string there appends to s.
DELVEX_STRLIB_API char* str_end(char* s);

// The byte at pos, or 0 when pos is at or past the end ("ab", 5 -> 0).
// Bytes past position 65,535 of a longer string cannot be read this way.
DELVEX_STRLIB_API char str_chat(const char* s, str_size pos);

// Removes and returns the first byte of s; 0 (s unchanged) when s is empty.
// "abc" -> 'a', leaving "bc".
DELVEX_STRLIB_API char str_popch(char* s);

// Removes up to n bytes at pos; pos at or past the end changes nothing.
// "abcdef", 1, 2 -> "adef"; "abcdef", 4, STR_ALL -> "abcd". In a longer
// string n counts as given: STR_ALL removes at most 65,535 bytes, not
// always the whole tail. Returns s.
DELVEX_STRLIB_API char* str_delete(char* s, str_size pos, str_size n);

// dst = the first min(n, strlen(src)) bytes of src and a NUL; writes exactly
// that many bytes plus 1 and never reads src past n bytes, so at most
// 65,535 bytes of a longer src. Returns dst.
DELVEX_STRLIB_API char* str_ncopy(char* dst, const char* src, str_size n);

// First occurrence of sub in s, or NULL (always for an empty sub).
// "xaaab", "aab" -> s + 2.
DELVEX_STRLIB_API char* str_find(const char* s, const char* sub);

// dst = the part of src before the first sub; all of src when sub is absent
// or empty. Writes at most strlen(src) + 1 bytes. Returns dst.
DELVEX_STRLIB_API char* str_before(char* dst, const char* src, const char* sub);

// Removes leading white space: "  ab " -> "ab ". Returns s.
DELVEX_STRLIB_API char* str_ltrim(char* s);

// How many white-space bytes s starts with, looking at n bytes at most and
// never past its NUL: "  ab", STR_ALL -> 2; " \t\n", 2 -> 2; "" -> 0. What
// str_ltrim removes, for a string that need not end in a NUL after n bytes.
// Never more than 65,535, even where the run of white space is longer.
DELVEX_STRLIB_API str_size str_space_span(const char* s, str_size n);

// Removes trailing white space: " ab  " -> " ab". Returns s.
DELVEX_STRLIB_API char* str_rtrim(char* s);

// Cuts s to at most n bytes; a longer string is cut to 65,535 bytes by
// STR_ALL. Returns s.
DELVEX_STRLIB_API char* str_truncate(char* s, str_size n);

// Splits the first word off src: dst gets the run of non-white bytes after
// src's leading white space; src keeps what follows the word, starting with
// the white space that ended it. "  ab  cd" -> dst "ab", src "  cd".
// Writes at most strlen(src) + 1 bytes to dst. Returns dst.
DELVEX_STRLIB_API char* str_word(char* dst, char* src);

// ---------------------------------------------------------------------------
// Editing and padding (edit.cpp)
// ---------------------------------------------------------------------------
//
// A NUL c is ignored by the appending and inserting operations, empties the
// string for the setting ones, cuts it in str_setat and is written like any
// byte by str_pad and str_fill. The _end variants return the address of the
// NUL that ends their result, so a chain of appends never rescans. src must
// not lie inside dst. None of these allocates.

// Appends c; a NUL c changes nothing. Writes at most strlen(s) + 2 bytes.
// "ab", 'c' -> "abc". Returns s.
DELVEX_STRLIB_API char* str_addch(char* s, char c);

// As str_addch; returns the end of the result ("ab", '\0' -> s + 2).
DELVEX_STRLIB_API char* str_addch_end(char* s, char c);

// s becomes the one-byte string c, or "" for a NUL c; the old contents do not
// matter. Writes at most 2 bytes. "abc", 'x' -> "x". Returns s.
DELVEX_STRLIB_API char* str_setch(char* s, char c);

// As str_setch; returns s + 1, or s for a NUL c.
DELVEX_STRLIB_API char* str_setch_end(char* s, char c);

// Sets the byte at pos to c when pos is inside s, else changes nothing; a NUL
// c cuts s at pos. Never lengthens s. "abc", 'X', 1 -> "aXc". Returns s.
// Bytes past 65,535 of a longer string cannot be reached.
DELVEX_STRLIB_API char* str_setat(char* s, char c, str_size pos);

// Inserts c before pos; pos at or past the end appends; a NUL c changes
// nothing. Writes at most strlen(s) + 2 bytes. "abc", 'X', 1 -> "aXbc".
// In a string of more than 65,535 bytes every pos lies inside it, so
// nothing is appended there.
// Returns s.
DELVEX_STRLIB_API char* str_insch(char* s, char c, str_size pos);

// Appends src and returns the end of the result; given an end pointer from an
// earlier _end call the scan for the end is empty. Writes at most
// strlen(dst) + strlen(src) + 1 bytes. "ab", "cd" -> dst + 4.
DELVEX_STRLIB_API char* str_cat_end(char* dst, const char* src);

// Inserts src before pos; pos at or past the end appends. Writes at most
// strlen(dst) + strlen(src) + 1 bytes. "abcd", "XY", 2 -> "abXYcd". All of
// src is inserted at any length; in a dst of more than 65,535 bytes every
// pos lies inside it.
// Returns dst.
DELVEX_STRLIB_API char* str_insert(char* dst, const char* src, str_size pos);

// As str_insert with at most n bytes of src. Writes at most
// strlen(dst) + min(n, strlen(src)) + 1 bytes. "abcd", "XYZ", 2, 2 ->
// "abXYcd". STR_ALL takes 65,535 bytes of a longer src. Returns dst.
DELVEX_STRLIB_API char* str_ninsert(char* dst, const char* src, str_size pos, str_size n);

// str_noverlay with all of src, also past 65,535 bytes.
// "abc", "XY", 5 -> "abc  XY". Returns dst.
DELVEX_STRLIB_API char* str_overlay(char* dst, const char* src, str_size pos);

// Writes k = min(n, strlen(src)) bytes of src over dst from pos on,
// lengthening dst where needed and bridging a gap past its end with blanks.
// Before that, dst is padded with blanks to pos + k - 1 bytes when that is
// 1 or more, so an empty overlay at pos >= 2 still pads to pos - 1 bytes.
// Writes at most max(strlen(dst), pos + k) + 1 bytes.
// "abcdefgh", "XYZ", 2, 2 -> "abXYefgh"; "ab", "XYZ", 5, 0 -> "ab  ".
// STR_ALL takes 65,535 bytes of a longer src; str_overlay takes all.
// Returns dst.
DELVEX_STRLIB_API char* str_noverlay(char* dst, const char* src, str_size pos, str_size n);

// Pads s with c up to width bytes; never shortens. Writes at most
// max(strlen(s), width) + 1 bytes. "ab", '.', 5 -> "ab...". A string
// longer than the limit is always at least width long, so stays as it is.
// Returns s.
DELVEX_STRLIB_API char* str_pad(char* s, char c, str_size width);

// s becomes n copies of c ("" for n 0); the old contents do not matter.
// Writes n + 1 bytes, so at most 65,536. '-', 4 -> "----". Returns s.
DELVEX_STRLIB_API char* str_fill(char* s, char c, str_size n);

// Trims white space from both ends, then shifts the text right by half the
// free width (rounded down); no blanks follow the text, and the result is
// never longer than width unless the trimmed text is. Writes at most
// max(strlen(s), width) + 1 bytes. "  ab ", 10 -> "    ab". Text longer
// than the limit is only trimmed. Returns s.
DELVEX_STRLIB_API char* str_center(char* s, str_size width);

// Removes every white-space byte; other bytes keep their order. Never
// lengthens s. " a\tb\r\n" -> "ab". Returns s.
DELVEX_STRLIB_API char* str_squeeze(char* s);

// dst = the counted string src (byte 0 the count, 0-255, then that many
// bytes, NUL allowed) as a NUL-terminated string; dst may be src itself.
// Writes count + 1 bytes, at most 256. [3]"abcdef" -> "abc". Returns dst.
DELVEX_STRLIB_API char* str_from_counted(char* dst, const char* src);

// ---------------------------------------------------------------------------
// Searching (search.cpp)
// ---------------------------------------------------------------------------
//
// Byte searches find a NUL c at the end of s (the length, or the NUL's
// address). Substring searches never find an empty sub. The i variants fold
// only a-z / A-Z. Only str_ipos, str_ifind, str_irpos and str_irfind take
// memory: two heap copies per call, both released before they return; when
// the heap is short they give the not-found result. Only str_mid writes.
//
// In a string longer than the limit the searches that return a position
// give STR_NOT_FOUND for a hit at 65,535 or beyond (for a NUL c, when the
// length is 65,535 or more), and never an earlier match instead; the pointer
// searches find the same hit anywhere in the string.

// Position of the first c in s, or STR_NOT_FOUND. "Hello", 'l' -> 2.
DELVEX_STRLIB_API str_size str_chpos(const char* s, char c);

// Position of the last c in s, or STR_NOT_FOUND. "Hello", 'l' -> 3.
DELVEX_STRLIB_API str_size str_chrpos(const char* s, char c);

// Position of the first c in s ignoring case, or STR_NOT_FOUND.
// "Hello", 'L' -> 2.
DELVEX_STRLIB_API str_size str_ichpos(const char* s, char c);

// As str_ichpos, as a pointer into s or NULL.
DELVEX_STRLIB_API char* str_ichr(const char* s, char c);

// Position of the last c in s ignoring case, or STR_NOT_FOUND.
// "abc", 'A' -> 0.
DELVEX_STRLIB_API str_size str_ichrpos(const char* s, char c);

// As str_ichrpos, as a pointer into s or NULL.
DELVEX_STRLIB_API char* str_ichrr(const char* s, char c);

// Position of the first sub in s (str_find), or STR_NOT_FOUND.
// "xaaab", "aab" -> 2.
DELVEX_STRLIB_API str_size str_pos(const char* s, const char* sub);

// Last occurrence of sub in s, overlapping ones included, or NULL.
// "aaa", "aa" -> s + 1.
DELVEX_STRLIB_API char* str_rfind(const char* s, const char* sub);

// As str_rfind, as a position or STR_NOT_FOUND. "abcabc", "bc" -> 4.
DELVEX_STRLIB_API str_size str_rpos(const char* s, const char* sub);

// Position of the first sub in s ignoring case, or STR_NOT_FOUND (also when
// the heap is short). "Hello World", "WORLD" -> 6.
DELVEX_STRLIB_API str_size str_ipos(const char* s, const char* sub);

// As str_ipos, as a pointer into s or NULL.
DELVEX_STRLIB_API char* str_ifind(const char* s, const char* sub);

// Position of the last sub in s ignoring case, or STR_NOT_FOUND (also when
// the heap is short). "abcABC", "Bc" -> 4.
DELVEX_STRLIB_API str_size str_irpos(const char* s, const char* sub);

// As str_irpos, as a pointer into s or NULL.
DELVEX_STRLIB_API char* str_irfind(const char* s, const char* sub);

// Pointer just behind the first sub in s; the NUL of s when sub is absent or
// empty, never NULL. "key=value", "=" -> "value"; "key", "=" -> "".
DELVEX_STRLIB_API char* str_after(const char* s, const char* sub);

// Pointer to the last n bytes of s: the NUL for n 0, s itself for n at or
// past the length. "abcdef", 2 -> "ef". STR_ALL points at the last 65,535
// bytes of a longer string.
DELVEX_STRLIB_API char* str_right(const char* s, str_size n);

// dst = at most n bytes of src from pos on; "" for pos at or past the end.
// Writes at most n + 1 bytes, never more than strlen(src) + 1. "abcdef", 2, 3 ->
// "cde". From a longer src it copies at most 65,535 bytes, from at most
// position 65,535. Returns dst.
DELVEX_STRLIB_API char* str_mid(char* dst, const char* src, str_size pos, str_size n);

// ---------------------------------------------------------------------------
// Ranked comparison, sorting and sound-alike (rank.cpp)
// ---------------------------------------------------------------------------

// Rank word of the byte in c's low 8 bits: its low seven bits folded to upper
// case give the code f; the result is class * 256 + f, the classes being
// '0' control, '1' blank and punctuation, '2' digit, '4' letter. So controls
// order before punctuation, digits, then letters, case ignored.
// 'a', 'A' and 0xE1 -> 0x3441; NUL and 0x80 -> 0x3000; '~' -> 0x317E.
DELVEX_STRLIB_API uint16_t char_rank(int16_t c);

// char_rank(c1) - char_rank(c2); never overflows. '9', 'A' -> -520.
DELVEX_STRLIB_API int16_t char_rankcmp(int16_t c1, int16_t c2);

// Walks both strings while their bytes are equal after case folding, then
// returns char_rankcmp of the bytes where it stopped: < 0, 0 or > 0.
// A prefix orders first. "abc", "ABC" -> 0; "ab", "abc" -> -1091;
// "_x", "ax" -> -738.
DELVEX_STRLIB_API int16_t str_rankcmp(const char* s1, const char* s2);

// As str_rankcmp over at most the first n bytes; 0 for n 0.
// "abcX", "ABCY", 3 -> 0; with 4 -> -1. STR_ALL compares 65,535 bytes, so
// longer strings that differ only behind them give 0; str_rankcmp compares
// strings of any length.
DELVEX_STRLIB_API int16_t str_rankncmp(const char* s1, const char* s2, str_size n);

// The three sorts order the fields of src (consecutive runs of width bytes
// from position 0; a shorter last field takes part) into dst: str_sort by
// unsigned byte values, str_isort the same with a-z as A-Z, str_sort_ranked
// by str_rankncmp over width bytes. Equal fields keep their order. dst may
// be src (sorted in place); otherwise src is unchanged. dst needs
// strlen(src) + 1 bytes. width 0 or width >= strlen(src) only copies and
// takes no heap; any other sort takes one working copy from the heap and
// leaves dst empty when it cannot have it.
// "a1_x9z", 2: str_sort -> "9z_xa1", str_isort -> "9za1_x",
// str_sort_ranked -> "_x9za1". A longer src is sorted whole, its fields
// past 65,535 bytes included (width is at most 65,535). Return dst.
DELVEX_STRLIB_API char* str_sort(char* dst, const char* src, str_size width);
DELVEX_STRLIB_API char* str_isort(char* dst, const char* src, str_size width);
DELVEX_STRLIB_API char* str_sort_ranked(char* dst, const char* src, str_size width);

// dst = the sound key of src: its first n bytes with a-z upper-cased, then
// the Soundex digit of each later byte that has one (BFPV 1, CGJKQSXZ 2,
// DT 3, L 4, MN 5, R 6), a digit equal to the last one written skipped.
// No cut to a fixed length, no zero fill. dst needs strlen(src) + 1 bytes
// and is separate from src. "Tymczak", 1 -> "T52"; "Robert", 0 -> "6163".
// Any length is coded; the prefix is at most 65,535 bytes (STR_ALL).
// Returns dst.
DELVEX_STRLIB_API char* str_soundkey(char* dst, const char* src, str_size n);

// 1 when s1 and s2 have equal sound keys for the same n, else 0. Takes the
// two keys' buffers from the heap and releases them before it returns; when
// the heap cannot supply them the result is 0 (not shown to sound alike).
// "Robert", "Rupert", 1 -> 1; "Smith", "Schmidt", 1 -> 0.
DELVEX_STRLIB_API int str_soundalike(const char* s1, const char* s2, str_size n);

// ---------------------------------------------------------------------------
// Tab layout (tabs.cpp)
// ---------------------------------------------------------------------------
//
// Both operations count columns alike: BS steps back one (never below 0), CR
// returns to 0, the other controls (0x00-0x1F, 0x7F; LF too) take none, and
// every other byte, 0x80-0xFF included, takes one. Tab stops are the
// multiples of tabsize; tabsize 0 makes both a plain copy. dst is separate
// from src and needs the expanded length of src plus 1 bytes.
//
// Columns are 16-bit: on a line that passes column 65,535 the count wraps
// to 0, which is a tab stop, and later stops are counted from there. A
// tabsize that divides 65,536 (1, 2, 4, 8, ...) gives the same stops as an
// unbounded count. Bytes are never lost: str_detab of str_entab(x) is
// str_detab of x at any length.

// dst = src with each TAB replaced by the 1 to tabsize blanks that reach
// the next tab stop. "a\tb", 8 -> "a" + 7 blanks + "b". Returns dst.
DELVEX_STRLIB_API char* str_detab(char* dst, const char* src, str_size tabsize);

// dst = the expanded src with each run of blanks that reaches a tab stop
// over two or more columns turned into a TAB; other blanks stay, blanks
// pending before a CR are dropped. Works on a heap copy of the expansion;
// when the heap cannot supply it, dst is a plain copy of src.
// "abcdef  x", 8 -> "abcdef\tx"; "abcdefg x" stays. Returns dst.
DELVEX_STRLIB_API char* str_entab(char* dst, const char* src, str_size tabsize);

// ---------------------------------------------------------------------------
// Heap-held strings (handle.cpp)
// ---------------------------------------------------------------------------

// Releases the block *handle points to (nothing for NULL) and sets
// *handle to NULL.
DELVEX_STRLIB_API void str_release(char** handle);

// Releases *handle's block, then stores a fresh heap copy of src in *handle
// and returns it; with the heap exhausted *handle is NULL and NULL is
// returned. src must not be the string *handle holds.
DELVEX_STRLIB_API char* str_reassign(char** handle, const char* src);

// ---------------------------------------------------------------------------
// Version (version.cpp)
// ---------------------------------------------------------------------------

// The version this library was built as ("1.2.0"), which can differ from the
// DELVEX_VERSION_STRING a program was compiled with when it runs with another
// shared library. The same major version keeps the interface.
DELVEX_STRLIB_API const char* str_version(void);

#ifdef __cplusplus
}
#endif

#endif
