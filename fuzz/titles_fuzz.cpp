// Title blocks of any content read as a game file and linked as after loading: every read ends, every
// title keeps a tier and a liege id that names another title, holder records stay in start order, and
// every title still writes.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "app/game_hooks.h"
#include "app/scenario_reader.h"
#include "character/character.h"
#include "character/title.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/save_node.h"
#include "fuzz_support.h"

namespace {

// Counties C001..C999, the others T1000..T1422.
uint32_t FuzzTagToId(const char* tag) {
  if (tag[0] != 'C' && tag[0] != 'T') return 0;
  char* end = nullptr;
  const unsigned long id = std::strtoul(tag + 1, &end, 10);
  return end != tag + 1 && *end == '\0' && id < TitleIds::Count ? uint32_t(id) : 0;
}

void CheckTitles() {
  for (uint32_t id = 0; id < TitleIds::Count; ++id) {
    const CTitle* title = CTitle::Get(id);
    FUZZ_CHECK(title != nullptr);
    FUZZ_CHECK(title->GetTier() != nullptr);
    FUZZ_CHECK(title->GetLiegeTitleId() < TitleIds::Count);
    FUZZ_CHECK(id == 0 || title->GetLiegeTitleId() != id);
    const CTitleHolder* previous = nullptr;
    for (auto it = title->GetHolders().Begin(); !it.IsEnd(); it.PostIncrement()) {
      FUZZ_CHECK(!previous || !previous->start.IsAfter(it.GetElement()->start));
      previous = it.GetElement();
    }
    delete title->Write();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("titles.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  SetTagToIdHook(FuzzTagToId);
  ResetIdRegistries(NullObjectId, 0);
  FillTitleSlots();
  CreateTitleTable();
  {
    // Holders and claimants that exist, beside handles that name nobody.
    std::unique_ptr<CCharacter> people[3];
    for (int i = 0; i < 3; ++i) {
      people[i] = std::make_unique<CCharacter>();
      people[i]->Register(CObjectId(ObjectKind::Character, i + 1));
    }
    {
      CParser parser("titles.txt", "r");
      ReadScenario(parser);
    }
    LinkTitlesAfterLoad();
    CheckTitles();
    FreeTitleTable();
  }
  GameHooks() = CGameHooks();
  DestroyIdRegistries();
  SetTagToIdHook(nullptr);
  return 0;
}
