/*
 * Splits a character stream into fields that end at a separator and converts them to numbers. All
 * reading goes through NextChar, so a file that did not open acts as an empty one in every
 * operation. The numeric readers take their text from ReadField, which alone sets lastSeparator_;
 * skipping and counting leave it describing the last field read.
 */
#include "core/table_reader.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/logs.h"
#include "core/text_helpers.h"

CTableReader::CTableReader(const char* fileName) : file_(fileName) {
  if (file_.TakeError()) {
    CriticalError("%s", "excel file not found\n");
    unreadable_ = true;
  }
}

bool CTableReader::NextChar(char& c, bool quiet) { return !unreadable_ && file_.ReadChar(c, quiet); }

bool CTableReader::ReadField(char* buffer, uint32_t capacity) {
  uint32_t stored = 0;
  bool more = false;
  // Cleared first, so that a field cut off by the end of the file does not report the previous
  // field's separator.
  lastSeparator_ = 0;
  char c;
  // A failed read is the end of the file, also for a file that failed before.
  while (NextChar(c, false)) {
    if (c == ';' || c == '\n') {
      lastSeparator_ = c;
      more = true;
      break;
    }
    // Adding to stored, not subtracting from capacity, keeps a capacity of 0 from wrapping round.
    // With capacity 4, "abcdef;" stores "abc" and still reads past the ';'.
    if (stored + 1 < capacity) buffer[stored++] = c;
  }
  if (capacity > 0) buffer[stored] = '\0';
  return more;
}

bool CTableReader::ReadString(char* buffer, uint32_t capacity) { return ReadField(buffer, capacity); }

bool CTableReader::ReadInt(int32_t& out) {
  char text[NumberSize];
  const bool more = ReadField(text, NumberSize);
  out = StringToInt(text);
  return more;
}

bool CTableReader::ReadShort(uint16_t& out) {
  int32_t value;
  const bool more = ReadInt(value);
  // 70000 becomes 4464 and -1 becomes 65535.
  out = uint16_t(value);
  return more;
}

bool CTableReader::ReadByte(uint8_t& out) {
  int32_t value;
  const bool more = ReadInt(value);
  out = uint8_t(value);
  return more;
}

bool CTableReader::ReadFloat(float& out) {
  char text[NumberSize];
  const bool more = ReadField(text, NumberSize);
  float value;
  // Text that does not parse leaves out as it was, whereas ReadInt writes 0.
  if (std::sscanf(text, "%f", &value) == 1) out = value;
  return more;
}

bool CTableReader::ReadDouble(double& out) {
  char text[NumberSize];
  const bool more = ReadField(text, NumberSize);
  // Read at float precision: the tables' numbers are floats wherever they end up.
  float value;
  if (std::sscanf(text, "%f", &value) == 1) out = double(value);
  return more;
}

bool CTableReader::SkipFields(int count) {
  if (count < 1) return true;
  int passed = 0;
  char c;
  while (NextChar(c, false)) {
    // A line feed counts like ';', so a count above the fields left runs on into the next line.
    if ((c == ';' || c == '\n') && ++passed == count) return true;
  }
  return false;
}

bool CTableReader::SkipLines(int count) {
  if (count < 1) return true;
  int passed = 0;
  char c;
  while (NextChar(c, true)) {
    if (c == '\n' && ++passed == count) return true;
  }
  return false;
}

uint32_t CTableReader::CountLines() {
  Rewind();
  uint32_t lines = 0;
  char c;
  while (NextChar(c, true))
    if (c == '\n') ++lines;
  Rewind();
  return lines;
}

void CTableReader::Rewind() {
  if (unreadable_) return;
  file_.Rewind();
  // The end of the file left the file failed; reading starts afresh from here.
  file_.TakeError();
}

bool CTableReader::Flush() {
  file_.Flush();
  return true;
}
