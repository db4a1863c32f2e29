// The front end's look at a game file: the display name of its first statement. Any bytes give a name
// that fits a token's text or none, and the scenario information, the saved game's country and the
// game's name stay as they were.

#include <string>
#include <string_view>

#include "app/game_hooks.h"
#include "app/scenario_info.h"
#include "core/keyword_table.h"
#include "core/token.h"
#include "fuzz_support.h"
#include "net/game_file_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool keywords = (BuildKeywordDictionary(), true);
  static_cast<void>(keywords);
  FuzzRun run;
  run.Write("scenarios/game.qzg", std::string_view(reinterpret_cast<const char*>(data), size));
  bool named = false;
  GameHooks().setGameName = [&named](const char*) { named = true; };
  SetScenarioInfo(nullptr);
  savedCountryId = 7;
  const std::optional<std::string> name = ReadGameFileName("scenarios\\game.qzg");
  FUZZ_CHECK(!name || name->size() < size_t(CToken::kTextSize));
  FUZZ_CHECK(GetScenarioInfo() == nullptr && savedCountryId == 7 && !named);
  savedCountryId = 0;
  GameHooks() = CGameHooks();
  return 0;
}
