// War blocks of any content, read as the global data reads them after "war = {": every read ends with
// 0, -1 or -2, every battle result's province stays on the map, and the war still writes, scores and
// judges itself.

#include <memory>
#include <string_view>

#include "core/parser.h"
#include "core/registry.h"
#include "core/save_node.h"
#include "fuzz_support.h"
#include "military/battle_result.h"
#include "military/war.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("war.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  ResetIdRegistries(NullObjectId, 0);
  {
    auto war = std::make_unique<CWar>();
    {
      CParser parser("war.txt", "r");
      const int answer = war->Read(parser);
      FUZZ_CHECK(answer == 0 || answer == -1 || answer == -2);
    }
    for (auto it = war->GetBattleResults().Begin(); !it.IsEnd(); it.PostIncrement()) {
      const CBattleResult& result = *it.GetElement();
      FUZZ_CHECK(result.province <= CBattleResult::LastProvince);
      result.GetWarScore();
      result.GetAttackerCrusadeScore();
      result.GetDefenderCrusadeScore();
    }
    delete war->Write();
    war->GetScore();
    war->GetDurationDays();
    war->IsStale();
    war->IsValid();
    war->SwapParties();
  }
  DestroyIdRegistries();
  return 0;
}
