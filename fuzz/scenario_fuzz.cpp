// The scenario and saved-game reader with its header, over any file that is also on hand as an
// include of itself ("db\inc.txt"): every read ends, includes stay in the game folder and stop where
// they would circle, and the header keeps its fields inside their arrays and texts. The blocks it
// passes over by their braces end where reading them token by token ends. The front end's ruler selection
// lists from the same header only whole nation blocks, one row each, and every title line is made. The
// global data reads its wars, flags, papacy and crusade: the crusade's target is a province and the
// papacy's controller a character's handle or none.

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "app/game_hooks.h"
#include "app/scenario_info.h"
#include "app/scenario_reader.h"
#include "app/shell_slots.h"
#include "character/character.h"
#include "core/lexer.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/named_value_dictionary.h"
#include "core/settings.h"
#include "core/token.h"
#include "country/crusade.h"
#include "country/globals.h"
#include "military/war_list.h"
#include "fuzz_support.h"
#include "gfx/scroll_list.h"
#include "net/ruler_selection.h"

namespace {

uint32_t FuzzTagToId(const char* tag) {
  static const struct {
    const char* tag;
    uint32_t id;
  } tags[] = {{"FRAN", 1278}, {"GERM", 1280}, {"SWED", 1298}, {"BYZA", 1271}, {"NORM", 1149},
              {"BOUR", 1041}, {"FLAN", 1080}, {"C113", 113},  {"DFRA", 1050}, {"REBE", 1422}};
  for (const auto& entry : tags)
    if (std::strcmp(entry.tag, tag) == 0) return entry.id;
  return 0;
}

void CheckHeader() {
  const ScenarioInfo* info = GetScenarioInfo();
  if (!info) return;
  FUZZ_CHECK(info->nationCount <= ScenarioInfo::CountryCount);
  FUZZ_CHECK(std::strlen(info->name) < ScenarioInfo::TextSize);
  FUZZ_CHECK(std::strlen(info->optionFile) < ScenarioInfo::TextSize);
  FUZZ_CHECK(std::strlen(info->tutorialFile) < ScenarioInfo::TextSize);
  for (uint32_t i = 0; i < info->nationCount; ++i) {
    FUZZ_CHECK(info->HasNation(info->nationIds[i]));
    FUZZ_CHECK(std::strlen(info->nations[info->nationIds[i]]->dna) < CSelectableNation::DnaSize);
  }
}

// The file read as if a block had just opened: passed over at once, and token by token.
void CheckSkippedBlock(const char* name) {
  CLexer skipped(name, "r");
  CLexer counted(name, "r");
  const bool closed = skipped.SkipBlocks(1);
  uint32_t depth = 1;
  bool found = false;
  while (!found && counted.NextToken()) {
    if (counted.Current().id == TOKEN_OPEN_BRACE) ++depth;
    if (counted.Current().id == TOKEN_CLOSE_BRACE) found = --depth == 0;
  }
  FUZZ_CHECK(closed == found);
  FUZZ_CHECK(skipped.Line() == counted.Line());
  for (int i = 0; i < 8; ++i) {
    const bool more = skipped.NextToken();
    FUZZ_CHECK(more == counted.NextToken());
    if (!more) break;
    FUZZ_CHECK(skipped.Current().id == counted.Current().id);
    FUZZ_CHECK(std::strcmp(skipped.Current().text, counted.Current().text) == 0);
    FUZZ_CHECK(skipped.Line() == counted.Line());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  StartDisplayOnce();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  run.Write("scenarios/game.qzg", bytes);
  run.Write("db/inc.txt", bytes);
  SetTagToIdHook(FuzzTagToId);
  SettingsSlot() = std::make_unique<CSettings>();
  CreatePapacyAndCrusade();
  GameHooks().globalData = [](CParser& parser) { return Globals().Read(parser); };
  {
    CParser parser("scenarios\\game.qzg", "r");
    FUZZ_CHECK(ReadScenario(parser) == 0);
    CheckHeader();
  }
  {
    CParser parser("scenarios\\game.qzg", "r");
    ReadScenarioHeading(parser);
    CheckHeader();
  }
  {
    CRulerSelection rulers("scenarios\\game");
    uint32_t rows = 0;
    for (const auto tier : {CRulerSelection::County, CRulerSelection::Duchy, CRulerSelection::Kingdom})
      rows += rulers.GetList(tier)->Count();
    FUZZ_CHECK(rows == rulers.GetRealmCount());
    if (const ScenarioInfo* info = rulers.GetScenarioInfo()) {
      FUZZ_CHECK(rows <= info->nationCount);
      for (uint32_t i = 0; i < info->nationCount; ++i) RulerTitleLine(*info->nations[info->nationIds[i]]);
    }
  }
  CheckSkippedBlock("scenarios\\game.qzg");
  FUZZ_CHECK(GetCrusade()->GetTarget() <= 1003);
  const CObjectId controller = GetPapacy()->GetControllerId();
  FUZZ_CHECK(controller.IsNull() || controller.kind == ObjectKind::Character);
  GameHooks().globalData = nullptr;
  GetWarList().DestroyAll();
  Globals().Flags().RemoveAll();
  DeletePapacyAndCrusade();
  SetScenarioInfo(nullptr);
  savedCountryId = 0;
  DestroyIdRegistries();
  SettingsSlot().reset();
  SetTagToIdHook(nullptr);
  return 0;
}
