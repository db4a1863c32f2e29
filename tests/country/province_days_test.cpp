// A province's events, days and months on the realm's mini world.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "app/scenario_info.h"
#include "core/registry.h"
#include "events/event_catalogue.h"
#include "platform/random.h"
#include "realm_world.h"
#include "support/raw_event.h"

namespace {
namespace province_days_test {

namespace {

// A construction site that counts the events offered to it.
class FakeSite : public CConstructionSite {
public:
  // The counter belongs to the test and must outlive the site, because the destructor writes
  // through this pointer.
  explicit FakeSite(int* deleted) : deleted_(deleted) {}
  // Counting outside the object lets a test see that the province destroyed its site, when the
  // site itself can no longer be read.
  ~FakeSite() override { ++*deleted_; }
  // The comma expression counts the offer and then yields 0 as the answer, so the event's contents
  // are left alone.
  int HandleEvent(CQZEvent&) override { return ++offered, 0; }
  int offered = 0;

private:
  int* deleted_;
};

// The fixture routes raised rebels into a vector and seeds the shared generator, so a test can
// read who revolted and repeat the same draws. It also builds the raw events the tests hand to a
// province and can pose as a client in a session.
class ProvinceDays : public RealmWorld {
protected:
  ProvinceDays() {
    Populate();
    // The levy arrives by reference, so the record keeps its own copy next to the province id. The
    // hook captures this and therefore depends on the fixture being alive.
    MapHooks().raiseRebels = [this](CProvince& p, const CMilitaryComposition& levy) {
      rebels.push_back({int32_t(p.GetId()), levy});
    };
    // A fixed seed makes the daily chances fall the same way in each run.
    GameRandom().Seed(20261214);
  }
  ~ProvinceDays() override {
    // These hooks are global. Left set by PlayAsClient, they would make the next test run as a
    // client too, where no rebels are raised.
    EventHooks().sessionExists = nullptr;
    EventHooks().sessionActive = nullptr;
    EventHooks().sessionIsHost = nullptr;
    SetScenarioInfo(nullptr);
  }

  // The event with a float value at 20 (and a second word at 24) handed to the province.
  int Send(CProvince* p, uint32_t type, float value = 0, int32_t second = 0) {
    // The record is 40 bytes long, enough for both words and, at their default of 0, for the event
    // types that read neither.
    RawEvent event(type, 40, CObjectId(4, p->GetId()));
    event.PutF32(20, value);
    event.PutU32(24, uint32_t(second));
    return p->HandleEvent(event);
  }
  // Both values are stored as their 32-bit patterns, so a negative amount such as -2 reaches the
  // province unchanged.
  int SendInt(CProvince* p, uint32_t type, int32_t value, int32_t second) {
    RawEvent event(type, 40);
    event.PutU32(20, uint32_t(value));
    event.PutU32(24, uint32_t(second));
    return p->HandleEvent(event);
  }

  // A client is a machine in an existing, active session that is not its host, so all three
  // answers are needed together.
  void PlayAsClient() {
    EventHooks().sessionExists = [] { return true; };
    EventHooks().sessionActive = [] { return true; };
    EventHooks().sessionIsHost = [] { return false; };
  }

  struct Rebels {
    int32_t province;
    CMilitaryComposition levy;
  };
  std::vector<Rebels> rebels;
};

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST_F(ProvinceDays, EachEventTypeHasItsAnswer) {
  CProvince* p = GetProvince(101);
  const struct {
    uint32_t type;
    int answer;
  } cases[] = {
      {_CQZEVT_TIMER_DAY_, 0},           {_CQZEVT_TIMER_MONTH_, 0},
      {_CQZEVT_TIMER_TICK_LOOP_, 0},     {_CQZEVT_TICK_ANIMATIONS_, 0},
      {_CQZEVT_COMBAT_CREATE_, 0},       {_CQZEVT_COMBAT_DELETE_, 0},
      {_CQZEVT_FORTRESS_DAMAGE_, 0},     {_CQZEVT_GAME_STARTED_, 0},
      {_CQZEVT_EXPIRE_CONSTRUCTION_, 3}, {_CQZEVT_CHANGE_PROVINCE_RRISK_, 3},
      {_CQZEVT_SET_CAPITAL_, 3},         {_CQZEVT_CHANGE_SIEGE_, 0},
      {_CQZEVT_NOBLE_LOYALTY_, 0},       {_CQZEVT_PEASANT_PRIVILEGES_, 0},
      {_CQZEVT_REFRESHMAP_, 0},          {_CQZEVT_CHARACTER_CREATION_, 0},
  };
  // The float is 0 here, so the table pins the return value alone: 3 for the expiry, revolt risk
  // and capital events, 0 for the others listed.
  for (const auto& c : cases) EXPECT_EQ(Send(p, c.type), c.answer) << c.type;
}

TEST_F(ProvinceDays, SiegeRevoltRiskAndFortificationsStayInTheirBounds) {
  CProvince* p = GetProvince(101);
  const struct {
    float progress;
    float value;
    float after;
  } sieges[] = {{0.3f, 0.5f, 0.01f}, {0.005f, 0.5f, 0.005f}, {0.5f, 0.2f, 0.3f}, {0.5f, NaN, 0.5f}};
  // The value is subtracted and the result is held at 0.01: 0.3 - 0.5 would be -0.2 and becomes
  // 0.01, while 0.5 - 0.2 gives 0.3. Progress already under that floor, 0.005, is not lifted to
  // it, and a NaN leaves the progress as it was.
  for (const auto& c : sieges) {
    p->SetSiegeProgress(c.progress);
    Send(p, _CQZEVT_CHANGE_SIEGE_, c.value);
    EXPECT_FLOAT_EQ(p->GetSiegeProgress(), c.after) << c.progress << " " << c.value;
  }

  const struct {
    int32_t risk;
    float value;
    int32_t after;
  } risks[] = {{5, -7.5f, 0}, {5, 2.9f, 7}, {5, -2.5f, 2}, {5, NaN, 5}, {5, 1e30f, INT32_MAX}};
  // The sum is truncated, not the change: 5 - 2.5 = 2.5 gives 2, where truncating -2.5 first would
  // give 3. Likewise 5 + 2.9 = 7.9 gives 7. Below zero the risk stops at 0, a huge change
  // saturates at INT32_MAX, and a NaN is dropped.
  for (const auto& c : risks) {
    p->SetRevoltRisk(c.risk);
    Send(p, _CQZEVT_CHANGE_PROVINCE_RRISK_, c.value);
    EXPECT_EQ(p->GetRevoltRisk(), c.after) << c.value;
  }

  // The two words damage the two fortifications separately, each stopping at 0. First 3 - 2 = 1;
  // then 1 - 5 stops at 0, while the negative second word builds up: 0 + 2 = 2.
  p->SetFortStrength(3);
  SendInt(p, _CQZEVT_FORTRESS_DAMAGE_, 2, 4);
  EXPECT_EQ(p->GetFortStrength(), 1);
  EXPECT_EQ(p->GetSecondFortification(), 0);
  SendInt(p, _CQZEVT_FORTRESS_DAMAGE_, 5, -2);
  EXPECT_EQ(p->GetFortStrength(), 0);
  EXPECT_EQ(p->GetSecondFortification(), 2);
  // 0 minus INT32_MIN is 2147483648, one more than an int32_t holds, so the result has to
  // saturate.
  SendInt(p, _CQZEVT_FORTRESS_DAMAGE_, INT32_MIN, 0);  // no overflow
  EXPECT_EQ(p->GetFortStrength(), INT32_MAX);
}

TEST_F(ProvinceDays, CombatsComeAndGoByTheHandleAndDateOfTheRecord) {
  CProvince* p = GetProvince(101);
  // These ints only lend distinct addresses to stand for combats. The pointers are compared and
  // passed around here, so nothing may read a CCombat through them.
  int stand[2] = {};
  std::map<uint32_t, CCombat*> registry;
  CDate started;
  std::vector<CCombat*> deleted;
  MapHooks().createLandCombat = [&](CProvince* at, const CDate& date, const CObjectId& handle) {
    EXPECT_EQ(at, p);
    started = date;
    // The right side is evaluated before the map grows, so the first combat takes stand[0].
    return registry[handle.id] = reinterpret_cast<CCombat*>(&stand[registry.size()]);
  };
  MapHooks().findCombat = [&](const CObjectId& handle) {
    auto it = registry.find(handle.id);
    return it == registry.end() ? nullptr : it->second;
  };
  MapHooks().deleteCombat = [&](CCombat* c) { deleted.push_back(c); };

  RawEvent create(_CQZEVT_COMBAT_CREATE_, 40);
  create.PutU32(20, 1);
  create.PutId(24, CObjectId(4712, 9));
  // The packed date holds the day in the low byte, the month in the next and the year in the upper
  // half: 0x05, 0x03 and 0x042A = 1066.
  create.PutU32(36, 0x042A0305);  // day 5, month 3, year 1066
  EXPECT_EQ(p->HandleEvent(create), 0);
  EXPECT_TRUE(p->HasCombat());
  EXPECT_EQ(started, CDate(5, 3, 1066));
  ASSERT_EQ(registry.count(9), 1u);

  // No combat is registered under id 10, so the lookup hook returns null and the province must
  // keep the one it has.
  RawEvent unknown(_CQZEVT_COMBAT_DELETE_, 40);
  unknown.PutId(24, CObjectId(4712, 10));
  p->HandleEvent(unknown);
  EXPECT_TRUE(p->HasCombat());
  RawEvent remove(_CQZEVT_COMBAT_DELETE_, 40);
  remove.PutId(24, CObjectId(4712, 9));
  EXPECT_EQ(p->HandleEvent(remove), 0);
  EXPECT_FALSE(p->HasCombat());  // the empty list goes
  // The province hands the combat to the delete hook exactly once, with the pointer the create
  // hook returned.
  EXPECT_EQ(deleted, std::vector<CCombat*>{registry[9]});

  // The date is read at offset 36, beyond the end of a 28-byte record.
  RawEvent shortRecord(_CQZEVT_COMBAT_CREATE_, 28);  // no date: nothing is made
  shortRecord.PutId(20, CObjectId(4712, 11));
  p->HandleEvent(shortRecord);
  EXPECT_FALSE(p->HasCombat());
}

TEST_F(ProvinceDays, ConstructionSitesHearTheTicksUntilTheyExpire) {
  // The registries must exist before the site registers, since the expiry event names its site by
  // id.
  ResetIdRegistries(NullObjectId, 0);
  CProvince* p = GetProvince(101);
  int deleted = 0;
  auto site = std::make_unique<FakeSite>(&deleted);
  // The province takes ownership below, so this pointer is valid only until the expiry of id 77
  // destroys the site.
  FakeSite* kept = site.get();
  ASSERT_TRUE(site->Register(CObjectId(4712, 77)));
  p->AddConstructionSite(std::move(site));
  std::vector<int> order;
  // Each entry is the number of offers so far times ten, plus 1 for units or 2 for sprites. So 11
  // means the units were animated after one offer, and 22 that the sprites followed the second.
  MapHooks().animateUnits = [&](CProvince&, CQZEvent&) { order.push_back(kept->offered * 10 + 1); };
  MapHooks().animateSprites = [&](CProvince&, CQZEvent&) { order.push_back(kept->offered * 10 + 2); };
  Send(p, _CQZEVT_TIMER_TICK_LOOP_);
  Send(p, _CQZEVT_TICK_ANIMATIONS_);
  EXPECT_EQ(kept->offered, 2);
  EXPECT_EQ(order, (std::vector<int>{11, 22}));  // units, then the sites, then the sprites

  // An expiry for another id is answered with 3 as well, but the site of id 77 has to stay.
  RawEvent other(_CQZEVT_EXPIRE_CONSTRUCTION_, 28);
  other.PutId(20, CObjectId(4712, 78));
  EXPECT_EQ(p->HandleEvent(other), 3);
  EXPECT_EQ(p->GetConstructionSiteCount(), 1);
  RawEvent expire(_CQZEVT_EXPIRE_CONSTRUCTION_, 28);
  expire.PutId(20, CObjectId(4712, 77));
  EXPECT_EQ(p->HandleEvent(expire), 3);
  EXPECT_EQ(p->GetConstructionSiteCount(), 0);
  EXPECT_EQ(deleted, 1);
  DestroyIdRegistries();
}

TEST_F(ProvinceDays, TheCapitalMovesOnlyWithAnOwner) {
  // Both the capital and the acting capital follow the event. A vacant province gives the same
  // answer, so only the unchanged capital shows that nothing happened.
  EXPECT_EQ(Send(GetProvince(103), _CQZEVT_SET_CAPITAL_), 3);
  EXPECT_EQ(fran->capital, 103u);
  EXPECT_EQ(fran->actingCapital, 103u);
  EXPECT_EQ(Send(GetProvince(114), _CQZEVT_SET_CAPITAL_), 3);  // vacant: nobody's capital
  EXPECT_EQ(fran->capital, 103u);
}

TEST_F(ProvinceDays, EstateEventsAddUnclampedUntilTheNextDay) {
  CProvince* p = GetProvince(101);
  p->SetLoyalty({1, 1, 1, 1});
  // The events work on the raw values, which may leave 0..1 for the rest of the day: 1 + 0.5 = 1.5
  // and 1 - 1.5 = -0.5. A NaN must be dropped on arrival, since clamping and sharing out could not
  // turn it back into a number.
  Send(p, _CQZEVT_PEASANT_LOYALTY_, 0.5f);
  Send(p, _CQZEVT_CLERGY_LOYALTY_, -1.5f);
  Send(p, _CQZEVT_NOBLE_LOYALTY_, NaN);
  // This is a reference, so the checks after DailyStep read the clamped values through it.
  const CFourEstates& raw = p->GetRawLoyalty();
  EXPECT_FLOAT_EQ(raw.GetPeasants(), 1.5f);
  EXPECT_FLOAT_EQ(raw.GetClergy(), -0.5f);
  EXPECT_FLOAT_EQ(raw.GetNobles(), 1);
  EXPECT_FLOAT_EQ(raw.GetBurghers(), 1);
  Send(p, _CQZEVT_NOBLE_PRIVILEGES_, 1.0f);   // 0.25 + 1, then 1 of 1.75
  Send(p, _CQZEVT_BURGHER_PRIVILEGES_, NaN);  // unchanged
  // The day clamps first and normalises afterwards: nobles 1.25 become 1, the four then add up to
  // 1.75, and each is divided by that sum.
  p->DailyStep();
  EXPECT_FLOAT_EQ(raw.GetPeasants(), 1);
  EXPECT_FLOAT_EQ(raw.GetClergy(), 0);
  EXPECT_FLOAT_EQ(p->GetPrivileges().GetNobles(), 1 / 1.75f);
  EXPECT_FLOAT_EQ(p->GetPrivileges().GetBurghers(), 0.25f / 1.75f);
}

TEST_F(ProvinceDays, EachEstatesRevoltLevyScalesWithItsPrivileges) {
  CProvince* p = GetProvince(110);
  p->Reset();  // base value 10
  // The troop table holds for a base value of 10 only, so the test stops here if Reset leaves
  // another.
  ASSERT_FLOAT_EQ(p->GetBaseValue(), 10);
  const struct {
    int32_t estate;
    std::vector<float> troops;  // by troop type, scaled by 3.75
  } cases[] = {
      {0, {0, 0, 0, 0, 0, 375, 937.5f}},
      {1, {0, 0, 0, 375, 750, 187.5f, 0}},
      {2, {75, 0, 0, 375, 375, 37.5f, 0}},
      {3, {187.5f, 375, 0, 0, 375, 375, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.estate);
    rebels.clear();
    // A revolt lifts its own estate to 0.2, so all four start again from 0 for each case. The
    // others staying at 0 shows that only one estate was appeased.
    p->SetLoyalty({0, 0, 0, 0});
    p->SetPrivileges({0.25f, 0.25f, 0.25f, 0.25f});
    p->EstateRevolt(c.estate);
    ASSERT_EQ(rebels.size(), 1u);
    EXPECT_EQ(rebels[0].province, 110);
    for (int32_t t = 0; t < TroopTypeCount; ++t) EXPECT_FLOAT_EQ(rebels[0].levy.GetValue(t), c.troops[t]) << t;
    for (int32_t e = 0; e < CFourEstates::Count; ++e)
      EXPECT_FLOAT_EQ(p->GetRawLoyalty().Get(e), e == c.estate ? 0.2f : 0) << e;
  }
}

TEST_F(ProvinceDays, OnlyLowLoyaltyRevoltsAtTheSharedDrawOrder) {
  CProvince* p = GetProvince(101);
  for (int day = 0; day < 3000; ++day) {
    // Loyalty is put back before each day, so 3000 days are all tried at exactly 0.25, where no
    // estate may rise.
    p->SetLoyalty({0.25f, 0.25f, 0.25f, 0.25f});
    p->DailyStep();
  }
  EXPECT_TRUE(rebels.empty());

  // Loyalty 0: a chance of 10% x 1/30 for each estate in turn, the second draw only after the first.
  GameRandom().Seed(7);
  // The replica starts from the same seed and repeats the expected draws, so the test can foretell
  // the number of revolts exactly.
  CRandom replica;
  replica.Seed(7);
  int expected = 0;
  const int days = 6000;
  for (int day = 0; day < days; ++day) {
    p->SetLoyalty({0, 0, 0, 0});
    p->DailyStep();
    for (int estate = 0; estate < 4; ++estate)
      if (replica.Next() % 100 < 10 && replica.Next() % 300 < 10) {
        // At most one estate revolts in a day, and those after it draw nothing. Going on here
        // would move the replica ahead of the game's generator.
        ++expected;
        break;
      }
  }
  EXPECT_EQ(int(rebels.size()), expected);
  // Equal states show that the number of draws matched as well, which an equal count of revolts
  // alone would not.
  EXPECT_EQ(GameRandom().State(), replica.State());
  // Each estate has 0.1 x 10/300 = 1/300, so four give about 1.3% a day, or some 80 revolts in
  // 6000 days. The bounds guard against a seed or rule that makes the comparison empty.
  EXPECT_GT(expected, 40);  // about 1.3% of the days
  EXPECT_LT(expected, 130);
}

TEST_F(ProvinceDays, AClientDrawsNothingAndRaisesNobody) {
  PlayAsClient();
  int asked = 0;
  MapHooks().fillVacantCounty = [&](CProvince&) { ++asked; };
  // An unchanged state proves that a client makes no draw at all, which keeps chance on the host's
  // side.
  const uint32_t state = GameRandom().State();
  CProvince* p = GetProvince(101);
  for (int day = 0; day < 200; ++day) {
    p->SetLoyalty({0, 0, 0, 0});
    p->DailyStep();
  }
  EXPECT_EQ(GameRandom().State(), state);
  EXPECT_TRUE(rebels.empty());
  EXPECT_EQ(asked, 0);
  // Even a direct call raises nobody, so the check for a client is not left to the daily step
  // alone.
  p->EstateRevolt(0);
  EXPECT_TRUE(rebels.empty());
}

TEST_F(ProvinceDays, AControllerAtPeaceHandsTheProvinceBack) {
  CProvince* p = GetProvince(101);
  today = CDate(3, 4, 1067);
  p->LinkController(flan);
  // The hook reads this flag by reference, so changing it turns war into peace between two days.
  bool hostile = true;
  MapHooks().isHostileTo = [&](CCountry*, CCountry*) { return hostile; };
  p->DailyStep();
  EXPECT_EQ(p->GetController(), flan);
  hostile = false;
  // Progress left over from the occupation has to be cleared when the province goes back.
  p->SetSiegeProgress(0.4f);
  p->DailyStep();
  EXPECT_EQ(p->GetController(), fran);
  EXPECT_EQ(p->GetControlChangeDate(), today);
  EXPECT_FLOAT_EQ(p->GetSiegeProgress(), 0);
  EXPECT_TRUE(fran->controlledProvinces.Contains(101));
  EXPECT_FALSE(flan->controlledProvinces.Contains(101));

  // Without a controller the owner takes it back, listed.
  p->LinkController(nullptr);
  // Unlinking also takes the province off the owner's list, so the next day must restore both the
  // controller and the listing.
  EXPECT_FALSE(fran->controlledProvinces.Contains(101));
  p->DailyStep();
  EXPECT_EQ(p->GetController(), fran);
  EXPECT_TRUE(fran->controlledProvinces.Contains(101));
}

TEST_F(ProvinceDays, TheDayAsksForTheDueConstructionAndTheVacantCounty) {
  std::vector<int32_t> vacant;
  MapHooks().fillVacantCounty = [&](CProvince& p) { vacant.push_back(int32_t(p.GetId())); };
  int issued = 0;
  MapHooks().issueCreateImprovement = [&](CCountry&, CProvince&, int32_t) { ++issued; };
  GetProvince(114)->DailyStep();
  GetProvince(901)->DailyStep();  // sea: no county
  GetProvince(101)->DailyStep();  // nothing under construction
  // The owned county 101 is offered to the hook as well as the vacant 114, so the province itself
  // does not filter by owner; only the sea province is left out.
  EXPECT_EQ(vacant, (std::vector<int32_t>{114, 101}));
  EXPECT_EQ(issued, 0);
}

TEST_F(ProvinceDays, TheMonthRebuildsAndCountsInItsOrder) {
  CProvince* p = GetProvince(101);
  std::vector<const char*> steps;
  MapHooks().monthlyIncome = [&](CProvince&) { steps.push_back("income"); };
  MapHooks().updateMaximumLevy = [&](CProvince& q) {
    steps.push_back("maximum");
    q.GetMaximumRegimentSize() = CMilitaryComposition(10, 0, 0, 20, 0, 0, 30.5f);
  };
  MapHooks().replenishLevy = [&](CProvince&) { steps.push_back("levy"); };
  MapHooks().provinceOwner = [](const CProvince* q) { return q->GetOwner(); };
  p->GetCurrentRegimentSize() = CMilitaryComposition(1, 2, 0, 0, 0, 0, 0);
  Send(p, _CQZEVT_TIMER_MONTH_);
  EXPECT_EQ(steps, (std::vector<const char*>{"income", "maximum", "levy"}));
  // The 1 + 2 men present are counted, not the 60.5 of the maximum set by the hook.
  EXPECT_FLOAT_EQ(p->GetCurrentLevyTotal(), 3);  // counted before the steps
  EXPECT_EQ(p->GetExposure(), 2);                // three neighbours, one of them held by C107
}

TEST_F(ProvinceDays, ANewGameFillsTheLevyASavedGameKeepsIt) {
  MapHooks().updateMaximumLevy = [](CProvince& q) {
    q.GetMaximumRegimentSize() = CMilitaryComposition(10, 0, 0, 20, 0, 0, 30);
  };
  for (bool saved : {false, true}) {
    SCOPED_TRACE(saved);
    auto info = std::make_unique<ScenarioInfo>();
    info->savedGame = saved ? 1 : 0;
    SetScenarioInfo(std::move(info));
    // Each pass takes its own province, so the levy filled by the new game cannot leak into the
    // saved one.
    CProvince* p = GetProvince(saved ? 102 : 103);
    p->GetCurrentRegimentSize() = CMilitaryComposition(15, 0, 0, 5, 0, 0, 0);
    // The controller and its listing are both removed, so in either kind of game the start has to
    // restore the two.
    p->SetControllerRecord(nullptr);
    fran->controlledProvinces.Remove(p->GetId());
    EXPECT_EQ(Send(p, _CQZEVT_GAME_STARTED_), 0);
    const CMilitaryComposition& current = p->GetCurrentRegimentSize();
    // A new game replaces the levy by the maximum, even downwards: 15 becomes 10 and 5 becomes 20,
    // 60 men in all. A saved game keeps 15 + 5, and its total is still counted anew as 20.
    EXPECT_FLOAT_EQ(current.GetValue(0), saved ? 15 : 10);
    EXPECT_FLOAT_EQ(current.GetValue(TroopArchers), saved ? 5 : 20);
    EXPECT_FLOAT_EQ(current.GetValue(TroopMilitia), saved ? 0 : 30);
    EXPECT_FLOAT_EQ(p->GetCurrentLevyTotal(), saved ? 20 : 60);
    EXPECT_EQ(p->GetController(), fran);
    EXPECT_TRUE(fran->controlledProvinces.Contains(p->GetId()));
  }
}

}  // namespace province_days_test
}  // namespace
