#pragma once

#include <cstdint>

class CParser;

// Reads the first statement of a condition or effect block, after its "{": it must be type = <keyword>.
// Answers 0 with the keyword's token id in type. Otherwise the block is passed over whole, inner
// blocks included, up to and including its "}", and the answer is -2; a first statement with another
// key is reported as "type has to be first".
int ReadBlockType(CParser& parser, uint32_t& type);
// Passes over the rest of a block whose type statement was read, up to and including its "}".
void SkipRestOfBlock(CParser& parser);
