// A computer player's preference file and a country's victory-point block, over any script. Each
// reader answers within its documented set, keeps its target lists on the map and free of repeats, and
// the victory-point reader always leaves the parser further on.

#include "ai/ai_preferences.h"
#include "ai/victory_points.h"
#include "core/parser.h"
#include "fuzz_support.h"

namespace {

void CheckTargets(const CList<CIntPair>& target) {
  for (auto it = target.Begin(); !it.IsEnd(); it.PostIncrement()) {
    FUZZ_CHECK(it.GetElement().a >= 1 && it.GetElement().a <= 1003);
    FUZZ_CHECK(target.FindFrom(CList<CIntPair>::Iterator(it.GetNode()->next), it.GetElement()).IsEnd());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("ai/fuzz.ai", std::string_view(reinterpret_cast<const char*>(data), size));
  {
    CParser parser("ai\\fuzz.ai", "r");
    CAIPreferences prefs;
    const int answer = prefs.Read(parser);
    FUZZ_CHECK(answer == 0 || answer == -2);
    CheckTargets(prefs.admiral.target);
    CheckTargets(prefs.invasion.target);
  }
  {
    // The file as the inside of basevp blocks, one after the other.
    CParser parser("ai\\fuzz.ai", "r");
    for (size_t rounds = 0; parser.Lexer().PeekToken().id != TOKEN_END; ++rounds) {
      FUZZ_CHECK(rounds <= size);
      CVictoryPoints points;
      FUZZ_CHECK(points.Read(parser) == 0);
      if (parser.Lexer().PeekToken().id != TOKEN_END) parser.Lexer().NextToken();
    }
  }
  return 0;
}
