#pragma once

#include <cstddef>
#include <cstdint>

#include "core/file.h"

// Reads the game's semicolon tables ("excel" files: db\*.csv, the language files) field by field. A
// field ends at ';' or LF and at nothing else: a CR before the LF stays in the last field of a line,
// and there is no quoting. The caller knows its table's layout and asks for each field in turn.
//
// Every field operation answers true when the field ended at a separator and false when the file
// ended (the field keeps what was read up to there). 16-bit files read like 8-bit ones.
class CTableReader {
public:
  // A file that cannot be opened (or is shorter than two bytes) shows "excel file not found\n" once;
  // after Ignore the reader reads as an empty file.
  explicit CTableReader(const char* fileName);
  virtual ~CTableReader() = default;
  CTableReader(const CTableReader&) = delete;
  CTableReader& operator=(const CTableReader&) = delete;

  // Stores at most capacity - 1 characters; the rest of the field is read and dropped.
  bool ReadString(char* buffer, uint32_t capacity);
  template <size_t N>
  bool ReadString(char (&buffer)[N]) {
    return ReadString(buffer, uint32_t(N));
  }
  // The C library's integer conversion: leading blanks skipped, stops at the first non-digit, 0 for
  // an empty or non-numeric field. The short and byte readers keep the low bits.
  bool ReadInt(int32_t& out);
  bool ReadShort(uint16_t& out);
  bool ReadByte(uint8_t& out);
  // Read with "%f"; an empty field leaves out unchanged. ReadDouble reads a float and widens it.
  bool ReadFloat(float& out);
  bool ReadDouble(double& out);

  // Passes count separators (';' or LF).
  bool SkipFields(int count);
  // Passes count line feeds.
  bool SkipLines(int count);
  // The line feeds in the file (a last line without one is not counted); the reader is left at the
  // start.
  uint32_t CountLines();
  // Back to the first character, reading afresh even after the end of the file was reached.
  void Rewind();
  bool Flush();

  // Whether the last field read ended at a line feed (false after ';' or the end of the file).
  bool EndedAtLineEnd() const { return lastSeparator_ == '\n'; }

private:
  // Longest text a numeric field keeps for its conversion.
  static constexpr uint32_t NumberSize = 1000;

  bool ReadField(char* buffer, uint32_t capacity);
  // A failed read is the end of the table.
  bool NextChar(char& c, bool quiet);

  CFile file_;
  char lastSeparator_ = 0;
  bool unreadable_ = false;  // the file did not open: the table reads as empty
};
