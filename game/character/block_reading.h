#pragma once

#include "core/block_statements.h"
#include "core/date.h"
#include "core/object_id.h"
#include "core/parser.h"
#include "core/token.h"

// What the readers of the title and claim blocks share: statement loops that keep the braces of a
// damaged block balanced.

inline bool OpensBlock(const CParser& parser) { return parser.rhs.id == TOKEN_OPEN_BRACE; }

// After an inner reader's answer: -2 (it stopped at a key of its own) passes over the rest of its block.
// Answers 0, or -1 when the input ended first.
inline int FinishBlock(CParser& parser, int answer) {
  if (answer == -2) return parser.SkipBlock() == 0 ? 0 : -1;
  return answer < 0 ? -1 : 0;
}

// The statement's value passed over when it is a block; 0, or -1 when the input ended inside it.
inline int SkipValue(CParser& parser) { return parser.SkipValueBlock() ? 0 : -1; }

// The answer of an item reader of ReadItems that reads on.
inline constexpr int ReadOn = 1;

// The statements of a block after its "{" handed one by one to readItem, for the readers whose block
// ends at its "}" (taken) and at the end of input alike, answering 0. readItem answers ReadOn to go on
// with the next statement; any other answer ends the block with it.
template <class ReadItem>
int ReadItems(CParser& parser, ReadItem readItem) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      if (const int end = parser.EndOfBlock(statement); end != 1) return 0;
      continue;
    }
    if (const int answer = readItem(); answer != ReadOn) return answer;
  }
}

// A handle or date block as the statement's value, read whole; a value that is no block leaves the
// field alone. Answers 0, or -1 when the input ended inside the block.
inline int ReadHandleValue(CParser& parser, CObjectId& id) {
  return OpensBlock(parser) ? FinishBlock(parser, id.Read(parser)) : 0;
}
inline int ReadDateValue(CParser& parser, CDate& date) {
  return OpensBlock(parser) ? FinishBlock(parser, date.Read(parser)) : 0;
}
