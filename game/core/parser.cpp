/*
 * Turns the lexer's tokens into "key = value" statements and short lists for the readers of script
 * and save blocks. A reader calls ReadStatement in a loop, uses lhs and rhs when it answers
 * STATEMENT_READ, and passes other answers to EndOfBlock to learn whether to go on. When a value
 * is "{", the nested reader continues on the same lexer. Tags become ids through a hook set from
 * outside, and script errors are counted across all parsers.
 */
#include "core/parser.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "core/date.h"
#include "core/list.h"
#include "core/logs.h"
#include "core/object_id.h"
#include "core/script_errors.h"
#include "core/switches.h"
#include "core/text_helpers.h"

namespace {

TagToIdHook g_tagToId;

// Room for a message and the three token texts (511 characters each) and the file name (255) at
// their longest; a longer message is cut.
char g_errorText[2560];

// Copies only the used part of the text: statements are read by the million.
void CopyToken(CToken& to, const CToken& from) {
  to.id = from.id;
  // The search stops one short of the array, which leaves room for the terminator even if the
  // source has none.
  const size_t n = strnlen(from.text, sizeof from.text - 1);
  std::memcpy(to.text, from.text, n);
  to.text[n] = '\0';
}

}  // namespace

CParser::CParser(const char* fileName, const char* mode, CLexer::Missing missing)
    : lexer_(std::make_unique<CLexer>(fileName, mode, missing)) {}

CParser::~CParser() = default;

int CParser::ReadStatement() {
  // The closing brace is only peeked at here. EndOfBlock takes it, so it must stay unread until
  // then.
  const uint32_t next = lexer_->PeekToken().id;
  if (next == TOKEN_CLOSE_BRACE) return STATEMENT_BLOCK_END;
  if (next == TOKEN_END) return STATEMENT_INPUT_END;
  if (!lexer_->NextToken()) return STATEMENT_INPUT_END;
  // The three tokens are replaced one by one, so after an early return op and rhs still hold an
  // older statement.
  CopyToken(lhs, lexer_->Current());
  statementLine_ = lexer_->TokenLine();

  if (!lexer_->NextToken()) return STATEMENT_INPUT_END;
  if (lexer_->Current().id != TOKEN_EQUALS) return STATEMENT_NO_EQUALS;
  CopyToken(op, lexer_->Current());

  if (!lexer_->NextToken()) return STATEMENT_INPUT_END;
  CopyToken(rhs, lexer_->Current());
  return STATEMENT_READ;
}

namespace {
uint32_t g_scriptErrors = 0;
}  // namespace

uint32_t ScriptErrorCount() { return g_scriptErrors; }

void CParser::ReportError(const char* message) {
  ++g_scriptErrors;
  // The line is the statement's own: the lexer's counter has often passed the newline behind it.
  std::snprintf(g_errorText, sizeof g_errorText, "ERROR : (%s) '%s %s %s' Line = %d file = %s", message, lhs.text,
                op.text, rhs.text, int(statementLine_ + 1), lexer_->Name());
  // Abort ends the process inside this call, so the debug log gets the error only when the user
  // goes on.
  CriticalError("%s", g_errorText);
  if (DebugSwitch()) LogDebug(">>>SCRIPTERROR<<< ===>   %s\n", g_errorText);
}

int CParser::ReadNumberList(CList<uint32_t>& list) {
  while (lexer_->NextToken()) {
    const CToken& token = lexer_->Current();
    if (token.id == TOKEN_CLOSE_BRACE) break;
    if (token.id != TOKEN_NUMBER) continue;
    const auto number = uint32_t(StringToInt(token.text));
    // Zero is stored once at most, while other numbers may repeat: "3 0 3 0" gives 3, 0, 3.
    if (number != 0 || !list.Contains(0)) list.AddTail(number);
  }
  return 0;
}

// Each entry is a date block followed by a number, with commas allowed before either. On -2 the
// pairs already read stay in the list.
int CParser::ReadDatedIdList(uint16_t kind, CList<CDatedPair>& list) {
  auto peekPastCommas = [this] {
    while (lexer_->PeekToken().id == TOKEN_COMMA) lexer_->NextToken();
    return lexer_->PeekToken().id;
  };
  for (;;) {
    const uint32_t next = peekPastCommas();
    if (next == TOKEN_END) return 0;
    lexer_->NextToken();
    if (next == TOKEN_CLOSE_BRACE) return 0;
    if (next != TOKEN_OPEN_BRACE) return -2;
    CDate date;
    if (date.Read(*this) != 0) return -2;
    // Commas are consumed while peeking, but the number itself is not, so it still has to be
    // taken.
    if (peekPastCommas() != TOKEN_NUMBER) return -2;
    lexer_->NextToken();
    const int32_t number = StringToInt(lexer_->Current().text);
    if (number < 0) return -2;
    list.AddTail({date, CObjectId(kind, number)});
  }
}

int CParser::ReadTagList(CList<uint32_t>& list) {
  while (lexer_->NextToken()) {
    const CToken& token = lexer_->Current();
    if (token.id == TOKEN_CLOSE_BRACE) break;
    // A tag is added whatever its id, so without a hook each one enters the list as 0.
    if (token.id != TOKEN_COMMA) list.AddTail(TagToId(token.text));
  }
  return 0;
}

int CParser::SkipBlock() { return lexer_->SkipBlocks(1) ? 0 : -1; }

bool CParser::ReadTopLevelStatement() {
  for (;;) {
    const int statement = ReadStatement();
    if (statement == STATEMENT_READ) return true;
    if (statement == STATEMENT_INPUT_END) return false;
    // ReadStatement leaves a stray "}" unread. Unless it is taken here, the loop would meet it
    // again forever.
    if (statement == STATEMENT_BLOCK_END) lexer_->NextToken();
  }
}

// Answers 0 after taking the "}", -1 at the end of input and 1 when more of the block follows, in
// which case nothing is consumed.
int CParser::EndOfBlock(int statement) {
  if (statement == STATEMENT_INPUT_END) return -1;
  switch (lexer_->PeekToken().id) {
    case TOKEN_CLOSE_BRACE:
      lexer_->NextToken();
      return 0;
    case TOKEN_END:
      return -1;
    default:
      return 1;
  }
}

void SetTagToIdHook(TagToIdHook hook) { g_tagToId = std::move(hook); }

uint32_t TagToId(const char* tag) { return g_tagToId ? g_tagToId(tag) : 0; }
