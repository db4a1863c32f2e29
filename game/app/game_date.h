#pragma once

#include <cstddef>

class CDate;

// Writes the date as the player reads it, following the shell's date pattern (the text of DATE): 'D'
// the day of the month, 'M' the month's name, 'Y' the year; every other character as it stands.
// Writes at most capacity - 1 characters and always ends the text; a month beyond 0..11 is taken
// modulo 12. Answers the length of the pattern.
size_t FormatGameDate(char* buffer, size_t capacity, const CDate& date);
