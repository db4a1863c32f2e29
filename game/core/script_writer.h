#pragma once

#include <cstddef>
#include <cstdint>

class CParser;
class CSaveNode;
struct CToken;

// The primitives through which script files are written: one token at a time into the file of a
// parser opened for writing. Each answers 0, or -2 when the parser has no open file or the write
// failed. "\n" reaches the file as CR LF.

// The token's text, followed by one blank except for the quote and the words, texts and layout tokens
// (TOKEN_QUOTE, TOKEN_TEXT to TOKEN_BLANK), which print bare.
int WriteToken(CParser& parser, const CToken& token);
// The token count times; nothing for 0.
int WriteTokenRepeated(CParser& parser, const CToken& token, uint32_t count);
// A save tree from its root, at depth 0.
int WriteNode(CParser& parser, const CSaveNode& node);

// WriteToken of a token with this id and text, without building one; the save tree prints through it.
// The text is cut to a token's 511 characters.
int WriteTokenText(CParser& parser, uint32_t id, const char* text);
// The same with the text's length known (cut all the same).
int WriteTokenText(CParser& parser, uint32_t id, const char* text, size_t length);
