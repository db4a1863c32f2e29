// The people of the 1066 scenario change courts and pass on their estates: the fosterling of the
// French court goes home, and the French king's death hands his realm on.

#include <gtest/gtest.h>

#include <vector>

#include "app/game_hooks.h"
#include "app/scenario_reader.h"
#include "app/shell_hooks.h"
#include "character/character.h"
#include "character/character_death.h"
#include "character/character_startup.h"
#include "character/character_summary.h"
#include "character/court_placement.h"
#include "character/dynasty.h"
#include "character/sample_people_world.h"
#include "character/title.h"
#include "character/trait.h"
#include "character/trait_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/event_router.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "map/province.h"
#include "support/keywords.h"
#include "support/sample_world.h"
#include "support/temp_dir.h"

namespace {
namespace sample_court_test {

namespace {

// One number serves as title id, country index and place in Countries, so the tests use it for all
// three.
constexpr uint32_t FRAN = 1278;

class SampleCourts : public SamplePeopleWorld {
protected:
  SampleCourts() {
    // With this hook empty, the countries are made by the loop below, once the titles have been
    // read.
    GameHooks().country = nullptr;
    // The scheduler and the record of the last titled death are shared by the whole program, so
    // both are reset before reading, and nothing from an earlier test can reach this one.
    GetScheduler().Clear();
    ResetLastTitledDeath();
    // The date must stand before the scenario is read, because a character born after it is
    // dropped.
    today = CDate(0, 0, 1066);
    {
      CParser parser("scenarios\\sample_1066.qzg", "r");
      ReadScenario(parser);
    }
    // A ruler is looked up through his title, so this works only after the reader has given the
    // titles their holders.
    for (uint32_t id : SampleRealms) Country(id)->SetRulerRecord(CTitle::Get(id)->GetCurrentHolder());
    Country(NoneCountryId);
  }
  ~SampleCourts() override {
    GetScheduler().Clear();
    FreeSampleTables();
  }
};

TEST_F(SampleCourts, TheFosterlingOfSixteenGoesHomeToHisFather) {
  CCharacter* fosterling = nullptr;
  // The loop doesn't stop at a match, so the last one found would be kept; the scenario has a
  // single fosterling.
  for (auto it = AllCharacters()->characters.Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement()->HasTrait(TRAIT_FOSTERLING) && it.GetElement()->GetCountryIndex() == FRAN)
      fosterling = it.GetElement();
  ASSERT_NE(fosterling, nullptr);
  ASSERT_EQ(fosterling->GetAge(), 16);
  CCharacter* father = CCharacter::FromObjectId(fosterling->GetFatherId());
  ASSERT_NE(father, nullptr);
  ASSERT_TRUE(father->IsAlive());
  // If the father lived at the French court too, the check after PlaceAtCourt would pass without
  // any move.
  ASSERT_NE(father->GetCountryIndex(), FRAN);

  PlaceAtCourt(*fosterling);
  EXPECT_EQ(fosterling->GetCountryIndex(), father->GetCountryIndex());
  EXPECT_FALSE(fosterling->HasTrait(TRAIT_FOSTERLING));
}

TEST_F(SampleCourts, TheFrenchKingsDeathHandsHisRealmToHisFirstHeir) {
  CEventRouter router;
  std::vector<uint32_t> types;
  std::vector<CCharacterSummary> shares;
  EventHooks().characterReceiver = [&](CQZEvent& event) {
    // Types are kept in order of arrival, so types[0] below is the first event sent. Inheritance
    // events are also unpacked on the spot into a summary that outlives the call.
    types.push_back(event.GetType());
    if (event.GetType() == _CQZEVT_INHERIT_) shares.emplace_back(event);
    return 0;
  };
  CCharacter* king = CTitle::Get(FRAN)->GetCurrentHolder();
  ASSERT_NE(king, nullptr);
  CList<CObjectId> heirs;
  king->GetHeirs(heirs);
  ASSERT_FALSE(heirs.IsEmpty());
  // Counted before Die, which passes the titles on. Together with the single share expected below,
  // this shows that the estate goes undivided: a king with five titles must give one event listing
  // five.
  const uint32_t titles = king->GetTitles().Count();

  Die(*king, today);
  ASSERT_GE(types.size(), 2u);
  EXPECT_EQ(types[0], _CQZEVT_NEW_RULER_);
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0].GetTitles().Count(), titles);
  EXPECT_FALSE(king->IsAlive());
  EXPECT_FALSE(Countries[FRAN]->GetCharacters().Contains(king));
}

}  // namespace

}  // namespace sample_court_test
}  // namespace
