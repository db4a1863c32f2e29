// Number lists and lists of dated handles, the forms in which scenarios and saved games keep provinces,
// claims and histories. Every block "key = {" of the input is read as a list: `list` as dated handles,
// any other key as numbers.

#include <string_view>

#include "core/keyword_ids.h"
#include "core/list.h"
#include "core/object_id.h"
#include "core/parser.h"
#include "core/text_helpers.h"
#include "fuzz_support.h"

namespace {

void CheckNumbers(const CList<uint32_t>& numbers) {
  int zeros = 0;
  for (auto it = numbers.Begin(); !it.IsEnd(); it.PostIncrement()) zeros += it.GetElement() == 0;
  FUZZ_CHECK(zeros <= 1);
}

void CheckPairs(const CList<CDatedPair>& pairs, uint16_t kind) {
  for (auto it = pairs.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CDatedPair& pair = it.GetElement();
    FUZZ_CHECK(pair.id.kind == kind && pair.id.reserved == 0 && int32_t(pair.id.id) >= 0);
    FUZZ_CHECK(pair.date.month >= 0 && pair.date.month < CDate::MonthsPerYear);
    FUZZ_CHECK(pair.date.day >= 0 && pair.date.day < CDate::DaysPerMonth);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("lists.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  CParser parser("lists.txt", "r");
  CLexer& lexer = parser.Lexer();
  uint16_t kind = 0;
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_INPUT_END) break;
    if (statement == STATEMENT_BLOCK_END) lexer.NextToken();  // a "}" of no list
    if (statement != STATEMENT_READ) continue;
    if (parser.rhs.id != TOKEN_OPEN_BRACE) continue;
    if (parser.lhs.id == KW_LIST) {
      CList<CDatedPair> pairs;
      const int answer = parser.ReadDatedIdList(++kind, pairs);
      FUZZ_CHECK(answer == 0 || answer == -2);
      CheckPairs(pairs, kind);
    } else {
      CList<uint32_t> numbers;
      FUZZ_CHECK(parser.ReadNumberList(numbers) == 0);
      CheckNumbers(numbers);
    }
  }
  FUZZ_CHECK(lexer.PeekToken().id == TOKEN_END);
  return 0;
}
