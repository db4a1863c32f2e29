#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The game's file object over a C library stream. Names may use either slash and are looked up
// case-insensitively under the installation folder. Opening for reading recognises 16-bit text by its
// byte-order mark (FF FE little-endian, FE FF big-endian); characters of it are read as their low byte.
//
// Nothing throws: a failing operation answers false (or -1, or the character 0), keeps its message in
// the object and sets the failed flag. While the flag is set, reads, writes and position queries fail
// at once; TakeError hands the flag over once. Destroying the object closes the file.
class CFile {
public:
  static constexpr size_t NameSize = 100;   // 99 characters kept for messages
  static constexpr size_t ErrorSize = 200;  // 199 characters

  // Opens with a C library mode ("rb", "wb"); the mark is looked for unless the mode begins with 'w'.
  CFile(const char* name, const char* mode);
  // Opens for reading, as Open.
  explicit CFile(const char* name);
  // Closes the stream, then gives the window one chance to handle a waiting message.
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Closes what the object holds and opens the name with "rb". Answers true when it failed.
  bool Open(const char* name);

  // Reads exactly count bytes. A quiet read that fails answers false and changes nothing.
  bool Read(void* buffer, uint32_t count, bool quiet = false);
  bool ReadItems(void* buffer, uint32_t itemSize, uint32_t itemCount);
  bool Write(const void* buffer, uint32_t count);
  bool WriteItems(const void* buffer, uint32_t itemSize, uint32_t itemCount);

  // Back to the first character: byte 2 of 16-bit text, else byte 0.
  bool Rewind();
  bool Seek(uint32_t position);
  bool SeekRelative(int32_t offset);
  bool SeekFromEnd(int32_t offset);
  // The stream's position; -1 on failure or while failed.
  int32_t Tell();

  // True when the failed flag was set; clears it.
  bool TakeError();

  // One character of the text; 0 when the read failed.
  char GetChar(bool quiet = false);
  // GetChar that tells a failed read (false) from a NUL character of the file.
  bool ReadChar(char& c, bool quiet);
  // Reads up to the first NUL, CR or LF and answers the characters read, that last one included. A CR
  // LF line end therefore gives the line, then an empty line (answer 1). At the end of the file the
  // line ends there and the failed flag is set. At most capacity - 1 characters are stored.
  uint32_t ReadLine(char* buffer, uint32_t capacity);
  // As ReadLine, but only NUL ends the text. With no buffer the text is skipped and counted.
  uint32_t ReadString(char* buffer, uint32_t capacity);

  // The stream's end-of-file indicator; true when no stream is open.
  bool IsEof() const;
  void Flush();
  // A copy of the name for the caller to keep; none when the name is empty.
  std::unique_ptr<char[]> CopyName() const;

  uint32_t GetSize() const { return size_; }
  uint32_t GetPosition() const { return position_; }
  bool IsWide() const { return wide_; }
  bool IsSwapped() const { return swapped_; }
  bool HasFailed() const { return failed_; }
  const char* GetName() const { return name_; }
  const char* GetLastError() const { return lastError_; }

private:
  // Reads up to a NUL (or a line end when lineEnds is set); answers the characters read.
  uint32_t ReadText(char* buffer, uint32_t capacity, bool lineEnds);
  void OpenWithMode(const char* name, const char* mode);
  void CloseStream();
  void Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool SeekFailed();

  uint32_t position_ = 0;
  char name_[NameSize] = {};
  FILE* stream_ = nullptr;
  char lastError_[ErrorSize] = {};
  uint32_t size_ = 0;
  bool swapped_ = false;
  bool wide_ = false;
  bool failed_ = true;
};

// Opens the name for reading and closes it again; true when it opened.
bool FileExists(const char* name);

// The directory entries that match a pattern with the wildcards '*' and '?' in its last component
// ("scenarios\*.qzg"), compared without regard to ASCII case and taken in name order.
int CountMatchingFiles(const char* pattern);
// Every match's name in that order, with its extension; empty, and nothing shown, when none matches.
std::vector<std::string> ListMatchingFiles(const char* pattern);
// Writes the name of the index-th match (0 = first) into out, without its last four characters (a dot
// and a three-letter extension) unless keepExtension is set; names shorter than four stay whole. Each
// step of the search that finds nothing shows "File not found!"; out is then left empty.
char* FindMatchingFile(char* out, size_t capacity, const char* pattern, int index, bool keepExtension);
template <size_t N>
char* FindMatchingFile(char (&out)[N], const char* pattern, int index, bool keepExtension) {
  return FindMatchingFile(out, N, pattern, index, keepExtension);
}

// The application shell's window-message pump, PumpOneWindowMessage (take one waiting message and
// dispatch it), called after every file is closed so that long loads keep the window responsive.
// Empty until the shell fills it.
void SetWindowMessagePump(std::function<void()> pump);
