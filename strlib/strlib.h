// strlib: operations on NUL-terminated byte strings in caller-owned buffers.
//
// Conventions shared by every operation:
// - A string is a run of bytes ended by NUL. The library never allocates a
//   result and never knows a buffer's size: the caller sizes every buffer an
//   operation writes (each contract says how much is written at most).
// - Positions and counts are unsigned 16-bit (str_size). A position at or past
//   the end and a count running past the end are clamped, never an error.
//   STR_ALL (65535) as a count means "as many as there are".
// - A search that returns a position gives STR_NOT_FOUND (0xFFFF, the 16-bit
//   -1) when it finds nothing; one that returns a pointer gives nullptr.
//   An empty substring is never found.
// - White space is exactly 0x09, 0x0A, 0x0B, 0x0C, 0x0D and 0x20.
// - Case folding touches only a-z / A-Z; bytes 0x80-0xFF equal only themselves.
// - In-place operations return their string so that calls nest.
// - Operations that need working memory take it from platform/heap.h and
//   release it before they return.
#ifndef DELVEX_STRLIB_H
#define DELVEX_STRLIB_H

#include <cstdint>

typedef std::uint16_t str_size;

// The one not-found position; also the count that means "all of it".
constexpr str_size STR_NOT_FOUND = 0xFFFF;
constexpr str_size STR_ALL = 0xFFFF;

// ---------------------------------------------------------------------------
// Core (core.cpp)
// ---------------------------------------------------------------------------

// 1 for the six white-space bytes, 0 for every other byte value.
int str_is_space(char c);

// The ASCII upper-case form of c; every byte outside a-z is returned as is.
char str_upch(char c);

// Empties s. Writes 1 byte. Returns s.
char* str_clear(char* s);

// 1 when s is empty, else 0.
int str_empty(const char* s);

// Pointer to the NUL that ends s; writing a string there appends to s.
char* str_end(char* s);

// The byte at pos, or 0 when pos is at or past the end ("ab", 5 -> 0).
char str_chat(const char* s, str_size pos);

// Removes and returns the first byte of s; 0 (s unchanged) when s is empty.
// "abc" -> 'a', leaving "bc".
char str_popch(char* s);

// Removes up to n bytes at pos; pos at or past the end changes nothing.
// "abcdef", 1, 2 -> "adef"; "abcdef", 4, STR_ALL -> "abcd". Returns s.
char* str_delete(char* s, str_size pos, str_size n);

// dst = the first min(n, strlen(src)) bytes of src and a NUL; writes exactly
// that many bytes plus 1 and never reads src past n bytes. Returns dst.
char* str_ncopy(char* dst, const char* src, str_size n);

// First occurrence of sub in s, or nullptr (always for an empty sub).
// "xaaab", "aab" -> s + 2.
char* str_find(const char* s, const char* sub);

// dst = the part of src before the first sub; all of src when sub is absent
// or empty. Writes at most strlen(src) + 1 bytes. Returns dst.
char* str_before(char* dst, const char* src, const char* sub);

// Removes leading white space: "  ab " -> "ab ". Returns s.
char* str_ltrim(char* s);

// Removes trailing white space: " ab  " -> " ab". Returns s.
char* str_rtrim(char* s);

// Cuts s to at most n bytes. Returns s.
char* str_truncate(char* s, str_size n);

// Splits the first word off src: dst gets the run of non-white bytes after
// src's leading white space; src keeps what follows the word, starting with
// the white space that ended it. "  ab  cd" -> dst "ab", src "  cd".
// Writes at most strlen(src) + 1 bytes to dst. Returns dst.
char* str_word(char* dst, char* src);

// ---------------------------------------------------------------------------
// Heap-held strings (handle.cpp)
// ---------------------------------------------------------------------------

// Releases the block *handle points to (nothing for nullptr) and sets
// *handle to nullptr.
void str_release(char** handle);

// Releases *handle's block, then stores a fresh heap copy of src in *handle
// and returns it; with the heap exhausted *handle is nullptr and nullptr is
// returned. src must not be the string *handle holds.
char* str_reassign(char** handle, const char* src);

#endif
