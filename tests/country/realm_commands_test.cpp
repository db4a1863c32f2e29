// The realm's accepted commands carried out by the country: province commands with their ids checked,
// the research focus, event chances, gifts, annexations, cores and god mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "character/character.h"
#include "events/event_catalogue.h"
#include "map/four_estates.h"
#include "map/province.h"
#include "support/raw_event.h"
#include "character/character_hooks.h"
#include "character/title.h"
#include "country/army_handlers.h"
#include "country/country_tag.h"
#include "country/payload_fields.h"
#include "core/text_database.h"
#include "core/score_income.h"
#include "map/modifier.h"
#include "events/scheduler.h"

namespace {
namespace realm_commands_test {

namespace {

// Builds command events as raw records, hands them to a country and checks what changed in
// provinces, rulers, titles, relations and queued events. The builders write fields at fixed
// offsets from 20 on, and a record can be cut short to leave a field out. Fixtures add the state
// their commands need: gold, laws, levies, titles or assassination costs. Tests loop over cases on
// one shared world, so state is reset at the start of a pass. Many commands answer 3 even when
// refused, so the effects are what tell.
std::unique_ptr<RawEvent> TwoWords(uint32_t type, uint32_t first, uint32_t second, uint16_t size = 28) {
  auto event = std::make_unique<RawEvent>(type, size);
  if (size >= 24) event->PutU32(20, first);
  if (size >= 28) event->PutU32(24, second);
  return event;
}

// The word and the float share offsets 20 and 24: floatAt picks the float's place and the word
// takes the other. With 24 the word lies at 20. No other offset may be passed, as the record is
// only 28 bytes long.
std::unique_ptr<RawEvent> WordAndF32(uint32_t type, uint32_t first, float second, size_t floatAt) {
  auto event = std::make_unique<RawEvent>(type, 28);
  event->PutU32(floatAt == 20 ? 24 : 20, first);
  event->PutF32(floatAt, second);
  return event;
}

class RealmCommands : public ArmyHandlerWorld {
protected:
  RealmCommands() {
    // The vassal lists are built from the liege links, so they are brought up to date before a
    // command looks for a ruler's vassals.
    for (CCharacter* ruler : {king, duke, count, flanders}) ruler->RebuildVassalList();
  }
  int Run(CCountry* country, const std::unique_ptr<RawEvent>& event) { return Handle(country, event); }
};

// Each id is checked before the province is touched; a good one reaches the province's own operation.
TEST_F(RealmCommands, ProvinceCommandsReachTheProvinceOnlyWithIdsInRange) {
  CProvince* p = GetProvince(105);
  struct Case {
    const char* what;
    std::unique_ptr<RawEvent> event;
    std::function<bool()> changed;
  };
  // The religion and culture commands carry the new value first and the province second, the
  // reverse of the advance, improvement and effect commands.
  const auto religion = [p] { return p->GetReligion() != 0; };
  // Both the starting culture 7 and an emptied culture 0 count as unchanged, so a refused id that
  // wiped the culture would not pass for an accepted one.
  const auto culture = [p] { return p->GetCulture() != 7 && p->GetCulture() != 0; };
  // Limits are tried in pairs: the last good id and the one after it, such as advances 149 and
  // 150. The check for a refused id looks at the last good one, so clamping 150 to 149 would be
  // noticed. The final case is 24 bytes long and ends before its second word.
  Case cases[] = {
      {"an advance", TwoWords(_CQZEVT_ADD_ADVANCE_, 105, 149), [p] { return p->HasAdvance(149); }},
      {"an advance past the last", TwoWords(_CQZEVT_ADD_ADVANCE_, 105, 150), [p] { return p->HasAdvance(149); }},
      {"an improvement", TwoWords(_CQZEVT_CREATE_PROVINCE_IMPROVEMENT_, 105, 43),
       [p] { return p->HasImprovement(43); }},
      {"an improvement past the last", TwoWords(_CQZEVT_CREATE_PROVINCE_IMPROVEMENT_, 105, 44),
       [p] { return p->HasImprovement(43); }},
      {"an effect", TwoWords(_CQZEVT_ADD_PROVINCE_EFFECT_, 105, 14), [p] { return p->HasEffect(14); }},
      {"an effect past the last", TwoWords(_CQZEVT_ADD_PROVINCE_EFFECT_, 105, 15), [p] { return p->HasEffect(14); }},
      {"a religion", TwoWords(_CQZEVT_SET_PROV_RELIGION_, 4, 105), religion},
      {"a religion past the last", TwoWords(_CQZEVT_SET_PROV_RELIGION_, 5, 105), religion},
      {"a culture", TwoWords(_CQZEVT_SET_PROV_CULTURE_, 49, 105), culture},
      {"a culture past the last", TwoWords(_CQZEVT_SET_PROV_CULTURE_, 50, 105), culture},
      {"no province", TwoWords(_CQZEVT_ADD_ADVANCE_, 0, 3), [] { return GetProvince(0)->HasAdvance(3); }},
      {"a province past the last", TwoWords(_CQZEVT_ADD_ADVANCE_, 1004, 3), [] { return false; }},
      {"a payload cut short", TwoWords(_CQZEVT_ADD_ADVANCE_, 105, 3, 24), [p] { return p->HasAdvance(3); }},
  };
  // The answers match the cases by position, so a case added or moved above needs the same change
  // here.
  const bool expected[] = {true, false, true, false, true, false, true, false, true, false, false, false, false};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    // An accepted command would leave its mark for the refused one after it, so each pass starts
    // without any of them.
    p->RemoveAdvance(149);
    p->RemoveImprovement(43);
    p->RemoveEffect(14);
    p->SetReligion(0);
    p->SetCulture(7);
    // Refused commands answer 3 too; only the province shows whether the ids were accepted.
    EXPECT_EQ(Run(norm, cases[i].event), 3);
    EXPECT_EQ(cases[i].changed(), expected[i]);
  }
  // Taking them away again.
  p->AddAdvance(5);
  p->AddEffect(6);
  // The improvement is put in place directly, so its removal below has something to remove.
  p->CompleteConstruction(7);
  Run(norm, TwoWords(_CQZEVT_REMOVE_ADVANCE_, 105, 5));
  Run(norm, TwoWords(_CQZEVT_REMOVE_PROVINCE_EFFECT_, 105, 6));
  Run(norm, TwoWords(_CQZEVT_DESTROY_PROVINCE_IMPROVEMENT_, 105, 7));
  EXPECT_FALSE(p->HasAdvance(5));
  EXPECT_FALSE(p->HasEffect(6));
  EXPECT_FALSE(p->HasImprovement(7));
}

// Plundering a province pays its ruler once: a province already plundered pays nothing more.
TEST_F(RealmCommands, TheFirstPlunderPaysTheRulerTheProvincesPlunder) {
  CProvince* p = GetProvince(105);
  // Effect 0 is the mark of a plundered province. It has to be absent at first, or the payment
  // would be skipped.
  p->RemoveEffect(0);
  // The expected payment is worked out before the command, while the province is still
  // unplundered.
  const CScoreTriple plunder = p->GetModifier().GetProvincePlunder(*p).GetTotal();
  ASSERT_GT(plunder.GetGold(), 0.0f);
  const CScoreTriple before = duke->GetScore();
  Run(norm, TwoWords(_CQZEVT_ADD_PROVINCE_EFFECT_, 105, 0));
  EXPECT_TRUE(p->HasEffect(0));
  EXPECT_FLOAT_EQ(duke->GetScore().GetGold(), before.GetGold() + plunder.GetGold());
  EXPECT_FLOAT_EQ(duke->GetScore().GetPrestige(), before.GetPrestige() + plunder.GetPrestige());
  Run(norm, TwoWords(_CQZEVT_ADD_PROVINCE_EFFECT_, 105, 0));
  EXPECT_FLOAT_EQ(duke->GetScore().GetGold(), before.GetGold() + plunder.GetGold()) << "plundered already";
  Run(norm, TwoWords(_CQZEVT_ADD_PROVINCE_EFFECT_, 105, 1));
  EXPECT_FLOAT_EQ(duke->GetScore().GetGold(), before.GetGold() + plunder.GetGold()) << "another effect pays nothing";
}

// A rise goes to the nobles (clergy), anything else, 0.0 included, to the peasants (burghers) by its fall;
// a shift that is no number is dropped.
TEST_F(RealmCommands, PrivilegesShiftTowardsTheEstateTheSignNames) {
  struct Case {
    uint32_t type;
    float amount;
    // The -1 stands for a command that must change nothing, here the NaN.
    int estate;  // the estate ShiftPrivileges is expected to get, -1: none
    float shift;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {_CQZEVT_CHANGE_PEASANT_NOBLES_PRIVILEGES_, 0.3f, CFourEstates::Nobles, 0.3f},
      {_CQZEVT_CHANGE_PEASANT_NOBLES_PRIVILEGES_, -0.3f, CFourEstates::Peasants, 0.3f},
      {_CQZEVT_CHANGE_PEASANT_NOBLES_PRIVILEGES_, 0.0f, CFourEstates::Peasants, 0.0f},
      {_CQZEVT_CHANGE_BURGHER_CLERGY_PRIVILEGES_, 0.2f, CFourEstates::Clergy, 0.2f},
      {_CQZEVT_CHANGE_BURGHER_CLERGY_PRIVILEGES_, -0.2f, CFourEstates::Burghers, 0.2f},
      {_CQZEVT_CHANGE_BURGHER_CLERGY_PRIVILEGES_, 0.0f, CFourEstates::Burghers, 0.0f},
      {_CQZEVT_CHANGE_BURGHER_CLERGY_PRIVILEGES_, nan, -1, 0.0f},
  };
  CProvince* handled = GetProvince(105);
  CProvince* direct = GetProvince(106);
  // Two provinces start with equal shares. One gets the command and the other a direct
  // ShiftPrivileges call, so the test checks the choice of estate and sign without repeating how a
  // shift is spread over the others. For -0.3 the peasants are expected to gain 0.3.
  const CFourEstates start(0.4f, 0.2f, 0.3f, 0.1f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    SCOPED_TRACE(c.type);
    handled->SetPrivileges(start);
    direct->SetPrivileges(start);
    Run(norm, WordAndF32(c.type, 105, c.amount, 24));
    if (c.estate >= 0) direct->ShiftPrivileges(c.estate, c.shift);
    for (int e = 0; e < CFourEstates::Count; ++e)
      EXPECT_FLOAT_EQ(handled->GetRawPrivileges().Get(e), direct->GetRawPrivileges().Get(e)) << e;
  }
}

TEST_F(RealmCommands, EventChancesAreAddedNeverReplaced) {
  Run(fran, WordAndF32(_CQZEVT_EVENT_CHANCE_, 12, 2.0f, 24));
  Run(fran, WordAndF32(_CQZEVT_EVENT_CHANCE_, 12, 0.5f, 24));
  // An infinite chance is refused; added, it would outweigh all finite ones.
  Run(fran, WordAndF32(_CQZEVT_EVENT_CHANCE_, 13, std::numeric_limits<float>::infinity(), 24));
  std::vector<CEventChance> chances;
  for (auto it = fran->eventChances.Begin(); !it.IsEnd(); it.PostIncrement()) chances.push_back(it.GetElement());
  // The same event id may stand twice: 2.0 and 0.5 are kept as two entries in order of arrival,
  // neither merged nor overwritten.
  EXPECT_EQ(chances, (std::vector<CEventChance>{{12, 2.0f}, {12, 0.5f}}));
}

TEST_F(RealmCommands, ACoreStandsOnceAndAnAbsentOneIsNotMissed) {
  // The repeated 105 is listed once, and 1004 lies past the last province, so only two cores
  // remain.
  for (uint32_t id : {105u, 105u, 106u, 1004u}) Run(norm, TwoWords(_CQZEVT_ADD_CORE_, id, 0));
  // Norm has no core on 107, and the removal must leave its list alone.
  Run(norm, TwoWords(_CQZEVT_REMOVE_CORE_, 107, 0));
  std::vector<uint32_t> cores;
  for (auto it = norm->cores.Begin(); !it.IsEnd(); it.PostIncrement()) cores.push_back(it.GetElement());
  EXPECT_EQ(cores, (std::vector<uint32_t>{105, 106}));
  Run(norm, TwoWords(_CQZEVT_REMOVE_CORE_, 105, 0));
  EXPECT_EQ(norm->cores.Count(), 1u);

  // These commands need no payload, so 20 bytes are enough. Unlike the province commands they
  // answer 0.
  RawEvent on(_CQZEVT_ENABLE_GODMODE_, 20), off(_CQZEVT_DISABLE_GODMODE_, 20);
  EXPECT_EQ(Handle(norm, on), 0);
  EXPECT_EQ(norm->godMode, 1);
  EXPECT_EQ(Handle(norm, off), 0);
  EXPECT_EQ(norm->godMode, 0);
}

// The fixture fixes the receiver's size, on which the expected loyalty figures rest, and builds
// gifts with the amount at 20 and the giving country at 24.
class Gifts : public RealmCommands {
protected:
  Gifts() {
    // Normandy controls four provinces; its duke has one vassal, the count.
    for (uint32_t id : {108u, 109u}) GetProvince(int32_t(id))->LinkController(norm);
  }
  // A score can only be added to, so the difference to the wanted gold is added; prestige and
  // piety stay as they are.
  static void SetGold(CCharacter* c, float gold) { c->AddScore(CScoreTriple(gold - c->GetScore().GetGold(), 0, 0)); }
  static std::unique_ptr<RawEvent> Gift(float amount, uint32_t giver) {
    auto event = std::make_unique<RawEvent>(_CQZEVT_SENDGIFT_, 28);
    event->PutF32(20, amount);
    event->PutU32(24, giver);
    return event;
  }
};

TEST_F(Gifts, ALiegesGoldBuysLoyaltyGoldTowardsTwoHundredCountingDouble) {
  // The loyalties in the table hold for four controlled provinces and one vassal, so a world set
  // up otherwise stops here instead of failing in each case.
  ASSERT_EQ(norm->controlledProvinces.Count(), 4u);
  ASSERT_EQ(duke->GetVassals().Count(), 1u);
  struct Case {
    const char* what;
    uint32_t giver;
    float amount;
    float vassalGold;
    float loyalty;
    float relation;
    float moved;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Gold that lifts the receiver up to 200 counts twice. From 150, a gift of 100 weighs 50 x 2 +
  // 50 = 150 and buys 0.06; from 250 it weighs 100 and buys 0.04. Where the giver is not the
  // liege, the gold and the relation still move but the loyalty does not.
  const Case cases[] = {
      {"to a poor vassal", realm::FRAN, 100, 150, 0.06f, 1.0f, 100},
      {"to a rich vassal", realm::FRAN, 100, 250, 0.04f, 1.0f, 100},
      {"between rulers neither of whom is the other's liege", realm::FLAN, 100, 150, 0, 1.0f, 100},
      {"from a country that is gone", 1300, 100, 150, 0, 0, 0},
      {"from no country", 0, 100, 150, 0, 0, 0},
      {"of nothing", realm::FRAN, 0, 150, 0, 0, 0},
      {"of less than nothing", realm::FRAN, -100, 150, 0, 0, 0},
      {"of no number", realm::FRAN, nan, 150, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Loyalty, gold and the relations in both directions are put back, since an accepted gift
    // changes all of them.
    duke->SetLoyalty(0.5f);
    SetGold(duke, c.vassalGold);
    for (CCharacter* giver : {king, flanders}) SetGold(giver, 1000);
    norm->SetRelation(realm::FRAN, 0);
    norm->SetRelation(realm::FLAN, 0);
    fran->SetRelation(realm::NORM, 0);
    flan->SetRelation(realm::NORM, 0);
    // A refused gift answers 3 as well, so the amounts and relations below decide.
    EXPECT_EQ(Run(norm, Gift(c.amount, c.giver)), 3);
    EXPECT_NEAR(duke->loyalty, 0.5f + c.loyalty, 1e-6);
    EXPECT_FLOAT_EQ(duke->GetScore().GetGold(), c.vassalGold + c.moved);
    // Ids 0 and 1300 have no country behind them, so there is no giver to check; for them the
    // receiver's unchanged gold and loyalty are the whole test.
    if (CCountry* giver = Countries[c.giver]) {
      EXPECT_FLOAT_EQ(giver->GetRuler()->GetScore().GetGold(), 1000 - c.moved);
      EXPECT_FLOAT_EQ(norm->GetRelation(c.giver), c.relation);
      EXPECT_FLOAT_EQ(giver->GetRelation(realm::NORM), c.relation);
    }
  }
}

TEST_F(Gifts, AnAnnexationTakesInOnlyAnotherLiveCountry) {
  // The title of 107 goes to the duke first, so that the province can end up under his country
  // after the annexation.
  world->SetHolder(*world->GetTitle(107), duke);
  CCountry* gone = c107;
  // The annexation takes C107 out of the country table, so the fixture's list must not hold on to
  // it any longer.
  made.erase(std::find(made.begin(), made.end(), gone));
  auto annex = [](uint32_t absorbing, uint32_t absorbed) {
    auto event = TwoWords(_CQZEVT_EXEC_SET_ANNEXATION_, absorbing, absorbed, 32);
    return event;
  };
  // A country absorbing itself, or one that does not exist, is refused with the usual answer, and
  // Normandy has to be standing afterwards.
  EXPECT_EQ(Run(norm, annex(realm::NORM, realm::NORM)), 3);
  EXPECT_EQ(Run(norm, annex(realm::NORM, 1300)), 3);
  EXPECT_EQ(Countries[realm::NORM], norm);
  EXPECT_EQ(Run(norm, annex(realm::NORM, realm::C107)), 3);
  EXPECT_EQ(Countries[realm::C107], nullptr);
  // The absorbed country's land must pass over too, not just its entry in the table.
  EXPECT_EQ(GetProvince(107)->GetController(), norm);
}

}  // namespace

namespace {

// The fixture starts France from an empty law set with succession law 1 and a fixed date, so that
// a test knows which laws a command can end and which date it must record.
class Laws : public RealmCommands {
protected:
  Laws() {
    today = CDate(5, 3, 1070);
    fran->LawSet() = CLawSet();
    fran->EnactLaw(1);
  }
  void SetDemesneLoyalty() {
    // All four estates of the king's demesne start at 0.5, far enough from both ends that no
    // expected change is cut off by a bound.
    for (uint32_t id : fran->GetRulerDemesne()) GetProvince(int32_t(id))->SetLoyalty(CFourEstates(0.5f, 0.5f, 0.5f, 0.5f));
  }
  static std::unique_ptr<RawEvent> Institute(uint32_t law) { return TwoWords(_CQZEVT_INSTITUTE_LAW_, law, realm::FRAN); }
};

// What a change of law costs is decided by the first law of the old set that it ends.
TEST_F(Laws, TheFirstLawTheChangeEndsDecidesItsCost) {
  struct Case {
    const char* what;
    uint32_t old;
    uint32_t law;
    bool dukeIsTheKingsSon;
    float duke;
    CFourEstates demesne;
  };
  // The demesne figures run peasants, burghers, clergy, nobles: ending the popular law costs the
  // first two 0.2 each, a succession law the last two. Instituting law 7 over itself is free,
  // while succession law 1 over itself costs the same as a real change.
  const Case cases[] = {
      {"the royal prerogative ended, for the king's son", 7, 8, true, -0.3f, {}},
      {"the royal prerogative ended, for another vassal", 7, 8, false, 0.0f, {}},
      {"the feudal contract ended", 8, 9, false, -0.2f, {}},
      {"the traditional custom ended", 9, 10, true, 0.0f, {-0.1f, -0.1f, -0.1f, -0.1f}},
      {"the popular law ended", 10, 7, true, 0.0f, {-0.2f, -0.2f, 0.0f, 0.0f}},
      {"the law in force instituted again", 7, 7, true, 0.0f, {}},
      {"a succession law", 1, 0, false, -0.5f, {0.0f, 0.0f, -0.2f, -0.2f}},
      {"a succession law instituted again", 1, 1, false, -0.5f, {0.0f, 0.0f, -0.2f, -0.2f}},
      {"a church law", 11, 12, true, 0.0f, {}},
      {"no law", 7, 15, true, 0.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old law is set directly and the loyalties are written afterwards, so only the command's
    // own cost is measured.
    fran->EnactLaw(c.old);
    duke->loyalty = 0.6f;
    // The royal prerogative is missed by the king's sons alone, so the father link decides between
    // -0.3 and nothing.
    duke->father = c.dukeIsTheKingsSon ? king->GetId() : NullObjectId;
    SetDemesneLoyalty();
    // With the dates cleared, finding today in one of them shows that this command wrote it.
    for (CDate& date : fran->lawDates) date = CDate();
    EXPECT_EQ(Run(fran, Institute(c.law)), 3);
    EXPECT_NEAR(duke->loyalty, 0.6f + c.duke, 1e-6);
    for (uint32_t id : fran->GetRulerDemesne())
      for (int e = 0; e < CFourEstates::Count; ++e)
        EXPECT_NEAR(GetProvince(int32_t(id))->GetRawLoyalty().Get(e), 0.5f + c.demesne.Get(e), 1e-6) << id << " " << e;
    // Law 15 does not exist: the old law must stay in force and no date is expected.
    if (c.law < 15) {
      EXPECT_TRUE(fran->HasLaw(c.law));
      // One date is kept for each group of laws: 0 to 6 the succession, 7 to 10 the levy and
      // rights of the estates, 11 to 14 the church. Law 12 therefore dates group 2.
      const int group = c.law <= 6 ? 0 : c.law <= 10 ? 1 : 2;
      EXPECT_EQ(fran->lawDates[group], today);
    } else {
      EXPECT_TRUE(fran->HasLaw(c.old));
    }
  }
}

// The king's son living in Flanders is his heir under primogeniture, never under the elective law.
TEST_F(Laws, AnHeirAbroadDisinheritedCostsTheRelationWithHisCountry) {
  CCharacter* son = Character(realm::FLAN);
  son->father = king->GetId();
  son->birthDate = CDate(0, 0, 1050);
  king->children.AddTail(son->GetId());
  CList<CObjectId> heirs;
  king->GetHeirs(heirs);
  // He must be an heir before the change, or there would be nobody to disinherit and no cost to
  // see.
  ASSERT_TRUE(heirs.Contains(son->GetId()));
  struct Case {
    const char* what;
    bool sonRules;
    float relation;
  };
  // The relation falls by 25 for a son who merely lives abroad and by 50 when he rules there.
  for (const Case& c : {Case{"a courtier abroad", false, -25.0f}, Case{"ruling abroad", true, -50.0f}}) {
    SCOPED_TRACE(c.what);
    // Primogeniture is restored in each pass, because the command of the previous one has replaced
    // it by law 6.
    fran->EnactLaw(1);
    flan->SetRulerRecord(c.sonRules ? son : flanders);
    fran->SetRelation(realm::FLAN, 0);
    flan->SetRelation(realm::FRAN, 0);
    Run(fran, Institute(6));
    // The loss is entered on both sides, France's view of Flanders and the other way round.
    EXPECT_FLOAT_EQ(fran->GetRelation(realm::FLAN), c.relation);
    EXPECT_FLOAT_EQ(flan->GetRelation(realm::FRAN), c.relation);
  }
  // The last pass left the son on the throne, so the count of Flanders is put back.
  flan->SetRulerRecord(flanders);
}

// The son put out of the succession claims each of his father's titles, on the deciding machine only.
TEST_F(Laws, TheDisinheritedClaimEveryTitleOfTheRulerOnTheHostOnly) {
  CCharacter* son = Character(realm::FRAN);
  son->father = king->GetId();
  son->birthDate = CDate(0, 0, 1050);
  king->children.AddTail(son->GetId());
  // Gathers the titles from the queued claims whose claimant is this son. The claimant's handle is
  // read at 20 and the title at 28; a record too short for either is skipped.
  auto claimsOfSon = [&] {
    std::vector<uint32_t> titles;
    GetScheduler().ForEach([&](CQZEvent& e) {
      CObjectId who;
      uint32_t title = 0;
      if (e.GetType() == _CQZEVT_CREATECLAIM_ && ReadPayloadField(e, 20, who) && who == son->GetId() &&
          ReadPayloadField(e, 28, title))
        titles.push_back(title);
    });
    return titles;
  };
  std::vector<uint32_t> held;
  for (auto it = king->GetTitles().Begin(); !it.IsEnd(); it.PostIncrement()) held.push_back(it.GetElement()->GetId());
  // With no titles held, the host and the client would both be expected to queue nothing, and the
  // test would prove nothing.
  ASSERT_FALSE(held.empty());
  for (bool host : {true, false}) {
    SCOPED_TRACE(host ? "host" : "client");
    fran->EnactLaw(1);
    // Claims of the previous pass are dropped, otherwise those of the host would be counted for
    // the client.
    GetScheduler().Clear();
    EventHooks().sessionExists = [] { return true; };
    EventHooks().sessionActive = [] { return true; };
    // The flag is captured by value, so the answer stays fixed for the whole pass.
    EventHooks().sessionIsHost = [host] { return host; };
    Run(fran, Institute(6));
    std::vector<uint32_t> claimed = claimsOfSon();
    // The order in which the claims are queued is not part of the rule, so both lists are sorted
    // before they are compared.
    std::sort(claimed.begin(), claimed.end());
    std::sort(held.begin(), held.end());
    EXPECT_EQ(claimed, host ? held : std::vector<uint32_t>{});
  }
  EventHooks().sessionExists = nullptr;
  GetScheduler().Clear();
}

}  // namespace

namespace {

// The fixture gives the provinces levies of militia only, so an army can be read as one number for
// each division: 500 from most provinces and 300 from 106.
class Levies : public RealmCommands {
protected:
  Levies() {
    for (int32_t id : {101, 102, 103, 104, 105, 111, 112})
      GetProvince(id)->GetCurrentRegimentSize() = CMilitaryComposition(0, 0, 0, 0, 0, 0, 500);
    GetProvince(106)->GetCurrentRegimentSize() = CMilitaryComposition(0, 0, 0, 0, 0, 0, 300);
    CountryHooks().levyTotal = [](CProvince* p, bool maximum) {
      return maximum ? 1000.0f : float(p->GetCurrentRegimentSize().Total());
    };
  }
  // The session hooks are global, and a test here turns the game into a client.
  ~Levies() override {
    EventHooks().sessionExists = nullptr;
    EventHooks().sessionActive = nullptr;
    EventHooks().sessionIsHost = nullptr;
  }
  // The province is the first word; the second tells where the order comes from: 0 for the liege's
  // own accord, 1 for a called host.
  static std::unique_ptr<RawEvent> Raise(uint32_t province, uint32_t source) {
    return TwoWords(_CQZEVT_MOBILIZE_PROVINCE_, province, source);
  }
  // The army of the country standing in the province, with its divisions' men.
  static std::vector<float> ArmyIn(CCountry* country, uint32_t province) {
    std::vector<float> men;
    // A country may have several units in one province and several divisions in each, so all of
    // them are listed in order of their lists.
    for (auto it = country->GetUnits().Begin(); !it.IsEnd(); it.PostIncrement())
      if (it.GetElement()->GetLocationId() == province)
        for (auto d = it.GetElement()->GetDivisions().Begin(); !d.IsEnd(); d.PostIncrement())
          men.push_back(d.GetElement()->GetStoredStrength().GetValue(TroopMilitia));
    return men;
  }
};

// The king raises his duke's levy: of his own accord it costs the duke loyalty, more while most of the
// king's own demesne stays at home.
TEST_F(Levies, ALiegeRaisingAVassalsLevyCostsLoyaltyByHowMuchOfHisOwnStaysHome) {
  struct Case {
    const char* what;
    uint32_t source;
    int ownRaised;  // of the king's six demesne provinces
    float loyalty;
  };
  // With three of six provinces raised the price already drops from 0.2 to 0.1, so exactly half
  // counts in the king's favour. A call to the host costs nothing, even with none of his own
  // raised.
  const Case cases[] = {
      {"none of his own raised", 0, 0, -0.2f},
      {"half of his own raised", 0, 3, -0.1f},
      {"most of his own raised", 0, 4, -0.1f},
      {"asked for by a called host", 1, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The divisions are owned here and must last through the pass, because the provinces refer to
    // them only by id.
    std::vector<std::unique_ptr<CDivision>> home;
    const std::vector<uint32_t> demesne = fran->GetRulerDemesne();
    // The counts of 3 and 4 raised provinces mean half and most only if the demesne has six.
    ASSERT_EQ(demesne.size(), 6u);
    for (int i = 0; i < c.ownRaised; ++i) {
      home.push_back(Division(fran, demesne[size_t(i)], 10));
      CObjectId id;
      NewDynamicId(id);
      home.back()->Register(id);
      // A province counts as raised when its division id names a registered division, so
      // registering comes first.
      GetProvince(int32_t(demesne[size_t(i)]))->SetDivisionId(id);
    }
    CProvince* p = GetProvince(105);
    // The previous pass raised this province. Its division id is cleared and its men are put back,
    // so the levy can be called up again.
    p->SetDivisionId(NullObjectId);
    p->GetCurrentRegimentSize() = CMilitaryComposition(0, 0, 0, 0, 0, 0, 500);
    duke->loyalty = 0.6f;
    EXPECT_EQ(Run(fran, Raise(105, c.source)), 3);
    EXPECT_NEAR(duke->loyalty, 0.6f + c.loyalty, 1e-6);
    EXPECT_FLOAT_EQ(p->GetCurrentRegimentSize().GetValue(TroopMilitia), 0.0f) << "the levy left home";
    // The ids are cleared before the divisions are destroyed at the end of the pass, so no
    // province is left pointing at one that is gone.
    for (uint32_t id : demesne) GetProvince(int32_t(id))->SetDivisionId(NullObjectId);
  }
  // Four cases raised 500 men each, and all of them stand in the liege's army, not the duke's.
  EXPECT_EQ(ArmyIn(fran, 105), (std::vector<float>{500, 500, 500, 500}));
}

TEST_F(Levies, ACalledHostRaisesEveryDemesneProvinceItMayAndAClientRaisesNothing) {
  // Normandy's duke answers France's call: his two provinces march for France.
  EXPECT_EQ(Run(norm, TwoWords(_CQZEVT_MOBILIZE_HOST_, realm::FRAN, 2)), 3);
  // The levies join the caller's army, each in the province where it was raised.
  EXPECT_EQ(ArmyIn(fran, 105), std::vector<float>{500});
  EXPECT_EQ(ArmyIn(fran, 106), std::vector<float>{300});
  EXPECT_TRUE(ArmyIn(norm, 105).empty());
  // Nobody answers a country that is gone.
  EXPECT_EQ(Run(fran, TwoWords(_CQZEVT_MOBILIZE_HOST_, 1300, 2)), 3);
  // Only the two units from Normandy's answer exist; the call for country 1300 added none.
  EXPECT_EQ(fran->GetUnitCount(), 2u);

  // From here on the machine is a client, whose commands must not create units of their own.
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  EventHooks().sessionIsHost = [] { return false; };
  EXPECT_EQ(Run(fran, Raise(101, 0)), 3);
  EXPECT_EQ(Run(fran, TwoWords(_CQZEVT_MOBILIZE_HOST_, realm::FRAN, 3)), 3);
  // Both commands were answered with 3, yet the number of units has not grown.
  EXPECT_EQ(fran->GetUnitCount(), 2u);
  // The levy leaves the province on the client as on the host, so both games stay in step; its troops
  // arrive with the host's division.
  EXPECT_FLOAT_EQ(GetProvince(101)->GetCurrentRegimentSize().GetValue(TroopMilitia), 0.0f);
}

}  // namespace

namespace {

// The fixture adds a duchy of Anjou held by the king, looks up the kingdom of England, and records
// triggered character events instead of running them.
class TitleCommands : public RealmCommands {
protected:
  TitleCommands() {
    anjou = Title(CountryIdOfTag("ANJO"), GetDuchyTier(), king);
    england = CTitle::Get(CountryIdOfTag("ENGL"));
    // The hook stores the event id with a pointer to its subject, so a test can compare both
    // without any event taking place.
    CharacterHooks().triggerCharacterEvent = [this](uint32_t id, CCharacter& subject) {
      triggered.push_back({id, &subject});
    };
  }
  // The hook captures this fixture and is cleared first. Then countries created by the commands
  // join the made list, so that they are treated like the fixture's own; the search keeps those
  // already listed from being entered twice.
  ~TitleCommands() override {
    CharacterHooks().triggerCharacterEvent = nullptr;
    // The countries the commands made.
    for (uint32_t id = 1; id < CountryTagCount; ++id)
      if (CCountry* country = Countries[id]; country && std::find(made.begin(), made.end(), country) == made.end())
        made.push_back(country);
  }
  // The layout is the acting country at 20, the character's handle at 24 and the title's at 32.
  // Each handle takes 8 bytes, which fills the 40 exactly.
  static std::unique_ptr<RawEvent> Command(uint32_t type, uint32_t acting, const CCharacter* c, const CTitle* t) {
    auto event = std::make_unique<RawEvent>(type, 40);
    event->PutU32(20, acting);
    event->PutId(24, c->GetId());
    event->PutId(32, t->GetHandle());
    return event;
  }

  CTitle* anjou = nullptr;
  CTitle* england = nullptr;
  std::vector<std::pair<uint32_t, CCharacter*>> triggered;
};

TEST_F(TitleCommands, AGrantToAVassalBuysLoyaltyByTheTitlesTier) {
  struct Case {
    const char* what;
    CTitle* title;
    float loyalty;
  };
  // Loyalty rises most for a duchy, 0.5, less for a county, 0.2, and not at all for a kingdom,
  // which a duke would hold above his liege's reach.
  const Case cases[] = {{"a duchy", anjou, 0.5f}, {"a county", CTitle::Get(114), 0.2f}, {"a kingdom", england, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    duke->loyalty = 0.3f;
    // The prestige is read anew for each case because the titles granted before have already
    // raised it.
    const float prestige = duke->GetScore().GetPrestige();
    EXPECT_EQ(Run(fran, Command(_CQZEVT_GRANTTITLE_, realm::FRAN, duke, c.title)), 3);
    EXPECT_NEAR(duke->loyalty, 0.3f + c.loyalty, 1e-6);
    EXPECT_EQ(c.title->GetCurrentHolder(), duke);
    EXPECT_FLOAT_EQ(duke->GetScore().GetPrestige(), prestige + c.title->GetPrestigeValue());
  }
  EXPECT_EQ(anjou->GetLiegeTitleId(), uint32_t(realm::FRAN)) << "under the granter's higher title";
}

// Three counts of Anjou serve the king; the duchy's new duke takes them over.
TEST_F(TitleCommands, ADuchyGrantedTakesItsCountsAlongAndLowersBadboy) {
  std::vector<CCharacter*> counts;
  // Each count is made ruler of a realm with one county and the king as his liege. The county and
  // vassal lists are rebuilt afterwards, so the grant can find them.
  for (uint32_t county : {111u, 112u, 113u}) counts.push_back(Realm(county, GetCountyTier(), {county}, king)->GetRuler());
  world->RebuildCountyList(*king);
  king->RebuildVassalList();
  struct Case {
    float before;
    float after;
  };
  // The grant takes 1.4 off: 3.0 becomes 1.6, and 1.0 stops at 0 instead of going negative.
  for (const Case& c : {Case{3.0f, 1.6f}, Case{1.0f, 0.0f}}) {
    SCOPED_TRACE(c.before);
    // The first pass gave away the duchy and its counts, so all of them return to the king before
    // the second.
    anjou->SetHolder(king);
    for (CCharacter* count : counts) count->SetLiege(king);
    king->RebuildVassalList();
    fran->badboy = c.before;
    Run(fran, Command(_CQZEVT_GRANTTITLE_, realm::FRAN, duke, anjou));
    for (CCharacter* count : counts) EXPECT_EQ(count->GetLiege(), duke);
    EXPECT_NEAR(fran->badboy, c.after, 1e-5);
  }
  // Without a title of his own the king has nothing to grant from.
  CCountry* empty = Make(CountryIdOfTag("BOUR"));
  // The new country's ruler holds no title, so his grant has to leave county 114 without a holder.
  Character(empty->GetCountryId(), 0, 1, empty);
  Run(empty, Command(_CQZEVT_GRANTTITLE_, empty->GetCountryId(), duke, CTitle::Get(114)));
  EXPECT_EQ(CTitle::Get(114)->GetCurrentHolder(), nullptr);
}

TEST_F(TitleCommands, TheEldestSonsFirstTitleTriggersItsEventOnce) {
  std::vector<CCharacter*> sons;
  // The years are out of order on purpose: the first of the list is neither the eldest nor the
  // youngest, so taking the first or last entry without comparing birth dates cannot look right by
  // accident.
  for (int16_t year : {1050, 1048, 1055}) {
    CCharacter* son = Character(realm::FRAN);
    son->father = king->GetId();
    son->birthDate = CDate(0, 0, year);
    king->children.AddTail(son->GetId());
    sons.push_back(son);
  }
  // With the son of 1048 dead, the one of 1050 is the eldest living, and he is the one whose title
  // must count.
  Facts(sons[1]).alive = false;  // the eldest died
  sons[1]->deathDate = CDate(0, 0, 1060);
  const CTitle* kingdoms[] = {england, CTitle::Get(CountryIdOfTag("SCOT"))};
  Run(fran, Command(_CQZEVT_GRANTTITLE_, realm::FRAN, sons[2], kingdoms[0]));
  EXPECT_TRUE(triggered.empty()) << "a younger son";
  Run(fran, Command(_CQZEVT_GRANTTITLE_, realm::FRAN, sons[0], kingdoms[1]));
  ASSERT_EQ(triggered.size(), 1u);
  // The event is raised for the father, not for the son who received the title.
  EXPECT_EQ(triggered[0], std::make_pair(1095u, king));
}

TEST_F(TitleCommands, GrabbingCostsBadboyAndTwentyFiveUsurpingFifty) {
  struct Case {
    uint32_t type;
    float badboy;
    float relation;
  };
  // The two ways of taking a title are priced apart: grabbing adds 1 badboy and costs 25 of the
  // relation, usurping adds none and costs 50.
  for (const Case& c : {Case{_CQZEVT_GRABTITLE_, 1.0f, -25.0f}, Case{_CQZEVT_USURPTITLE_, 0.0f, -50.0f}}) {
    SCOPED_TRACE(c.type);
    // The starting badboy is above zero, so an unwanted reduction would show as well as a rise.
    norm->badboy = 2.0f;
    norm->SetRelation(realm::FLAN, 0);
    flan->SetRelation(realm::NORM, 0);
    EXPECT_EQ(Run(norm, Command(c.type, realm::NORM, duke, CTitle::Get(121))), 3);
    EXPECT_FLOAT_EQ(norm->badboy, 2.0f + c.badboy);
    EXPECT_FLOAT_EQ(norm->GetRelation(realm::FLAN), c.relation);
    EXPECT_FLOAT_EQ(flan->GetRelation(realm::NORM), c.relation);
  }
  // A title nobody holds cannot be taken.
  norm->badboy = 0;
  // County 114 has no holder to take it from, so not even the badboy for trying is charged.
  Run(norm, Command(_CQZEVT_GRABTITLE_, realm::NORM, duke, CTitle::Get(114)));
  EXPECT_FLOAT_EQ(norm->badboy, 0.0f);
}

// The count of Evreux, under the duke of Normandy under the king, takes titles by claim: one below his
// liege's hangs under it, one of his liege's rank goes up to the king with him, a higher one frees him.
TEST_F(TitleCommands, AClaimedTitleHangsByItsRankAndItsClaimantsLiegeClaimsBack) {
  struct Case {
    const char* what;
    CTitle* title;
    uint32_t liegeTitle;  // of the claimed title afterwards
    CCharacter* liege;    // the count's afterwards
    size_t dukesClaims;   // queued for the duke on the host, one for each of the count's two titles
  };
  anjou->SetLiegeTitle(CTitle::Get(realm::NORM));  // the duchy answers to Normandy as it changes hands
  // The count holds one title and claims another. A county stays under Normandy and changes
  // nothing else; a duchy equals his liege's rank and puts him under the king, so the duke claims
  // both of his titles; a kingdom leaves him without a liege.
  const Case cases[] = {
      {"a county", CTitle::Get(114), realm::NORM, duke, 0},
      {"a duchy", anjou, realm::FRAN, king, 2},
      {"a kingdom", england, 0, nullptr, 0},  // his first title now answers to nobody
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The duchy and kingdom cases move the count away from the duke, so he is put back under him
    // before each claim.
    count->SetLiege(duke);
    GetScheduler().Clear();
    const float worth = c.title->GetWorth();  // while its former holder still holds it
    const CScoreTriple before = count->GetScore();
    EXPECT_EQ(Run(c107, Command(_CQZEVT_CLAIMTITLE_, realm::C107, count, c.title)), 3);
    EXPECT_EQ(c.title->GetCurrentHolder(), count);
    // A claim turns gold into prestige at par: the title's worth is paid in one and gained in the
    // other.
    EXPECT_FLOAT_EQ(count->GetScore().GetGold(), before.GetGold() - worth);
    EXPECT_FLOAT_EQ(count->GetScore().GetPrestige(), before.GetPrestige() + worth);
    EXPECT_EQ(c.title->GetLiegeTitleId(), c.liegeTitle);
    EXPECT_EQ(count->GetLiege(), c.liege);
    size_t claims = 0;
    GetScheduler().ForEach([&](CQZEvent& e) { claims += e.GetType() == _CQZEVT_CREATECLAIM_; });
    EXPECT_EQ(claims, c.dukesClaims);
    // The title is released again, so the next case finds the count with his own title only and
    // the number of claims stays comparable.
    c.title->SetHolder(nullptr);
  }
  // A character that resolves to nobody only frees the title from its liege.
  anjou->SetLiegeTitle(CTitle::Get(realm::FRAN));
  // The command is built for the count and its character handle is then overwritten with one that
  // nobody bears.
  auto lost = Command(_CQZEVT_CLAIMTITLE_, realm::C107, count, anjou);
  lost->PutId(24, CObjectId(ObjectKind::Character, 9999));
  EXPECT_EQ(Run(c107, lost), 3);
  EXPECT_EQ(anjou->GetLiegeTitleId(), 0u);
}

// The asked id lies at 20, the ruler's handle at 28, the independence byte at 36, the count at 40
// and the province ids from 44 on, so two provinces need 44 + 8 = 52 bytes. The count is passed
// separately from the list so that a test can make them disagree.
std::unique_ptr<RawEvent> CreateCountryEvent(uint32_t asked, const CCharacter* ruler, uint8_t independent,
                                             std::vector<uint32_t> provinces, uint16_t count) {
  auto event = std::make_unique<RawEvent>(_CQZEVT_CREATE_COUNTRY_, uint16_t(44 + 4 * provinces.size()));
  event->PutU32(20, asked);
  event->PutId(28, ruler->GetId());
  event->GetPayload()[36] = independent;
  event->PutU16(40, count);
  for (size_t i = 0; i < provinces.size(); ++i) event->PutU32(44 + 4 * i, provinces[i]);
  return event;
}

// The king gives Vexin and Orleans to his courtier as a new country of the asked id.
TEST_F(TitleCommands, ANewCountryTakesTheCountiesAndItsFormOfGovernmentFromTheAskedId) {
  // Id 1323 is occupied beforehand, so the command has to find another id and still take the form
  // of government from the one that was asked for.
  Make(1323);
  struct Case {
    uint32_t asked;
    uint32_t government;
  };
  const uint32_t plain = fran->GetFormOfGovernment();
  const Case cases[] = {{1323, 2}, {1349, 3}, {1365, 3}, {1400, 3}, {uint32_t(CountryIdOfTag("BOUR")), plain}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    // A new founder is needed in each pass, as the previous one already rules a country of his
    // own.
    CCharacter* founder = Character(realm::FRAN);
    // The counties went to the previous founder, so the king gets them back before he gives them
    // away again.
    for (uint32_t county : {103u, 104u}) world->SetHolder(*world->GetTitle(county), king);
    EXPECT_EQ(Run(fran, CreateCountryEvent(c.asked, founder, 0, {103, 104}, 2)), 3);
    // This local name hides the fixture's list of countries within the loop.
    CCountry* made = founder->GetCountry();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, fran);
    EXPECT_EQ(made->GetRuler(), founder);
    EXPECT_EQ(made->GetFormOfGovernment(), c.government);
    // The two sides are compared as truth values: for 1323 the id must differ from the asked one,
    // for the others it must be the same.
    EXPECT_EQ(c.asked == 1323, made->GetCountryId() != c.asked) << "1323 was taken";
    for (int32_t id : {103, 104}) EXPECT_EQ(GetProvince(id)->GetController(), made);
  }
}

TEST_F(TitleCommands, IndependenceFreesTheCountiesAndTheirFormerHoldersClaimThemOnTheHostOnly) {
  struct Case {
    uint8_t independent;
    bool client;
  };
  // The three cases separate independence from the session's role. The label is also the offset
  // added to the asked country id, 0, 1 and 3, so no pass asks for an id used by an earlier one.
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{1, true}}) {
    SCOPED_TRACE(int(c.independent) + 2 * c.client);
    // Without a session the game decides for itself, so a host is played here simply by denying
    // that one exists.
    EventHooks().sessionExists = [c] { return c.client; };
    EventHooks().sessionActive = [] { return true; };
    EventHooks().sessionIsHost = [] { return false; };
    GetScheduler().Clear();
    CCharacter* founder = Character(realm::FRAN);
    for (uint32_t county : {103u, 104u}) {
      world->SetHolder(*world->GetTitle(county), king);
      // The counties are hung under France again; otherwise a liege title of 0 could be left over
      // from the independent pass before.
      CTitle::Get(county)->SetLiegeTitle(CTitle::Get(realm::FRAN));
    }
    // The count says three; the payload holds two.
    Run(fran, CreateCountryEvent(CountryIdOfTag("BOUR") + c.independent + 2 * c.client, founder, c.independent,
                                 {103, 104}, 3));
    for (uint32_t county : {103u, 104u}) {
      EXPECT_EQ(CTitle::Get(county)->GetCurrentHolder(), founder);
      // An independent country's counties answer to nobody, while those of a dependent one stay
      // under France.
      EXPECT_EQ(CTitle::Get(county)->GetLiegeTitleId(), c.independent ? 0u : uint32_t(realm::FRAN)) << county;
    }
    std::vector<uint32_t> claimed;
    GetScheduler().ForEach([&](CQZEvent& e) {
      CObjectId who;
      uint32_t title = 0;
      if (e.GetType() == _CQZEVT_CREATECLAIM_ && ReadPayloadField(e, 20, who) && who == king->GetId() &&
          ReadPayloadField(e, 28, title))
        claimed.push_back(title);
    });
    // The former holder claims both counties whether or not the new country is independent; only a
    // client leaves the claims to the host. The two ids also show that the count of three did not
    // read past the payload.
    EXPECT_EQ(claimed, (c.client ? std::vector<uint32_t>() : std::vector<uint32_t>{103, 104}));
  }
  EventHooks().sessionExists = nullptr;
  EventHooks().sessionActive = nullptr;
  EventHooks().sessionIsHost = nullptr;
}

TEST_F(TitleCommands, ABishopricForAMissingCountryFoundsAFriendlyChurchRealm) {
  const uint32_t see = CountryIdOfTag("BOUR");
  // The id must be free, since the founding of a new country is what is tested here.
  ASSERT_EQ(Countries[see], nullptr);
  EXPECT_EQ(Run(fran, Command(_CQZEVT_CREATEBISHOPRY_, realm::FRAN, courtier, CTitle::Get(see))), 3);
  CCountry* church = Countries[see];
  ASSERT_NE(church, nullptr);
  EXPECT_EQ(church->GetFormOfGovernment(), 2u);
  EXPECT_EQ(church->GetRuler(), courtier);
  // The bishop moves from the French court into the realm he rules, so both directions of the link
  // are checked.
  EXPECT_EQ(courtier->GetCountry(), church);
  // Founder and church start with a relation of 150, entered on both sides.
  EXPECT_FLOAT_EQ(fran->GetRelation(see), 150.0f);
  EXPECT_FLOAT_EQ(church->GetRelation(realm::FRAN), 150.0f);
}

}  // namespace

namespace {

// The fixture empties the queue and gives the duke and the king different prices, so a test can
// tell whose price was charged. The attempt's outcome is written into the event, so no chance is
// involved.
class Assassinations : public RealmCommands {
protected:
  Assassinations() {
    GetScheduler().Clear();
    Facts(duke).assassinationCost = CScoreTriple(30, 5, 2);
    Facts(king).assassinationCost = CScoreTriple(50, 0, 0);
  }
  // The plotter's handle lies at 20, the victim's at 28, and the two outcome flags are single
  // bytes at 36 and 37.
  static std::unique_ptr<RawEvent> Attempt(const CCharacter* plotter, const CCharacter* victim, uint8_t success,
                                           uint8_t exposed) {
    auto event = std::make_unique<RawEvent>(_CQZEVT_ASSASSINATE_, 40);
    event->PutId(20, plotter->GetId());
    event->PutId(28, victim->GetId());
    event->GetPayload()[36] = success;
    event->GetPayload()[37] = exposed;
    return event;
  }
  // The queued events of the type, by the character handle at the offset.
  static std::vector<CObjectId> Queued(uint32_t type, size_t offset) {
    std::vector<CObjectId> ids;
    // Only events of the asked type that are long enough to hold a handle at the offset are
    // gathered.
    GetScheduler().ForEach([&](CQZEvent& e) {
      CObjectId id;
      if (e.GetType() == type && ReadPayloadField(e, offset, id)) ids.push_back(id);
    });
    return ids;
  }
};

// The king sends an assassin against his own duke.
TEST_F(Assassinations, TheOutcomeDecidesRelationsBadboyLoyaltyClaimsAndDeath) {
  struct Case {
    const char* what;
    uint8_t success, exposed;
    float relation, franBadboy, normBadboy, loyalty;
    const char* outcome;
    const char* plotterShown;
    bool dies, claims;
  };
  // The two flags act separately. Being found out costs 50 of the relation, 2 badboy and 0.5
  // loyalty and gives the victim a claim. Success queues the death and clears the victim's country
  // of its 0.5 badboy. With both flags set, both sets of effects apply.
  const Case cases[] = {
      {"failed and found out", 0, 1, -50, 2, 0.5f, -0.5f, "ASS_4", "France", false, true},
      {"succeeded unseen", 1, 0, 0, 0, 0, 0, "ASS_1", "ASS_5", true, false},
      {"succeeded and found out", 1, 1, -50, 2, 0, -0.5f, "ASS_3", "France", true, true},
      {"failed unseen", 0, 0, 0, 0, 0.5f, 0, "ASS_2", "ASS_5", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The queue and the messages are emptied, since both are counted below for this attempt alone.
    GetScheduler().Clear();
    messages.clear();
    fran->SetRelation(realm::NORM, 0);
    norm->SetRelation(realm::FRAN, 0);
    fran->badboy = 0;
    norm->badboy = 0.5f;
    duke->loyalty = 0.8f;
    fran->assassinationAttempts = 0;
    const CScoreTriple before = king->GetScore();
    EXPECT_EQ(Run(fran, Attempt(king, duke, c.success, c.exposed)), 0);
    EXPECT_EQ(fran->assassinationAttempts, 1u);
    // The plotter pays the victim's price of 30 gold and 2 piety, not the 50 set for himself, and
    // pays it whatever the outcome.
    EXPECT_FLOAT_EQ(king->GetScore().GetGold(), before.GetGold() - 30);
    EXPECT_FLOAT_EQ(king->GetScore().GetPiety(), before.GetPiety() - 2);
    EXPECT_FLOAT_EQ(norm->GetRelation(realm::FRAN), c.relation);
    EXPECT_FLOAT_EQ(fran->GetRelation(realm::NORM), c.relation);
    EXPECT_FLOAT_EQ(fran->badboy, c.franBadboy);
    EXPECT_FLOAT_EQ(norm->badboy, c.normBadboy);
    EXPECT_NEAR(duke->loyalty, 0.8f + c.loyalty, 1e-6);
    // The victim's country learns the plotter's country only when he is found out; it is reset
    // afterwards so the next unseen attempt starts from 0.
    EXPECT_EQ(norm->lastPlotterCountry, c.exposed ? realm::FRAN : 0u);
    norm->lastPlotterCountry = 0;
    // The death is only queued, which leaves the duke alive for the next case.
    EXPECT_EQ(Queued(_CQZEVT_DEATH_, 20).size(), c.dies ? 1u : 0u);
    EXPECT_EQ(Queued(_CQZEVT_CREATECLAIM_, 20).size(), c.claims ? 1u : 0u) << "the duke's claim on the king's title";
    ASSERT_EQ(messages.size(), 1u);
    // The victim's country gets a single message, in failure and secrecy too.
    EXPECT_EQ(messages[0].type, 96u);
    EXPECT_EQ(messages[0].country, uint32_t(realm::NORM));
    // An exposed plotter is shown by his country's name, an unseen one by a fixed text in its
    // place.
    EXPECT_EQ(messages[0].texts[1], c.exposed ? std::string(fran->GetName()) : TextDatabase().GetText(c.plotterShown));
    EXPECT_EQ(messages[0].texts[3], TextDatabase().GetText(c.outcome));
  }
}

TEST_F(Assassinations, OnlyAnExposedKinslayerIsBrandedAndVanishedCharactersChangeNothing) {
  CCharacter* son = Character(realm::FRAN);
  son->father = king->GetId();
  king->children.AddTail(son->GetId());
  // The attempt fails in both passes, so the trait depends on the exposure alone and not on the
  // father's death.
  for (uint8_t exposed : {0, 1}) {
    GetScheduler().Clear();
    Run(fran, Attempt(son, king, 0, exposed));
    std::vector<uint32_t> traits;
    GetScheduler().ForEach([&](CQZEvent& e) {
      uint32_t trait = 0;
      if (e.GetType() == _CQZEVT_ADD_TRAIT_ && ReadPayloadField(e, 20, trait)) traits.push_back(trait);
    });
    // Trait 26 is queued once for the exposed son, and nothing for the unseen one.
    EXPECT_EQ(traits, exposed ? std::vector<uint32_t>{26} : std::vector<uint32_t>{}) << int(exposed);
  }
  fran->assassinationAttempts = 0;
  auto gone = Attempt(king, duke, 1, 1);
  // The victim's handle is replaced by one that resolves to nobody, while both flags stay set, so
  // a handler that went on would have visible effects.
  gone->PutId(28, CObjectId(ObjectKind::Character, 999999));
  EXPECT_EQ(Run(fran, gone), 0);
  // The attempt is not even counted, which shows that both characters are looked up before
  // anything changes.
  EXPECT_EQ(fran->assassinationAttempts, 0u);
}

}  // namespace

}  // namespace realm_commands_test
}  // namespace
