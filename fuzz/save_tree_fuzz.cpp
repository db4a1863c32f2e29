// The save tree round trip. The input is read as a record of the values a saved game holds (a date, a
// position, a handle, a score, an income, flags); the record is written through the save tree, read
// back and written again. What was read comes back equal, and the second writing gives the same bytes.
// Scores are written with three decimals, so they are compared from the first reading back on.

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/keyword_ids.h"
#include "core/named_value_dictionary.h"
#include "core/object_id.h"
#include "core/parser.h"
#include "core/point.h"
#include "core/save_node.h"
#include "core/score_income.h"
#include "core/score_triple.h"
#include "core/script_writer.h"
#include "fuzz_support.h"

namespace {

struct Record {
  CDate date;
  CPoint position;
  CObjectId id;
  CScoreTriple score;
  CScoreIncome income;
  CNamedValueDictionary flags;

  // Statements key = { ... } up to the end of the input; other statements and stray braces are passed
  // over, and a key seen twice reads into the same value.
  void Read(CParser& parser) {
    for (;;) {
      const int statement = parser.ReadStatement();
      if (statement == STATEMENT_INPUT_END) return;
      if (statement == STATEMENT_BLOCK_END) parser.Lexer().NextToken();
      if (statement != STATEMENT_READ || parser.rhs.id != TOKEN_OPEN_BRACE) continue;
      switch (parser.lhs.id) {
        case KW_DATE:
          date.Read(parser);
          break;
        case KW_POSITION:
          position.Read(parser);
          break;
        case KW_ID:
          id.Read(parser);
          break;
        case KW_SCORE:
          score.Read(parser);
          break;
        case KW_INCOME:
          income.Read(parser);
          break;
        case KW_FLAGS:
          flags.Read(parser);
          break;
        default:
          break;
      }
      // Handles of countries and titles print as tags, which need the tag table; none is loaded here.
      if (id.kind == ObjectKind::Country || id.kind == ObjectKind::Title) id = NullObjectId;
    }
  }

  // Each value under its key, one pair after the other.
  void Write(CParser& parser) const {
    const std::vector<CSavePairNode*> pairs = {
        new CSavePairNode(KW_DATE, date.Write()),       new CSavePairNode(KW_POSITION, position.Write()),
        new CSavePairNode(KW_ID, MakeObjectIdNode(id)), new CSavePairNode(KW_SCORE, score.Write()),
        new CSavePairNode(KW_INCOME, income.Write()),   new CSavePairNode(KW_FLAGS, flags.Write()),
    };
    for (CSavePairNode* pair : pairs) {
      FUZZ_CHECK(WriteNode(parser, *pair) == 0);
      delete pair;
    }
  }
};

std::string Written(const FuzzRun& run, const Record& record, const char* name) {
  {
    CParser parser(name, "w");
    record.Write(parser);
  }
  return run.Read(name);
}

std::map<std::string, int> Flags(CNamedValueDictionary& flags) {
  std::map<std::string, int> values;
  flags.ForEach([&](CNamedValue* entry) { values[entry->name] = entry->value; });
  return values;
}

// Equal, or both not a number.
bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool Same(const CScoreTriple& a, const CScoreTriple& b) {
  return Same(a.GetGold(), b.GetGold()) && Same(a.GetPrestige(), b.GetPrestige()) && Same(a.GetPiety(), b.GetPiety());
}
bool SameIncome(const CScoreIncome& a, const CScoreIncome& b) {
  for (int32_t entry = 0; entry < CScoreIncome::EntryCount; ++entry)
    if (!Same(a.GetEntry(entry), b.GetEntry(entry))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("save.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  Record read;
  {
    CParser parser("save.txt", "r");
    read.Read(parser);
  }
  const std::string first = Written(run, read, "first.txt");
  Record back;
  {
    CParser parser("first.txt", "r");
    back.Read(parser);
  }
  FUZZ_CHECK(back.date == read.date);
  FUZZ_CHECK(back.position.x == read.position.x && back.position.y == read.position.y);
  FUZZ_CHECK(back.id == read.id);
  FUZZ_CHECK(Flags(back.flags) == Flags(read.flags));

  const std::string second = Written(run, back, "second.txt");
  FUZZ_CHECK(second == first);
  Record again;
  {
    CParser parser("second.txt", "r");
    again.Read(parser);
  }
  FUZZ_CHECK(Same(again.score, back.score));
  FUZZ_CHECK(SameIncome(again.income, back.income));
  return 0;
}
