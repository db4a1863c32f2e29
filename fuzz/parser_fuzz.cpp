// The parser and every block reader that event-style objects hand their blocks to, over any script.
// Each reader answers within its documented set and leaves its value in range, and the object's block
// loop always makes its way to the end of the input.

#include <cstring>

#include "core/culture.h"
#include "core/date.h"
#include "core/keyword_ids.h"
#include "core/list.h"
#include "core/named_flag_list.h"
#include "core/named_value_dictionary.h"
#include "core/object_id.h"
#include "core/parser.h"
#include "core/point.h"
#include "core/score_income.h"
#include "core/score_triple.h"
#include "core/script_object.h"
#include "fuzz_support.h"

namespace {

bool IsOneOf(int answer, std::initializer_list<int> set) {
  for (const int allowed : set)
    if (answer == allowed) return true;
  return false;
}

// An object of an event file whose fields are blocks of every kind the readers know.
class CFuzzObject : public CScriptObject {
public:
  explicit CFuzzObject(int depth) : depth_(depth) {}

  int ReadField(CParser& parser) override {
    if (parser.rhs.id != TOKEN_OPEN_BRACE) return CScriptObject::ReadField(parser);
    switch (parser.lhs.id) {
      case KW_DATE: {
        CDate date;
        FUZZ_CHECK(IsOneOf(date.Read(parser), {0, -1, -2}));
        FUZZ_CHECK(date.month >= 0 && date.month < CDate::MonthsPerYear);
        FUZZ_CHECK(date.day >= 0 && date.day < CDate::DaysPerMonth);
        return 0;
      }
      case KW_POSITION: {
        CPoint point;
        FUZZ_CHECK(IsOneOf(point.Read(parser), {0, -1}));
        return 0;
      }
      case KW_ID: {
        CObjectId id;
        FUZZ_CHECK(IsOneOf(id.Read(parser), {0, -1, -2}));
        FUZZ_CHECK(id.reserved == 0);
        return 0;
      }
      case KW_SCORE: {
        CScoreTriple score;
        FUZZ_CHECK(IsOneOf(score.Read(parser), {0, -1, -2}));
        return 0;
      }
      case KW_INCOME: {
        CScoreIncome income;
        FUZZ_CHECK(IsOneOf(income.Read(parser), {0, -1, -2}));
        // The lines worked out each month are never read.
        for (const int32_t entry : {CScoreIncome::Plunder, CScoreIncome::ProvinceGold, CScoreIncome::ImprovementCost})
          FUZZ_CHECK(income.GetEntry(entry).IsZero());
        return 0;
      }
      case KW_HISTORY: {
        CEmptyRecord unused;
        FUZZ_CHECK(IsOneOf(unused.Read(parser), {0, -1}));
        return 0;
      }
      case KW_OPTION: {
        CNamedFlagList options;
        FUZZ_CHECK(IsOneOf(options.Read(parser), {0, -1}));
        FUZZ_CHECK(options.Entries().Count() == 1);
        return 0;
      }
      case KW_FLAGS: {
        CNamedValueDictionary flags;
        flags.Read(parser);
        FUZZ_CHECK(!flags.IsBulk());
        return 0;
      }
      case KW_PROVINCES: {
        CList<uint32_t> numbers;
        FUZZ_CHECK(parser.ReadNumberList(numbers) == 0);
        return 0;
      }
      case KW_LIST: {
        CList<CDatedPair> pairs;
        FUZZ_CHECK(IsOneOf(parser.ReadDatedIdList(ObjectKind::DatabaseEvent, pairs), {0, -2}));
        return 0;
      }
      case KW_EVENT:
      case KW_CONDITION:
      case KW_EFFECT: {
        // Nested objects name their type first, as conditions and effects do.
        if (depth_ >= kMaxDepth) return CScriptObject::ReadField(parser);
        uint32_t type = 0;
        if (ReadTypeStatement(parser, type) != 0) return -2;
        CFuzzObject inner(depth_ + 1);
        FUZZ_CHECK(inner.ReadBlock(parser) == 0);
        return 0;
      }
      default:
        return CScriptObject::ReadField(parser);
    }
  }

private:
  static constexpr int kMaxDepth = 64;
  int depth_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("events/fuzz.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  CParser parser("events\\fuzz.txt", "r");
  CFuzzObject object(0);
  // A block ends at its "}", at a key without "=" or at the end: the file is read block after block,
  // and every round takes at least one token.
  for (size_t rounds = 0; parser.Lexer().PeekToken().id != TOKEN_END; ++rounds) {
    FUZZ_CHECK(rounds <= size);
    FUZZ_CHECK(object.ReadBlock(parser) == 0);
  }
  return 0;
}
