#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "core/token.h"

class CNamedFlagList;

// Turns one script file into tokens: words, numbers, quoted texts and the punctuation of
// key = value statements and their blocks. Comments run from '!', '#' or ';' to the end of the line.
// A line starting with the byte 0xA4 is a directive that may skip the section behind it, by the
// scenario's options. Opened for writing, it is the output file of the script writer.
//
// Lines end in LF or CR LF; a CR before an LF is dropped, as the game's text-mode files did.
class CLexer {
public:
  static constexpr size_t kNameSize = 256;
  static constexpr size_t kDirectiveSize = 8192;

  // Whether a file that cannot be opened is shown in the critical-error box.
  enum class Missing { Report, Quiet };

  // mode "r" to read, "w" to write. A file that cannot be opened is reported in the critical-error
  // box, unless told to stay quiet; the lexer then has no file and reads nothing.
  CLexer(const char* fileName, const char* mode, Missing missing = Missing::Report);
  virtual ~CLexer();
  CLexer(const CLexer&) = delete;
  CLexer& operator=(const CLexer&) = delete;

  // Makes the next token current; false at the end of input, and at every call after it. A token
  // that PeekToken read is handed out without reading.
  bool NextToken();
  // The next token without taking it: repeated peeks see the same token. At the end of input its id
  // is TOKEN_END and its text empty.
  const CToken& PeekToken();

  // Passes over the tokens of depth open blocks up to and including the "}" that closes the outermost,
  // which becomes current, without telling words apart: braces count except inside quoted texts,
  // comments and skipped sections. False at the end of input.
  bool SkipBlocks(uint32_t depth);

  // The token id a byte starts; 0 for a byte that belongs to a word.
  static uint32_t CharClass(unsigned char byte);
  // Whether the text reads back as this one word: not empty, and no blank, punctuation, comment sign or
  // directive byte in it. Writers quote any other text that comes from outside.
  static bool IsPlainWord(std::string_view text);
  // The id of the current text read as a word: a keyword's, TOKEN_NUMBER or TOKEN_TEXT.
  uint32_t WordToToken() const;

  const CToken& Current() const { return current_; }
  // Newlines consumed so far, from 0; reports print line + 1.
  int32_t Line() const { return line_; }
  // The line (from 0) on which the current token began. A word takes the newline that ends it, so
  // Line() has often moved on past the token already.
  int32_t TokenLine() const { return tokenLine_; }
  // The file name as given, cut to 255 characters.
  const char* Name() const { return name_; }
  bool IsOpen() const { return file_ != nullptr || fd_ >= 0; }

  // Writes text to a lexer opened for writing, "\n" as CR LF. False when there is no file or the
  // write fails. The text is gathered in a buffer of its own and reaches the file when the buffer is
  // full and when the lexer closes: a failure shows at the write that fills the buffer, and from then
  // on every write fails.
  bool WriteText(const char* text);
  bool WriteText(const char* text, size_t length);
  // Hands what is gathered to the file; false when there is no file or any write so far failed.
  bool Flush();
  // Hands what is gathered to the file and closes it; false when there was no file, any write failed
  // or the close did. The lexer reads and writes nothing afterwards.
  bool Close();

  // The scenario options that directive lines consult; null (the default) means none is set. The
  // owner of the settings fills the slot and keeps the list alive while scripts are read.
  static void SetOptionFlags(const CNamedFlagList* flags);

private:
  bool ReadToken();
  void ReadWord();
  void ReadQuotedText();
  bool SkipComment();
  bool ReadDirective();
  bool SkipSection();

  bool Refill();
  int Peek() {
    if (pos_ == end_ && !Refill()) return -1;
    return buffer_[pos_];
  }
  // A CR before an LF is dropped.
  int Get() {
    if (pos_ == end_ && !Refill()) return -1;
    const int c = buffer_[pos_++];
    if (c == '\r' && Peek() == '\n') return buffer_[pos_++];
    return c;
  }

  bool peekedResult_ = false;
  // Writing goes through the C library; reading straight from the descriptor into the buffer below,
  // which spares the library's own buffer and its extra calls (the game opens a file per country).
  std::FILE* file_ = nullptr;
  int fd_ = -1;
  bool atEof_ = false;
  CToken current_;
  bool pending_ = false;
  bool skip_ = false;
  bool ended_ = false;
  int32_t line_ = 0;
  int32_t tokenLine_ = 0;
  char name_[kNameSize] = {};

  bool FlushWrites();

  std::unique_ptr<unsigned char[]> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  // Writing goes through this rather than a C library call per token.
  std::unique_ptr<char[]> writeBuffer_;
  size_t writeEnd_ = 0;
  bool writeFailed_ = false;
  // Made at the first directive line: most files have none, and a lexer is made per file.
  std::unique_ptr<char[]> directive_;
};
