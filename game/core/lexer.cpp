#include "core/lexer.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/keyword_dictionary.h"
#include "core/keyword_table.h"
#include "core/logs.h"
#include "core/named_flag_list.h"
#include "core/text_helpers.h"
#include "platform/paths.h"

namespace {

constexpr size_t kReadSize = 64 * 1024;
constexpr size_t kWriteSize = 64 * 1024;
constexpr unsigned char kDirectiveMarker = 0xA4;

const CNamedFlagList* g_optionFlags = nullptr;

// The read buffer of the last lexer that closed, kept for the next one: the game opens a lexer for
// each country's AI file, one after another.
thread_local std::unique_ptr<unsigned char[]> t_spareReadBuffer;

std::unique_ptr<unsigned char[]> TakeReadBuffer(size_t size) {
  if (t_spareReadBuffer) return std::move(t_spareReadBuffer);
  // Only the bytes read are looked at: no need to clear the buffer first.
  return std::make_unique_for_overwrite<unsigned char[]>(size);
}

void GiveBackReadBuffer(std::unique_ptr<unsigned char[]>& buffer) {
  if (buffer && !t_spareReadBuffer) t_spareReadBuffer = std::move(buffer);
  buffer.reset();
}

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  classes['='] = TOKEN_EQUALS;
  classes['"'] = TOKEN_QUOTE;
  classes['{'] = TOKEN_OPEN_BRACE;
  classes['}'] = TOKEN_CLOSE_BRACE;
  classes['('] = TOKEN_OPEN_PAREN;
  classes[')'] = TOKEN_CLOSE_PAREN;
  classes[','] = TOKEN_COMMA;
  classes['!'] = TOKEN_COMMENT;
  classes['#'] = TOKEN_COMMENT;
  classes[';'] = TOKEN_COMMENT;
  classes[kDirectiveMarker] = TOKEN_DIRECTIVE;
  return classes;
}

// What isspace accepts in the C locale.
constexpr std::array<bool, 256> MakeSpaces() {
  std::array<bool, 256> spaces{};
  for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) spaces[c] = true;
  return spaces;
}

// The bytes that matter while blocks are passed over.
constexpr std::array<uint8_t, 256> MakeSkipStops() {
  std::array<uint8_t, 256> stops{};
  for (unsigned char c : {'\n', '{', '}', '"', '!', '#', ';'}) stops[c] = 1;
  stops[kDirectiveMarker] = 1;
  return stops;
}

// The bytes that go on a word: no blank, and no byte that starts a token of another class.
constexpr std::array<bool, 256> MakeWordBytes() {
  std::array<bool, 256> word{};
  const std::array<uint8_t, 256> classes = MakeClasses();
  const std::array<bool, 256> spaces = MakeSpaces();
  for (size_t c = 0; c < 256; ++c) word[c] = classes[c] == TOKEN_WORD_CHAR && !spaces[c];
  return word;
}

constexpr std::array<uint8_t, 256> kClasses = MakeClasses();
constexpr std::array<uint8_t, 256> kSkipStops = MakeSkipStops();
constexpr std::array<bool, 256> kSpaces = MakeSpaces();
constexpr std::array<bool, 256> kWordBytes = MakeWordBytes();

// The game path as it stands, '\\' turned into '/' and empty parts dropped: what MapGamePath answers
// for a path whose every part exists with these very letters.
std::string PlainGamePath(const char* gamePath) {
  std::string path = gamePath[0] == '/' ? "/" : "";
  for (const char* c = gamePath; *c;) {
    while (*c == '/' || *c == '\\') ++c;
    if (!*c) break;
    if (!path.empty() && path.back() != '/') path += '/';
    while (*c && *c != '/' && *c != '\\') path += *c++;
  }
  return path;
}

int OpenForReading(const std::string& path) {
  int fd;
  do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// A file that opens under its plain path is the one MapGamePath would find, whose letter-folding
// search of each folder is spared; only a name that does not open so is looked up that way.
int OpenGameFileForReading(const char* gamePath) {
  const int fd = OpenForReading(PlainGamePath(gamePath));
  return fd >= 0 ? fd : OpenForReading(MapGamePath(gamePath));
}

bool IsNumberText(const char* text) {
  for (const char* p = text; *p; ++p)
    if (!((*p >= '0' && *p <= '9') || *p == '.' || *p == '-')) return false;
  return true;
}

// "IF tag": the tag is the word after the directive's own word, cut to the length of a flag's tag.
void CutDirectiveTag(const char* line, char (&tag)[256]) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line);
  while (*p && !kSpaces[*p]) ++p;
  while (*p && kSpaces[*p]) ++p;
  size_t n = 0;
  while (*p && !kSpaces[*p]) {
    if (n < sizeof tag - 1) tag[n++] = char(*p);
    ++p;
  }
  tag[n] = '\0';
}

}  // namespace

void CLexer::SetOptionFlags(const CNamedFlagList* flags) { g_optionFlags = flags; }

CLexer::CLexer(const char* fileName, const char* mode, Missing missing) {
  CopyString(fileName, name_);
  if (mode[0] == 'r' && std::strchr(mode, '+') == nullptr) {
    fd_ = OpenGameFileForReading(fileName);
  } else {
    // Line ends are handled here rather than by the C library.
    std::string binaryMode = mode;
    if (binaryMode.find('b') == std::string::npos) binaryMode += 'b';
    file_ = std::fopen(MapGamePath(fileName).c_str(), binaryMode.c_str());
  }
  if (!IsOpen()) {
    if (missing == Missing::Report) CriticalError("Couldn't open file:%s\n", fileName);
    return;
  }
  if (mode[0] == 'r') buffer_ = TakeReadBuffer(kReadSize);
}

CLexer::~CLexer() {
  GiveBackReadBuffer(buffer_);
  if (fd_ >= 0) ::close(fd_);
  if (!file_) return;
  FlushWrites();
  std::fclose(file_);
}

uint32_t CLexer::CharClass(unsigned char byte) { return kClasses[byte]; }

bool CLexer::IsPlainWord(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (kClasses[byte] != TOKEN_WORD_CHAR || kSpaces[byte]) return false;
  }
  return true;
}

uint32_t CLexer::WordToToken() const {
  // No keyword is made only of digits, '.' and '-', so testing for a number first finds the same
  // id and spares the dictionary the many numbers of a saved game.
  if (IsNumberText(current_.text)) return TOKEN_NUMBER;
  const int32_t keyword = KeywordDictionary().FindNumber(current_.text);
  return keyword >= 0 ? uint32_t(keyword) : TOKEN_TEXT;
}

bool CLexer::NextToken() {
  if (pending_) {
    pending_ = false;
    return peekedResult_;
  }
  if (ended_) return false;
  if (ReadToken()) return true;
  ended_ = true;
  return false;
}

const CToken& CLexer::PeekToken() {
  if (!pending_) {
    peekedResult_ = NextToken();
    // The end has no text: the last token's would otherwise read as the end's.
    if (!peekedResult_) {
      current_.id = TOKEN_END;
      current_.text[0] = '\0';
    }
    pending_ = true;
  }
  return current_;
}

bool CLexer::SkipBlocks(uint32_t depth) {
  if (pending_) {
    pending_ = false;
    if (!peekedResult_) return false;
    if (current_.id == TOKEN_OPEN_BRACE) ++depth;
    if (current_.id == TOKEN_CLOSE_BRACE && --depth == 0) return true;
  }
  if (ended_ || depth == 0) return !ended_;
  for (;;) {
    if (pos_ == end_ && !Refill()) break;
    const int c = buffer_[pos_++];
    if (kSkipStops[c] == 0) continue;
    bool more = true;
    switch (c) {
      case '\n':
        ++line_;
        break;
      case '{':
        ++depth;
        break;
      case '}':
        if (--depth == 0) {
          tokenLine_ = line_;
          current_.id = TOKEN_CLOSE_BRACE;
          current_.text[0] = '}';
          current_.text[1] = '\0';
          return true;
        }
        break;
      case '"':
        ReadQuotedText();
        break;
      case kDirectiveMarker:
        more = ReadDirective();
        break;
      default:  // a comment
        more = SkipComment();
    }
    if (!more) break;
  }
  ended_ = true;
  return false;
}

bool CLexer::Refill() {
  if (!buffer_ || atEof_) return false;
  pos_ = 0;
  end_ = 0;
  if (fd_ < 0) {
    end_ = std::fread(buffer_.get(), 1, kReadSize, file_);
    return end_ > 0;
  }
  // Game files are plain files: a read that answers less than asked has met the end, and after the
  // end nothing more is asked of the system.
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.get(), kReadSize);
    if (got < 0 && errno == EINTR) continue;
    if (got < ssize_t(kReadSize)) atEof_ = true;
    end_ = got > 0 ? size_t(got) : 0;
    return end_ > 0;
  }
}

bool CLexer::ReadToken() {
  for (;;) {
    int c;
    do {
      c = Get();
      if (c < 0) return false;
      if (c == '\n') ++line_;
    } while (kSpaces[c]);

    tokenLine_ = line_;
    current_.id = kClasses[c];
    current_.text[0] = char(c);
    current_.text[1] = '\0';
    switch (current_.id) {
      case TOKEN_WORD_CHAR:
        ReadWord();
        return true;
      case TOKEN_QUOTE:
        ReadQuotedText();
        return true;
      case TOKEN_COMMENT:
        if (!SkipComment()) return false;
        break;
      case TOKEN_DIRECTIVE:
        if (!ReadDirective()) return false;
        break;
      default:
        return true;
    }
  }
}

// The first byte is in the text already. Ends before a byte of another class, which starts the next
// token, or after a blank. A word longer than a token's text is cut; the rest of it is passed over.
void CLexer::ReadWord() {
  size_t n = 1;
  for (;;) {
    if (pos_ == end_ && !Refill()) break;  // the last word of a file without a final newline still counts
    // The word's bytes up to the end of what is read, taken in one run.
    const unsigned char* const from = buffer_.get() + pos_;
    const unsigned char* const end = buffer_.get() + end_;
    const unsigned char* at = from;
    while (at != end && kWordBytes[*at]) ++at;
    const size_t run = size_t(at - from);
    const size_t room = sizeof current_.text - 1 - n;
    std::memcpy(current_.text + n, from, run < room ? run : room);
    n += run < room ? run : room;
    pos_ += run;
    if (at == end) continue;
    if (kSpaces[*at] && Get() == '\n') ++line_;
    break;
  }
  current_.text[n] = '\0';
  current_.id = WordToToken();
}

// Nothing is escaped; the newlines inside are kept and not counted. An unterminated text runs to the
// end of the file. A text longer than a token's is cut.
void CLexer::ReadQuotedText() {
  size_t n = 0;
  for (;;) {
    const int c = Get();
    if (c < 0 || c == '"') break;
    if (n < sizeof current_.text - 1) current_.text[n++] = char(c);
  }
  current_.text[n] = '\0';
  current_.id = TOKEN_TEXT;
}

bool CLexer::SkipComment() {
  for (;;) {
    if (pos_ == end_ && !Refill()) return false;
    const void* newline = std::memchr(buffer_.get() + pos_, '\n', end_ - pos_);
    if (newline) {
      pos_ = size_t(static_cast<const unsigned char*>(newline) - buffer_.get()) + 1;
      ++line_;
      return true;
    }
    pos_ = end_;
  }
}

// A directive line: "IF tag" sets the skip switch to the option's flag; a line starting with 'E' or
// whose second character is 'L' turns it over; others leave it. While it is on, the text up to and
// including the next 0xA4 byte is passed over. A directive line shorter than two characters, or one
// cut off by the end of the file, ends the input.
bool CLexer::ReadDirective() {
  // Written up to its terminator before it is read, so left uncleared.
  if (!directive_) directive_ = std::make_unique_for_overwrite<char[]>(kDirectiveSize);
  size_t length = 0;
  for (;;) {
    const int c = Get();
    if (c < 0) return false;
    if (c == '\n') break;
    if (length < kDirectiveSize - 1) directive_[length] = char(c);
    ++length;
  }
  if (length < 2) return false;
  ++line_;
  directive_[length < kDirectiveSize - 1 ? length : kDirectiveSize - 1] = '\0';

  if (directive_[0] == 'I') {
    char tag[256];
    CutDirectiveTag(directive_.get(), tag);
    skip_ = g_optionFlags && g_optionFlags->GetFlag(tag) != 0;
  } else if (directive_[0] == 'E' || directive_[1] == 'L') {
    skip_ = !skip_;
  }
  return skip_ ? SkipSection() : true;
}

bool CLexer::SkipSection() {
  for (;;) {
    const int c = Get();
    if (c < 0) return false;
    if (c == '\n') ++line_;
    if (c == kDirectiveMarker) return true;
  }
}

bool CLexer::WriteText(const char* text) { return WriteText(text, std::strlen(text)); }

bool CLexer::WriteText(const char* text, size_t length) {
  if (!file_ || writeFailed_) return false;
  if (!writeBuffer_) writeBuffer_ = std::make_unique_for_overwrite<char[]>(kWriteSize);
  if (writeEnd_ + 2 * length <= kWriteSize) {
    // Most texts are short tokens with room to spare.
    for (size_t i = 0; i < length; ++i) {
      if (text[i] == '\n') writeBuffer_[writeEnd_++] = '\r';
      writeBuffer_[writeEnd_++] = text[i];
    }
    return true;
  }
  while (length > 0) {
    const char* newline = static_cast<const char*>(std::memchr(text, '\n', length));
    size_t run = newline ? size_t(newline - text) : length;
    length -= run;
    while (run > 0) {
      if (writeEnd_ == kWriteSize && !FlushWrites()) return false;
      const size_t n = run < kWriteSize - writeEnd_ ? run : kWriteSize - writeEnd_;
      std::memcpy(writeBuffer_.get() + writeEnd_, text, n);
      writeEnd_ += n;
      text += n;
      run -= n;
    }
    if (newline) {
      if (writeEnd_ + 2 > kWriteSize && !FlushWrites()) return false;
      writeBuffer_[writeEnd_++] = '\r';
      writeBuffer_[writeEnd_++] = '\n';
      ++text;
      --length;
    }
  }
  return true;
}

bool CLexer::Flush() { return file_ && FlushWrites() && std::fflush(file_) == 0; }

bool CLexer::Close() {
  if (!IsOpen()) return false;
  bool written = true;
  bool closed = true;
  if (fd_ >= 0) {
    closed = ::close(fd_) == 0;
    fd_ = -1;
  } else {
    written = FlushWrites();
    closed = std::fclose(file_) == 0;
  }
  file_ = nullptr;
  GiveBackReadBuffer(buffer_);
  pos_ = end_ = 0;
  ended_ = true;
  pending_ = false;
  return written && closed;
}

bool CLexer::FlushWrites() {
  if (writeEnd_ == 0 || writeFailed_) return !writeFailed_;
  writeFailed_ = std::fwrite(writeBuffer_.get(), 1, writeEnd_, file_) != writeEnd_;
  writeEnd_ = 0;
  return !writeFailed_;
}
