// The blocks of named values (the game state's flags) and of named options (a scenario's choices).
// Flags read, written and read again come back with the same names and values, and their second writing
// gives the same bytes; an option block always makes one entry with its texts cut to their fields.
// The input's statements "flags = {" and "option = {" open the blocks; everything else is passed over.

#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "core/keyword_ids.h"
#include "core/named_flag_list.h"
#include "core/named_value_dictionary.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/script_writer.h"
#include "core/text_helpers.h"
#include "fuzz_support.h"

namespace {

std::map<std::string, int> Flags(CNamedValueDictionary& flags) {
  std::map<std::string, int> values;
  flags.ForEach([&](CNamedValue* entry) {
    FUZZ_CHECK(entry->name[0] != '\0' && strnlen(entry->name, CNamedValue::NameSize) < CNamedValue::NameSize);
    values[entry->name] = entry->value;
  });
  return values;
}

// Writes the flags as a saved game holds them, flags = { ... }, and answers the file's bytes.
std::string WriteFlags(const FuzzRun& run, const CNamedValueDictionary& flags, const char* name) {
  {
    CParser parser(name, "w");
    CSavePairNode pair(KW_FLAGS, flags.Write());
    FUZZ_CHECK(WriteNode(parser, pair) == 0);
  }
  return run.Read(name);
}

void ReadFlagsBack(const char* name, CNamedValueDictionary& flags) {
  CParser parser(name, "r");
  FUZZ_CHECK(parser.ReadStatement() == STATEMENT_READ && parser.lhs.id == KW_FLAGS &&
             parser.rhs.id == TOKEN_OPEN_BRACE);
  flags.Read(parser);
  FUZZ_CHECK(parser.Lexer().PeekToken().id == TOKEN_END);  // the block ended at its own "}"
}

void CheckFlagsRoundTrip(const FuzzRun& run, CNamedValueDictionary& read) {
  const std::string first = WriteFlags(run, read, "first.txt");
  CNamedValueDictionary back;
  ReadFlagsBack("first.txt", back);
  FUZZ_CHECK(Flags(back) == Flags(read));
  FUZZ_CHECK(WriteFlags(run, back, "second.txt") == first);
}

void CheckOption(CParser& parser) {
  CNamedFlagList options;
  const int answer = options.Read(parser);
  FUZZ_CHECK(answer == 0 || answer == -1);
  FUZZ_CHECK(options.Entries().Count() == 1);
  const CNamedFlag* option = options.Entries().Begin().GetElement();
  FUZZ_CHECK(strnlen(option->tag, sizeof option->tag) < sizeof option->tag);
  FUZZ_CHECK(strnlen(option->text, sizeof option->text) < sizeof option->text);
  FUZZ_CHECK(option->flag == 0 || option->flag == 1);
  FUZZ_CHECK(options.Find(option->tag) == option);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("flags.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  CParser parser("flags.txt", "r");
  CNamedValueDictionary flags;  // every flags block of the input adds to the one dictionary
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_INPUT_END) break;
    if (statement == STATEMENT_BLOCK_END) parser.Lexer().NextToken();
    if (statement != STATEMENT_READ || parser.rhs.id != TOKEN_OPEN_BRACE) continue;
    if (parser.lhs.id == KW_FLAGS) flags.Read(parser);
    if (parser.lhs.id == KW_OPTION) CheckOption(parser);
  }
  CheckFlagsRoundTrip(run, flags);
  return 0;
}
