#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Small helpers on texts shared by the readers.

// A copy in which every '/' becomes two backslashes; the path mapping reads a run of backslashes as
// one separator, so "db/x.csv" and "db\x.csv" name the same file.
std::string ConvertPathSeparators(const char* path);

// Copies source into dest (capacity bytes), cutting it to capacity - 1 characters, and always ends it
// with a NUL. Answers the number of characters written including the NUL (0 when capacity is 0).
size_t CopyString(const char* source, char* dest, size_t capacity);

template <size_t N>
size_t CopyString(const char* source, char (&dest)[N]) {
  return CopyString(source, dest, N);
}

// Compares as the game compares names: byte by byte as unsigned values with only the ASCII capitals
// A-Z folded to lower case; bytes from 0x80 up compare unchanged. Answers <0, 0 or >0.
int CompareNoCase(const char* a, const char* b);
// Folds only the ASCII capitals A to Z; bytes from 0x80 up stay as they are, so 'É' and 'é' differ.
constexpr char FoldAsciiCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Appends the printf-style text of one of the game's own formats; the texts it prints (names, texts of
// the language files) are arguments, of any length. Language-file patterns go through FormatPattern.
void AppendFormatted(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The C library's conversion: leading blanks skipped, stops at the first character that cannot
// continue a number, 0 when there is none.
double StringToDouble(const char* text);
// The same for a float (strtof), bit for bit: a plain number is read by std::from_chars, which rounds
// as the C library does and is much quicker (a saved game holds two million relations); whatever it
// does not take whole goes to strtof.
float StringToFloat(const char* text);
// The C library's integer conversion (atoi): leading blanks and a sign, then digits; 0 when there
// are none. Values beyond 32 bits are held at the nearest limit, as the game's original runtime did.
int32_t StringToInt(const char* text);
