#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/lexer.h"
#include "core/token.h"

template <class T>
class CList;
class CCountry;
struct CDatedPair;

// What every reader and writer of a script file holds: the file's lexer, and the last statement read
// as three tokens, key = value. Readers loop on ReadStatement inside a block and switch on its answer:
enum StatementResult : int {
  STATEMENT_READ = 1,        // lhs, op and rhs hold key, "=" and value
  STATEMENT_BLOCK_END = 0,   // the next token is "}", still to be read
  STATEMENT_INPUT_END = -1,  // the end of input, or a read that found no token
  STATEMENT_NO_EQUALS = -2,  // the token after the key is not "=": both are consumed, lhs keeps the key
};

class CParser {
public:
  // mode "r" to read, "w" to write; the lexer opens the file (and reports a file it cannot open,
  // unless told to stay quiet).
  CParser(const char* fileName, const char* mode, CLexer::Missing missing = CLexer::Missing::Report);
  ~CParser();
  CParser(const CParser&) = delete;
  CParser& operator=(const CParser&) = delete;

  // One statement key = value; see StatementResult. The value may be any token, "{" included: the
  // caller reads the block next.
  int ReadStatement();
  // What a block reader does after a statement that read no pair: at a "}" it takes it and answers 0
  // (the block is done); at the end of input -1; otherwise 1, and the reader goes on with the next
  // statement (a key without "=" is passed over).
  int EndOfBlock(int statement);
  // The next key = value statement at a file's top level: a stray "}" or a key without "=" is passed
  // over. False at the end of input.
  bool ReadTopLevelStatement();
  // The block whose "{" is the statement's value is passed over whole; false when the input ended in it.
  bool SkipValueBlock() { return rhs.id != TOKEN_OPEN_BRACE || SkipBlock() == 0; }
  // Shows a script error with the last statement and where it stands in the critical-error box; with
  // the DEBUG switch it goes to the debug log too. Reading goes on when the box is closed.
  void ReportError(const char* message);

  // Lists, read after their "{" up to and including their "}"; commas between items are passed over.
  // Numbers: a non-zero one is always appended, a 0 only when the list holds no 0 yet; a token that is
  // no number is passed over. Answers 0, also when the input ends inside the list.
  int ReadNumberList(CList<uint32_t>& list);
  // Pairs of a date block and a number, appended as {date, handle {kind, number}}. Answers 0, also when
  // the input ends between pairs; -2 at a bad date or a missing or negative number (the rest of the
  // list left unread).
  int ReadDatedIdList(uint16_t kind, CList<CDatedPair>& list);
  // Country tags, each turned into its id by TagToId (0 for an unknown tag) and appended; every token
  // but a comma counts as a tag. Answers 0, also when the input ends inside the list.
  int ReadTagList(CList<uint32_t>& list);
  // Passes over the rest of a block whose "{" was read, inner blocks included, up to and including its
  // "}". Answers 0, or -1 when the input ends first.
  int SkipBlock();

  CLexer& Lexer() { return *lexer_; }

  CToken lhs;
  CToken op;
  CToken rhs;
  // The country whose block is being read; the scenario reader clears it before each top-level
  // statement.
  CCountry* currentCountry = nullptr;
  // Set by the scenario reader after each of its post-load fix-ups, so that each runs once per file.
  bool titlesLinked = false;
  bool familiesLinked = false;

private:
  std::unique_ptr<CLexer> lexer_;
  int32_t statementLine_ = 0;  // where lhs began, from 0
};

// The country tag table's TagToId: the country id of a tag, 0 for a tag it does not know. The country
// code fills it; empty, every tag is unknown.
using TagToIdHook = std::function<uint32_t(const char* tag)>;
void SetTagToIdHook(TagToIdHook hook);
uint32_t TagToId(const char* tag);
