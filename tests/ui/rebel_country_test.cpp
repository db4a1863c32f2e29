// The rebels of the 1066 sample: what a province they take loses, and their armies merging at the turn
// of a month.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "ai/rebel_country.h"
#include "character/character.h"
#include "country/globals.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "map/province.h"
#include "military/division.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "sample_game.h"
#include "support/raw_event.h"

namespace {
namespace rebel_country_test {

namespace {

constexpr uint32_t Rebels = 1422;

// Every test starts with an empty queue and works on FRAN's capital unless it picks another
// province. The hooks it fills are global, so the destructor must empty them again.
class RebelCountryGame : public SampleGameTest {
protected:
  // The player types as the program's start-up sets them: REBE is the rebels.
  RebelCountryGame()
      : SampleGameTest(false, [] {
          CGlobals::ResetPlayerTypes();
          FillRebelCountrySlot();
          FillUnitSlots();
          FillUnitListSlots();
        }) {
    // The cast gives null when the country in this slot was made as some other class, which the
    // first test checks before using it.
    rebels = dynamic_cast<CRebelCountry*>(Countries[Rebels]);
    province = GetProvince(Countries[FRAN]->capital);
    // Events left over from loading the sample would otherwise be counted among the commands in
    // issued.
    GetScheduler().Clear();
  }
  ~RebelCountryGame() override {
    EventHooks().sessionActive = nullptr;
    EventHooks().sessionIsHost = nullptr;
    // The merge test's receiver refers to a vector local to the test body, which is gone by now,
    // so the hook must not outlive it.
    EventHooks().unitRequestReceiver = nullptr;
    GetScheduler().Clear();
    CountryHooks().makeRebelCountry = nullptr;
  }

  // REBE takes the province; the commands it issued run.
  void Take() {
    // The 32 bytes are a header of 20, the province's number in 4 at offset 20, and an object id
    // in 8 at offset 24.
    RawEvent event(_CQZEVT_PROVCHANGECONTROL_, 32, rebels->GetId());
    event.PutU32(20, uint32_t(province->GetId()));
    event.PutId(24, NullObjectId);
    rebels->HandleEvent(event);
    issued.clear();
    // The queue is read before Drain, since running the commands uses them up. Tests therefore see
    // both what was ordered, in issued, and its result on the province.
    GetScheduler().ForEach([this](CQZEvent& e) {
      uint32_t word[2] = {};
      std::memcpy(word, e.GetPayload() + 20, sizeof word);
      issued.push_back({e.GetType(), word[0], word[1]});
    });
    GetScheduler().Drain();
  }
  void Improvements(std::initializer_list<int32_t> types) {
    // The sample's own improvements go first, types 0 to 43, so that later counts depend on the
    // listed types alone.
    for (int32_t type = 0; type < 44; ++type) province->GetImprovementSet().Remove(type);
    for (int32_t type : types) province->GetImprovementSet().Add(type);
  }
  int32_t ImprovementCount() const {
    int32_t count = 0;
    for (int32_t type = 0; type < 44; ++type) count += province->HasImprovement(type);
    return count;
  }
  // This is always FRAN's ruler, the one who pays for the loss, whoever controls the province at
  // the time.
  float Prestige() const { return RulerOf(FRAN)->GetScore().GetPrestige(); }
  // A rebel army of one division in the province.
  CUnit* Army() {
    auto unit = std::make_unique<CUnit>(rebels);
    unit->RegisterNew();
    unit->SetLocation(uint32_t(province->GetId()));
    auto division = std::make_unique<CDivision>();
    division->RegisterNew();
    unit->AddDivision(std::move(division));
    // The country and the province both get the bare pointer, so the unit must stay alive after
    // this method and the unique_ptr lets go of it at the end.
    rebels->GetUnits().AddTail(unit.get());
    province->AddUnit(unit.get());
    return unit.release();  // the country deletes its units
  }

  struct Issued {
    uint32_t type, first, second;
  };
  // The commands REBE's take-over left in the queue: type and the two words after the header.
  std::vector<Issued> issued;
  CRebelCountry* rebels = nullptr;
  CProvince* province = nullptr;
};

TEST_F(RebelCountryGame, ATakenProvinceCostsPrestigeGetsTheRevoltAndLosesOneImprovementOfSeveral) {
  ASSERT_NE(rebels, nullptr) << "REBE is made as the rebel country";
  struct Case {
    std::initializer_list<int32_t> improvements;
    int32_t left;
  };
  // Each case in a province of its own that FRAN holds.
  std::vector<CProvince*> held;
  // FRAN must both own and control the province. A fresh one is needed per case because Take
  // leaves the last one under rebel control.
  for (int32_t id = 1; id <= MaxProvinceId && held.size() < 3; ++id)
    if (GetProvince(id) && GetProvince(id)->GetController() == Countries[FRAN] && GetProvince(id)->GetOwner() == Countries[FRAN])
      held.push_back(GetProvince(id));
  ASSERT_EQ(held.size(), 3u);
  size_t next = 0;
  // With none or one improvement nothing is destroyed. With three, one goes and two are left, so 3
  // - 2 = 1 destroy command is expected.
  for (const Case& c : {Case{{}, 0}, Case{{3}, 1}, Case{{3, 7, 12}, 2}}) {
    province = held[next++];
    Improvements(c.improvements);
    // Both effects start opposite to the outcome, so a take-over that did nothing could not pass.
    province->AddEffect(CRebelCountry::LootedEffect);
    province->RemoveEffect(CRebelCountry::RevoltEffect);
    // Read afresh for each case, because all three charge the same ruler.
    const float before = Prestige();
    Take();
    EXPECT_EQ(province->GetController(), rebels);
    EXPECT_FLOAT_EQ(Prestige() - before, -25.0f);
    EXPECT_FALSE(province->HasEffect(CRebelCountry::LootedEffect));
    // The revolt, and one improvement of several destroyed, as commands to the realm receiver.
    int revolts = 0, destroyed = 0;
    for (const Issued& i : issued) {
      if (i.type == _CQZEVT_ADD_PROVINCE_EFFECT_ && i.first == uint32_t(province->GetId()) &&
          i.second == uint32_t(CRebelCountry::RevoltEffect))
        ++revolts;
      if (i.type == _CQZEVT_DESTROY_PROVINCE_IMPROVEMENT_ && i.first == uint32_t(province->GetId())) {
        ++destroyed;
        // The commands have already run, so the named type may be gone. It passes if it still
        // stands or if the count has come down to what the case leaves.
        EXPECT_TRUE(province->HasImprovement(int32_t(i.second)) || ImprovementCount() == c.left);
      }
    }
    EXPECT_EQ(revolts, 1);
    EXPECT_EQ(destroyed, int(c.improvements.size()) - c.left);
  }
}

TEST_F(RebelCountryGame, OnAClientATakeOverChangesOnlyPrestigeAndTheLootedEffect) {
  // An active session without being host makes this game a client.
  EventHooks().sessionActive = [] { return true; };
  EventHooks().sessionIsHost = [] { return false; };
  // Two improvements are enough for a host to destroy one, so a count still at 2 shows that no
  // such command ran.
  Improvements({3, 7});
  province->AddEffect(CRebelCountry::LootedEffect);
  province->RemoveEffect(CRebelCountry::RevoltEffect);
  const float before = Prestige();
  Take();
  EXPECT_FLOAT_EQ(Prestige() - before, -25.0f);
  EXPECT_FALSE(province->HasEffect(CRebelCountry::LootedEffect));
  EXPECT_FALSE(province->HasEffect(CRebelCountry::RevoltEffect));
  EXPECT_EQ(ImprovementCount(), 2);
}

TEST_F(RebelCountryGame, RebelArmiesStandingTogetherMergeIntoTheFirstAtTheMonthsTurn) {
  std::vector<std::pair<CObjectId, CObjectId>> merges;
  // The receiver only records the request and merges nothing, so both armies still exist when
  // their ids are compared. The ids lie 8 bytes apart, the kept army's first.
  EventHooks().unitRequestReceiver = [&merges](CQZEvent& e) {
    if (e.GetType() == _CQZEVT_REQUEST_MERGE_) {
      CObjectId keep, merged;
      std::memcpy(&keep, e.GetPayload() + 20, sizeof keep);
      std::memcpy(&merged, e.GetPayload() + 28, sizeof merged);
      merges.push_back({keep, merged});
    }
    return 3;
  };
  CUnit* first = Army();
  CUnit* second = Army();
  // Were the two unable to merge, a missing request would say nothing about the month's turn.
  ASSERT_TRUE(rebels->CanMergeUnits({first, second}));
  RawEvent month(_CQZEVT_TIMER_MONTH_, 20, rebels->GetId());
  rebels->TimerMonth(month);
  GetScheduler().Drain();
  // One pair gives one request, not a second one with the roles swapped.
  ASSERT_EQ(merges.size(), 1u);
  EXPECT_EQ(merges[0].first, first->GetId());
  EXPECT_EQ(merges[0].second, second->GetId());
}

}  // namespace

}  // namespace rebel_country_test
}  // namespace
