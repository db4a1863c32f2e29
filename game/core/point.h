#pragma once

#include <cstdint>

class CParser;
class CSaveBlockNode;

// An x and y pair in script files: { x = 3 y = 4 }.
struct CPoint {
  int32_t x = 0;
  int32_t y = 0;

  // Reads the block after its "{". Keys other than x and y are skipped. Answers 0 at the "}", -1 at
  // the end of input.
  int Read(CParser& parser);
  // A new block (count 0) with the pairs x and y, in that order.
  CSaveBlockNode* Write() const;
};
