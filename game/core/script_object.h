#pragma once

#include <cstdint>

class CParser;

// The base of the objects read from event-style blocks (conditions, effects, events): a block loop
// that hands every statement to ReadField, which derived readers override.
class CScriptObject {
public:
  virtual ~CScriptObject() = default;

  // Reads the statements of a block up to its "}", which it consumes, handing each to ReadField.
  // Ends the block at the first statement without "=" and at the end of input. Answers 0.
  virtual int ReadBlock(CParser& parser);
  // One statement, in lhs = rhs of the parser. The default knows no key: it reports "unknown lhs in
  // event file" and answers -2.
  virtual int ReadField(CParser& parser);
};

// Reads the first statement of an event-file object, whose key must be `type`, and stores its value's
// token id in type. Answers 0, or -2 when there is no statement (silently) or its key is another
// (reported).
int ReadTypeStatement(CParser& parser, uint32_t& type);
// The same, with the parser's answer to the statement in statement.
int ReadTypeStatement(CParser& parser, uint32_t& type, int& statement);
