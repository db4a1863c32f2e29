#pragma once

#include "core/parser.h"

// The statement loop of a block reader, shared by the script readers.

// An item reader's answer that stops the loop: -1, or false, when the input ended inside the item.
inline bool StopsReading(int answer) { return answer == -1; }
inline bool StopsReading(bool more) { return !more; }

// The statements of a block after its "{" handed one by one to readItem, up to the "}" (taken). Answers
// 0, or -1 when the input ends first or readItem answers -1 (or false).
template <class ReadItem>
int ReadStatements(CParser& parser, ReadItem readItem) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_READ) {
      if (StopsReading(readItem())) return -1;
      continue;
    }
    if (const int end = parser.EndOfBlock(statement); end != 1) return end;
  }
}
