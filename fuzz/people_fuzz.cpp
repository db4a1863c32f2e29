// Character, relation and dynasty blocks of any content read as a game file and linked as after
// loading: every read ends, every character writes, every relation answers whether it counts, and every
// province's dynasties are live ones until the game ends, which empties their lists.
//
// The province array is made once per process: making and freeing its thousand records took half of
// an input's time. An input changes only its dynasty lists, which the end of the game empties (checked).

#include <cstring>
#include <string_view>

#include "app/game_hooks.h"
#include "app/scenario_reader.h"
#include "character/character.h"
#include "character/character_startup.h"
#include "character/dynasty.h"
#include "character/relation.h"
#include "character/title.h"
#include "core/parser.h"
#include "core/registry.h"
#include "core/save_node.h"
#include "country/character_world.h"
#include "events/event_hooks.h"
#include "fuzz_support.h"
#include "map/province.h"

namespace {

uint32_t FuzzTagToId(const char* tag) {
  if (std::strcmp(tag, "FRAN") == 0) return 1278;
  if (std::strcmp(tag, "FLAN") == 0) return 1080;
  if (std::strcmp(tag, "NONE") == 0) return 1401;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  run.Write("people.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  SetTagToIdHook(FuzzTagToId);
  ResetIdRegistries(NullObjectId, 0);
  EventHooks().today = [] { return CDate(0, 0, 1066); };
  static const bool provinces = (CreateProvinceArray(), true);
  (void)provinces;
  FillCharacterSlots();
  CreateTitleTable();
  CreateCharacterList();
  CreateRelationList();
  {
    CParser parser("people.txt", "r");
    ReadScenario(parser);
  }
  LinkFamiliesAfterLoad();
  for (auto it = AllCharacters()->characters.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* c = it.GetElement();
    FUZZ_CHECK(c->GetBirthDate().ToDayNumber() <= CDate(0, 0, 1066).ToDayNumber());
    FUZZ_CHECK(std::strlen(c->GetDna()) < sizeof c->dna);
    FUZZ_CHECK(c->GetCourtPosition() <= 6);
    FUZZ_CHECK(c->homeProvince <= 1003);
    (void)c->GetSpouseList();
    (void)c->GetSpouseId();
    delete c->Write();
  }
  for (auto it = GetRelationList()->Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CRelation* relation = it.GetElement();
    FUZZ_CHECK(relation->GetKind() < RelationKind::Count);
    (void)relation->IsActive();
  }
  delete GetRelationList()->Write();
  for (int32_t id = 0; id <= 1003; ++id) {
    const CList<CDynasty*>& dynasties = GetProvince(id)->GetDynasties();
    for (auto it = dynasties.Begin(); !it.IsEnd(); it.PostIncrement())
      FUZZ_CHECK(it.GetElement()->GetName() != nullptr);
    (void)RandomDynastyOfProvince(uint32_t(id));
  }
  FreeRelationList();
  FreeDynastyList();
  for (int32_t id = 0; id <= 1003; ++id) FUZZ_CHECK(GetProvince(id)->GetDynasties().IsEmpty());
  FreeTitleTable();
  DeleteCharacterList();
  InstallCharacterWorld(nullptr);
  GameHooks() = CGameHooks();
  EventHooks() = CEventHooks();
  // The registries stay for the next input, which clears them: made anew, their tables cost more
  // than many an input.
  SetTagToIdHook(nullptr);
  return 0;
}
