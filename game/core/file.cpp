/*
 * Wraps a C stream so that callers can run many reads in a row and look at one failed flag
 * afterwards. OpenWithMode resets the state, measures the size and looks for a byte-order mark,
 * which decides how ReadChar takes characters apart. Text reading is built in layers: ReadLine and
 * ReadString use ReadText, which uses GetChar, ReadChar and finally Read. The free functions below
 * list a folder and pick names from it by pattern, without a CFile.
 */
#include "core/file.h"

#include <fnmatch.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/logs.h"
#include "core/text_helpers.h"
#include "platform/paths.h"

namespace {

std::function<void()> g_windowMessagePump;

// CFile and FileExists both open through here, so a name leads to the same path in both.
FILE* OpenStream(const char* name, const char* mode) {
  return std::fopen(MapGamePath(ConvertPathSeparators(name)).c_str(), mode);
}

}  // namespace

void SetWindowMessagePump(std::function<void()> pump) { g_windowMessagePump = std::move(pump); }

CFile::CFile(const char* name, const char* mode) { OpenWithMode(name, mode); }

CFile::CFile(const char* name) { OpenWithMode(name, "rb"); }

// The stream is closed before the pump runs, so whatever the message sets off finds this file
// already closed.
CFile::~CFile() {
  CloseStream();
  if (g_windowMessagePump) g_windowMessagePump();
}

// The result is the failed flag, so true means failure, the reverse of the other operations.
bool CFile::Open(const char* name) {
  CloseStream();
  OpenWithMode(name, "rb");
  return failed_;
}

void CFile::CloseStream() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
}

void CFile::OpenWithMode(const char* name, const char* mode) {
  // Counts as failed until the stream is open, so the early return below needs no further work.
  failed_ = true;
  wide_ = swapped_ = false;
  size_ = position_ = 0;
  CopyString(name, name_);
  stream_ = OpenStream(name, mode);
  if (!stream_) return;

  failed_ = false;
  if (std::fseek(stream_, 0, SEEK_END) != 0) {
    SeekFailed();
    return;
  }
  const long end = std::ftell(stream_);
  if (end < 0) {
    Fail("Could not return current file position in file %s!\n", name_);
    return;
  }
  // Measured once, at opening. Write moves position_ but leaves this value alone.
  size_ = uint32_t(end);
  if (std::fseek(stream_, 0, SEEK_SET) != 0) {
    SeekFailed();
    return;
  }
  // A stream opened for writing has no mark to read; trying would mark the new file as failed.
  if (mode[0] == 'w') return;

  // A file shorter than the mark fails here and stays a failed file.
  unsigned char mark[2];
  if (!Read(mark, 2)) return;
  if (mark[0] == 0xFE && mark[1] == 0xFF) {
    wide_ = swapped_ = true;
  } else if (mark[0] == 0xFF && mark[1] == 0xFE) {
    wide_ = true;
  } else {
    // No mark, so the two bytes belong to the content and are given back. With a mark the position
    // stays at 2, where Rewind also returns to.
    Seek(0);
  }
}

void CFile::Fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(lastError_, sizeof lastError_, format, args);
  va_end(args);
  // The finished message is passed as an argument, not as the format, so a percent sign in a file
  // name is printed as it is.
  DebugTrace("%s", lastError_);
  failed_ = true;
}

// Answers false in every case, so that a seek can report and return in one statement.
bool CFile::SeekFailed() {
  Fail(" Error seeking in file %s!\n", name_);
  return false;
}

bool CFile::Read(void* buffer, uint32_t count, bool quiet) {
  // Both are tested because TakeError can clear the flag of a file that never opened; the flag is
  // then set again here.
  if (failed_ || !stream_) {
    DebugTrace(" No valid file!\n");
    failed_ = true;
    return false;
  }
  if (std::fread(buffer, 1, count, stream_) == count) {
    position_ += count;
    return true;
  }
  // A quiet read that comes up short leaves the flag and the message as they were, so a caller can
  // probe for the end of the file.
  if (!quiet) Fail(" Error reading file %s (%s)!\n", name_, std::strerror(errno));
  return false;
}

bool CFile::ReadItems(void* buffer, uint32_t itemSize, uint32_t itemCount) {
  // Multiplied in 64 bits: 65536 items of 65536 bytes would wrap to 0 in 32 bits, and the read
  // would succeed with nothing read.
  const uint64_t total = uint64_t(itemSize) * itemCount;
  if (total > UINT32_MAX) {
    Fail(" Error reading file %s (%s)!\n", name_, "too large");
    return false;
  }
  return Read(buffer, uint32_t(total));
}

bool CFile::Write(const void* buffer, uint32_t count) {
  if (failed_ || !stream_) {
    DebugTrace(" No valid file!\n");
    failed_ = true;
    return false;
  }
  if (std::fwrite(buffer, 1, count, stream_) != count) {
    Fail(" Error writing file %s!\n", name_);
    return false;
  }
  position_ += count;
  return true;
}

bool CFile::WriteItems(const void* buffer, uint32_t itemSize, uint32_t itemCount) {
  const uint64_t total = uint64_t(itemSize) * itemCount;
  if (total > UINT32_MAX) {
    Fail(" Error writing file %s!\n", name_);
    return false;
  }
  return Write(buffer, uint32_t(total));
}

// Like the other seeks, this tests the stream but not the failed flag, and success does not clear
// the flag. TakeError does that.
bool CFile::Rewind() {
  const uint32_t start = wide_ ? 2 : 0;
  if (!stream_ || std::fseek(stream_, start, SEEK_SET) != 0) return SeekFailed();
  position_ = start;
  return true;
}

bool CFile::Seek(uint32_t position) {
  if (!stream_ || std::fseek(stream_, long(position), SEEK_SET) != 0) return SeekFailed();
  position_ = position;
  return true;
}

bool CFile::SeekRelative(int32_t offset) {
  if (!stream_ || std::fseek(stream_, offset, SEEK_CUR) != 0) return SeekFailed();
  // Added in 64 bits so that a negative offset counts backwards: 10 and -4 give 6.
  position_ = uint32_t(int64_t(position_) + offset);
  return true;
}

bool CFile::SeekFromEnd(int32_t offset) {
  if (!stream_ || std::fseek(stream_, offset, SEEK_END) != 0) return SeekFailed();
  // Where the stream now stands; callers pass 0, which makes it the size.
  position_ = uint32_t(int64_t(size_) + offset);
  return true;
}

int32_t CFile::Tell() {
  if (failed_ || !stream_) {
    DebugTrace(" No valid file!\n ");
    return -1;
  }
  const long at = std::ftell(stream_);
  if (at < 0) {
    Fail("Could not return current file position in file %s!\n", name_);
    return -1;
  }
  return int32_t(at);
}

// Clears the flag but keeps the message and the stream, so reading can go on from where the stream
// stands.
bool CFile::TakeError() {
  const bool was = failed_;
  failed_ = false;
  return was;
}

bool CFile::ReadChar(char& c, bool quiet) {
  if (!wide_) {
    unsigned char byte;
    if (!Read(&byte, 1, quiet)) return false;
    c = char(byte);
    return true;
  }
  // The letter A is stored as 41 00 in little-endian text and 00 41 when swapped, so the byte to
  // keep is the first or the second.
  unsigned char unit[2];
  if (!Read(unit, 2, quiet)) return false;
  // The low byte of the unit; characters above 255 lose their high byte.
  c = char(swapped_ ? unit[1] : unit[0]);
  return true;
}

char CFile::GetChar(bool quiet) {
  char c;
  return ReadChar(c, quiet) ? c : '\0';
}

// A failed read arrives as the character 0, which ends the loop at the end of the file and is
// counted like a real NUL. For "ab", CR, LF and a capacity of 2, ReadLine stores "a" and answers
// 3.
uint32_t CFile::ReadText(char* buffer, uint32_t capacity, bool lineEnds) {
  uint32_t count = 0;
  uint32_t stored = 0;
  for (;;) {
    const char c = GetChar();
    ++count;
    if (c == '\0' || (lineEnds && (c == '\r' || c == '\n'))) break;
    // Characters that do not fit are still read and counted, so the next call starts after the
    // line end. Written as stored + 1 because capacity - 1 would wrap for a capacity of 0.
    if (buffer && stored + 1 < capacity) buffer[stored++] = c;
  }
  if (buffer && capacity > 0) buffer[stored] = '\0';
  return count;
}

uint32_t CFile::ReadLine(char* buffer, uint32_t capacity) { return ReadText(buffer, capacity, true); }

uint32_t CFile::ReadString(char* buffer, uint32_t capacity) { return ReadText(buffer, capacity, false); }

// The C library sets this indicator when a read runs into the end, so it is still false just after
// the last byte was read.
bool CFile::IsEof() const { return !stream_ || std::feof(stream_) != 0; }

void CFile::Flush() {
  if (stream_) std::fflush(stream_);
}

std::unique_ptr<char[]> CFile::CopyName() const {
  const size_t n = std::strlen(name_);
  if (n == 0) return nullptr;
  auto copy = std::make_unique<char[]>(n + 1);
  std::memcpy(copy.get(), name_, n + 1);
  return copy;
}

// Looks at no content, so an empty file exists here although a CFile opened on it for reading ends
// up failed.
bool FileExists(const char* name) {
  FILE* stream = OpenStream(name, "rb");
  if (!stream) return false;
  std::fclose(stream);
  return true;
}

namespace {

// Name order with letters folded; names that differ only in case keep a fixed order.
bool FoldedLess(const std::string& a, const std::string& b) {
  // Without the second comparison, names equal but for case could change places between calls,
  // since neither the folder listing nor std::sort promises an order for them.
  const int c = CompareNoCase(a.c_str(), b.c_str());
  return c != 0 ? c < 0 : a < b;
}

// The names in the pattern's folder that its last component matches, in name order.
std::vector<std::string> MatchingNames(const char* pattern) {
  const std::string_view text(pattern);
  // The separator stays with the folder: "scenarios\*.qzg" splits into "scenarios\" and "*.qzg".
  const size_t cut = text.find_last_of("\\/");
  const std::string folder = cut == std::string_view::npos ? "." : MapGamePath(text.substr(0, cut + 1));
  const std::string wildcard(cut == std::string_view::npos ? text : text.substr(cut + 1));

  std::vector<std::string> names;
  std::error_code ec;
  // With the error code nothing is thrown: a folder that cannot be opened gives an empty list, and
  // an error on the way ends the walk with the names found so far.
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (::fnmatch(wildcard.c_str(), name.c_str(), FNM_NOESCAPE | FNM_CASEFOLD) == 0) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), FoldedLess);
  return names;
}

}  // namespace

int CountMatchingFiles(const char* pattern) { return int(MatchingNames(pattern).size()); }

std::vector<std::string> ListMatchingFiles(const char* pattern) { return MatchingNames(pattern); }

char* FindMatchingFile(char* out, size_t capacity, const char* pattern, int index, bool keepExtension) {
  if (capacity > 0) out[0] = '\0';
  // The folder is listed anew at each call, so an index holds only while the folder stays the
  // same. ListMatchingFiles gets all names from one listing.
  const std::vector<std::string> names = MatchingNames(pattern);
  // The search takes the first match, then one step per index; every step that finds nothing shows.
  if (names.empty()) CriticalError("File not found!");
  // With two matches and index 3, steps 2 and 3 both report.
  for (int step = 1; step <= index; ++step)
    if (size_t(step) >= names.size()) CriticalError("File not found!");
  if (index < 0 || size_t(index) >= names.size()) return out;

  std::string name = names[size_t(index)];
  // Cuts four characters without looking for a dot: "hastings.qzg" becomes "hastings".
  if (!keepExtension && name.size() >= 4) name.resize(name.size() - 4);
  CopyString(name.c_str(), out, capacity);
  return out;
}
