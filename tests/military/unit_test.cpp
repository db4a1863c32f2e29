// Units on the map: totals and the bar, command and name, the day and frame checks, movement, battles,
// the pictures' state and the unit block.

#include "military/unit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "character/character.h"
#include "core/culture.h"
#include "core/keyword_ids.h"
#include "core/save_node.h"
#include "country/country_tag.h"
#include "country/realm_world.h"
#include "events/date_event.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "gfx/path_arrows.h"
#include "events/simple_event.h"
#include "events/unit_events.h"
#include "events/unit_path_event.h"
#include "gfx/sprite.h"
#include "map/map_loading.h"
#include "map/path_search.h"
#include "map/terrain.h"
#include "military/division.h"
#include "military/percent_bar.h"
#include "military/unit_hooks.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/raw_event.h"
#include "support/sample_world.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace unit_test {

namespace {

// An event the unit posted, as the scheduler holds it.
struct Posted {
  uint32_t type;
  CObjectId target;
  bool broadcast;
  CObjectId unit;  // the handle at +20, where the record has one
};

class Units : public RealmWorld {
protected:
  // The hook table is reset before notifyAgents is set, so no slot keeps a function from an
  // earlier test. The new hook captures this and writes to told, which ties it to the fixture's
  // life.
  Units() {
    Populate();
    LoadTexts(dir, {{"ARMYNAME", "Army of %s"}});
    soldier = CreateAnonymousSoldier();
    soldier->SetName("Nameless");
    NullPlatformMessageBox().ResetRecord();
    UnitHooks() = CUnitHooks();
    UnitHooks().notifyAgents = [this](int32_t code, CUnit* unit) { told.push_back({code, unit}); };
  }
  // Units go first, while the province lists they leave and the hooks are still in place. The hook
  // table is reset afterwards, because notifyAgents points into this fixture and told is gone once
  // the members are destroyed.
  ~Units() override {
    units.clear();
    GetScheduler().Clear();
    UnitHooks() = CUnitHooks();
    UnloadTexts(dir);
  }

  // The fixture holds the unit; it is not passed to the owner's AddUnit, so tests send events to
  // it directly instead of through the country. SetInProvince also enters it in the province's
  // list. The pointer stays good until units is cleared, since a growing vector moves the
  // unique_ptr and not the unit.
  CUnit* Unit(CCountry* owner, uint32_t at) {
    units.push_back(std::make_unique<CUnit>(owner));
    CUnit* unit = units.back().get();
    unit->RegisterNew();
    unit->SetOwner(owner);
    unit->SetInProvince(at);
    return unit;
  }
  // The raw pointer is taken before the move and stays valid as long as the unit keeps the
  // division. Home, culture and the mercenary mark are not set here; tests where they matter write
  // them through the returned pointer.
  static CDivision* Division(CUnit* unit, int32_t type, float men, CCharacter* leader = nullptr) {
    auto division = std::make_unique<CDivision>();
    division->RegisterNew();
    division->owner = unit->GetOwner();
    CMilitaryComposition strength;
    strength.AddToType(type, men);
    division->SetStrength(strength);
    division->SetLeader(leader);
    CDivision* raw = division.get();
    unit->AddDivision(std::move(division));
    return raw;
  }

  // Copies what the scheduler holds without taking anything out, so a test must clear the
  // scheduler itself before it counts anew. The handle at 20 is read from records of at least 20 +
  // 8 = 28 bytes and is NullObjectId otherwise.
  static std::vector<Posted> Queued() {
    std::vector<Posted> out;
    GetScheduler().ForEach([&](CQZEvent& event) {
      Posted p{event.GetType(), event.GetHeader().target, event.sendFlag != 0, NullObjectId};
      if (event.GetSize() >= 28) std::memcpy(&p.unit, event.GetPayload() + 20, sizeof p.unit);
      out.push_back(p);
    });
    return out;
  }

  static int Day(CUnit* unit) {
    CDateEvent day(22, unit->GetId(), CDate());
    return unit->HandleEvent(day);
  }
  static void MoveInto(CUnit* unit, uint16_t province) {
    CUnitMoveEvent move(unit->GetId(), province);
    unit->HandleEvent(move);
  }
  // With replace the list becomes the whole path. Without it the provinces are added behind those
  // already there, so {104} followed by {114, 112} gives {104, 114, 112}.
  static void GivePath(CUnit* unit, std::vector<uint16_t> provinces, bool replace = true) {
    CUnitPathEvent path(unit->GetId(), replace ? 1 : 0, provinces);
    unit->HandleEvent(path);
  }

  CCharacter* soldier = nullptr;
  std::vector<std::unique_ptr<CUnit>> units;
  // Notice codes in the order they came, from whichever unit of the test, so a check on one unit
  // has to filter by its pointer.
  std::vector<std::pair<int32_t, CUnit*>> told;
};

TEST_F(Units, TotalsAndTheStrengthBar) {
  struct Case {
    float men;
    int32_t percent;
  };
  // The bar is full at 2,000 men and drops fractions: 1999 / 20 = 99.95 shows 99, 2500 / 20 = 125
  // is held at 100, and 19.9 men stay below one percent.
  for (const Case& c : {Case{1999, 99}, Case{2500, 100}, Case{19.9f, 0}}) {
    SCOPED_TRACE(c.men);
    CUnit* unit = Unit(fran, 101);
    Division(unit, TroopMilitia, c.men);
    unit->UpdateStrengthBar();
    EXPECT_EQ(unit->GetStrengthBar().GetPercent(), c.percent);
  }
  CUnit* unit = Unit(fran, 101);
  EXPECT_FALSE(unit->IsInPlay());
  Division(unit, TroopMilitia, 10.7f);
  Division(unit, TroopArchers, 5.5f);
  // 10 + 5 = 15, where truncating the sum 16.2 would give 16. The strength by troop type, checked
  // next, keeps its fraction.
  EXPECT_EQ(unit->GetTotalMen(), 15.0f) << "each division's men are truncated";
  EXPECT_FLOAT_EQ(unit->GetStrength().GetValue(TroopArchers), 5.5f);
  EXPECT_TRUE(unit->IsInPlay());
  EXPECT_EQ(unit->GetDivisionCount(), 2);
}

TEST_F(Units, MoraleRecoversByTheMonthOutOfBattle) {
  struct Case {
    bool marching;
    bool fighting;
    float from;
    float to;
  };
  // A month adds 0.25, or 0.2 on the march, and nothing in battle. 0.9 + 0.25 = 1.15 is held at
  // 1.0.
  for (const Case& c : {Case{false, false, 0.9f, 1.0f}, Case{false, false, 0.5f, 0.75f}, Case{true, false, 0.5f, 0.7f},
                        Case{false, true, 0.5f, 0.5f}}) {
    // Adds 10 or 20 so that the cases starting at 0.5 can be told apart in a failure: 0.5, 10.5
    // and 20.5.
    SCOPED_TRACE(c.from + (c.marching ? 10 : 0) + (c.fighting ? 20 : 0));
    CUnit* unit = Unit(fran, 101);
    CDivision* division = Division(unit, TroopMilitia, 100);
    if (c.marching) GivePath(unit, {104});
    if (c.fighting) unit->CombatStarted(CObjectId(ObjectKind::RunTimeBase, 77), true);
    division->SetMorale(c.from);
    division->RecoverMorale();
    EXPECT_FLOAT_EQ(division->GetMorale(), c.to);
  }
  CDivision alone;
  alone.SetMorale(0.5f);
  alone.RecoverMorale();
  EXPECT_EQ(alone.GetMorale(), 0.5f) << "only a division in a unit recovers";
}

TEST_F(Units, TheHighestTitledLeaderCommandsAndNamesTheUnit) {
  CUnit* unit = Unit(fran, 101);
  EXPECT_EQ(unit->GetCommander(), soldier) << "no division: the anonymous soldier";
  // The king stands between two dukes, so neither the first nor the last division can win by its
  // place alone.
  Division(unit, TroopMilitia, 100, duke);
  Division(unit, TroopMilitia, 100, king);
  Division(unit, TroopMilitia, 100, duke);
  EXPECT_EQ(unit->GetCommander(), king);
  king->SetName("Gervin");
  EXPECT_STREQ(unit->GetName(), "Army of Gervin");

  // Equal weights: the first division's leader.
  CUnit* pair = Unit(fran, 101);
  Division(pair, TroopMilitia, 100, courtier);
  Division(pair, TroopMilitia, 100, child);
  EXPECT_EQ(pair->GetCommander(), courtier);
}

// Only one side of a network game logs an army's name: asking for it must leave the unit block as it
// was, or the two sides save different games. The name follows the commander all the same.
TEST_F(Units, AskingForTheNameLeavesTheSavedUnitAlone) {
  // Covers a stored name, an empty one, and a unit without divisions, whose name comes from the
  // anonymous soldier. King and duke appear once each because the loop renames the leader at its
  // end.
  struct Case {
    const char* stored;
    CCharacter* leader;
  } cases[] = {{"Host", king}, {"", duke}, {"Host", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    CUnit* unit = Unit(fran, 101);
    unit->SetName(c.stored);
    if (c.leader) Division(unit, TroopMilitia, 100, c.leader);
    // Write hands over a node that the caller must delete, so the text is printed from it first.
    // Comparing the printed text covers the whole block and not just the name.
    auto written = [&] {
      CSaveNode* block = unit->Write();
      const std::string text = PrintNode(dir, *block);
      delete block;
      return text;
    };
    const std::string before = written();
    // Holding this pointer across a second call checks that asking again neither frees nor
    // rewrites text that a caller may still be reading.
    const char* first = unit->GetName();
    const std::string asked = unit->GetName();
    EXPECT_EQ(asked, "Army of " + std::string((c.leader ? c.leader : soldier)->GetName()));
    EXPECT_EQ(first, asked) << "the answer before stays readable";
    EXPECT_EQ(written(), before);
    // The base class's GetName reads the stored name, which the composed answer must not replace.
    EXPECT_STREQ(unit->CNamedObject::GetName(), c.stored);
    if (c.leader) {
      c.leader->SetName("Renamed");
      EXPECT_STREQ(unit->GetName(), "Army of Renamed") << "the name follows the commander";
    }
  }
}

// A commander from the unemployed pool joins the owner's court by the leader rule, kept alike on every
// machine, not because a log or a panel asked for the army's name or commander.
TEST_F(Units, AskingForTheCommanderMovesNobody) {
  // Belongs to no country, so a move to the owner's court would show in his country index.
  CCharacter* hired = Character(realm::NONE);
  CUnit* unit = Unit(fran, 101);
  CDivision* division = Division(unit, TroopMilitia, 100, hired);
  EXPECT_EQ(unit->GetCommander(), hired);
  unit->GetName();
  EXPECT_EQ(division->GetLeader(), hired);
  EXPECT_EQ(hired->GetCountryIndex(), realm::NONE);
  // The explicit rule is the step that moves him; the getters before it left him where he was.
  division->ApplyLeaderRule();
  EXPECT_EQ(hired->GetCountryIndex(), realm::FRAN);
}

TEST_F(Units, ABattleMidStepRemembersTheStepOnlyOnce) {
  CUnit* unit = Unit(fran, 101);
  GivePath(unit, {104, 114});
  ASSERT_EQ(unit->GetState(), CUnit::State::Moving);
  // The step runs from day 1 to day 6, so on day 4 three days lie behind the unit.
  CMoveDatesEvent dates(unit->GetId(), CDate(1, 0, 1066), CDate(6, 0, 1066));
  EXPECT_EQ(unit->HandleEvent(dates), 3);
  today = CDate(4, 0, 1066);

  unit->CombatStarted(CObjectId(ObjectKind::RunTimeBase, 50), false);
  // The battle empties the path, so the province being walked to and the 4 - 1 = 3 days already
  // spent have to be kept on the unit itself.
  EXPECT_EQ(unit->GetInterruptedProvince(), 104u);
  EXPECT_EQ(unit->GetDaysTravelled(), 3u);
  EXPECT_TRUE(unit->GetPath().empty()) << "the battle cancels the march";
  EXPECT_EQ(unit->GetState(), CUnit::State::InBattle);
  EXPECT_EQ(unit->GetDisplayState(), CUnit::DefenderInBattle);
  EXPECT_FALSE(unit->IsAttacker());

  today = CDate(5, 0, 1066);
  // A fresh count on this date would give 5 - 1 = 4 days, and with the path already empty there is
  // no step left to read 104 from. The attacker role, unlike the remembered step, follows the
  // newer battle.
  unit->CombatStarted(CObjectId(ObjectKind::RunTimeBase, 51), true);
  EXPECT_EQ(unit->GetInterruptedProvince(), 104u);
  EXPECT_EQ(unit->GetDaysTravelled(), 3u) << "a second battle keeps what the first remembered";
  EXPECT_TRUE(unit->IsAttacker());

  // The end of another battle keeps the unit in its own, but the handler turns normal.
  unit->CombatEnded(CObjectId(ObjectKind::RunTimeBase, 50));
  // The unit is now tied to the newer battle, 51, so ending 50 does not take it out of combat. For
  // a while GetState and IsInCombat disagree, and one must not be used in place of the other.
  EXPECT_TRUE(unit->IsInCombat());
  EXPECT_EQ(unit->GetState(), CUnit::State::Normal);
  unit->CombatEnded(CObjectId(ObjectKind::RunTimeBase, 51));
  EXPECT_FALSE(unit->IsInCombat());
  EXPECT_EQ(unit->GetDisplayState(), CUnit::Idle);

  std::vector<int32_t> codes;
  for (const auto& [code, who] : told)
    if (who == unit) codes.push_back(code);
  EXPECT_EQ(codes, (std::vector<int32_t>{2, 10, 12})) << "stopped, one start, and one end once no battle remains";
}

TEST_F(Units, AnEmptyUnitOnEnemyLandIsDeletedTheNextDay) {
  // War is marked on both countries, since each keeps its own record of whom it fights.
  fran->atWarWith[realm::FLAN] = flan->atWarWith[realm::FRAN] = 1;
  CUnit* empty = Unit(fran, 121);
  CUnit* army = Unit(fran, 121);
  Division(army, TroopMilitia, 100);
  army->SetExiled(true);
  army->EnterRetreatMode(0);
  army->CancelAllMovement();  // retreat mark cleared, the retreat flag still up
  // The second call must mark the retreat again even though the retreat flag is already showing.
  // Otherwise the army would count as merely standing on enemy land, and no deletion would follow
  // its day.
  army->EnterRetreatMode(0);

  EXPECT_EQ(Day(empty), 0);
  const std::vector<Posted> posted = Queued();
  ASSERT_EQ(posted.size(), 1u);
  // Type 51 is the deletion. Here it goes to the owning country without the broadcast mark, unlike
  // the one posted when every levy of a unit has gone home.
  EXPECT_EQ(posted[0].type, 51u);
  EXPECT_EQ(posted[0].target, fran->GetId());
  EXPECT_EQ(posted[0].unit, empty->GetId());
  EXPECT_FALSE(posted[0].broadcast);

  // A retreating army with nowhere left to go on enemy land is deleted too; one standing there is not.
  GetScheduler().Clear();
  Day(army);
  EXPECT_EQ(Queued().size(), 1u);
  GetScheduler().Clear();
  // ResetFlag ends the retreat as well as changing the picture, so the same army in the same place
  // now counts as standing there.
  army->ResetFlag();
  Day(army);
  EXPECT_TRUE(Queued().empty());
  EXPECT_FALSE(army->IsExiled()) << "standing on enemy land ends the exile";
  EXPECT_STREQ(army->GetFlag().GetFileName(), "gfx\\map\\flags\\flag.bmp");

  // On its own land the retreat simply ends.
  CUnit* home = Unit(fran, 101);
  Division(home, TroopMilitia, 100);
  home->EnterRetreatMode(0);
  Day(home);
  EXPECT_FALSE(home->IsRetreating());
  EXPECT_TRUE(Queued().empty());
}

TEST_F(Units, AMarchingUnitLetsTheUnitsAfterItHaveTheirDay) {
  fran->atWarWith[realm::FLAN] = flan->atWarWith[realm::FRAN] = 1;
  // These units are handed to the country, because ForwardEventToUnits goes through the country's
  // own units. The marching one is added first; behind the empty one it could not show that it
  // holds up nothing.
  auto owned = std::make_unique<CUnit>(fran);
  CUnit* marching = owned.get();
  marching->RegisterNew();
  marching->SetInProvince(101);
  // The home is a province of the owner's own, so the frame event sent below finds no lost levy.
  Division(marching, TroopMilitia, 100)->home = 101;
  fran->AddUnit(std::move(owned));
  auto second = std::make_unique<CUnit>(fran);
  CUnit* empty = second.get();
  empty->RegisterNew();
  empty->SetInProvince(121);
  fran->AddUnit(std::move(second));
  GivePath(marching, {104});
  ASSERT_EQ(marching->GetState(), CUnit::State::Moving);

  CSimpleEvent other(25, fran->GetId());
  // An answer of 0 lets an event go on to the next unit, while 3 stops it. A moving unit answers 0
  // to the frame event here and 3 to type 300 below.
  EXPECT_EQ(marching->HandleEvent(other), 0);
  CDateEvent day(22, fran->GetId(), today);
  fran->ForwardEventToUnits(day);
  const std::vector<Posted> posted = Queued();
  // The one deletion comes from the empty unit on enemy land, which the day can reach only by
  // getting past the marching unit.
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].unit, empty->GetId());
  // Other events stop at the marching unit.
  RawEvent any(300, 20, marching->GetId());
  EXPECT_EQ(marching->HandleEvent(any), 3);
}

// The army commands a country receives, as its handlers will.
class CommandRecorder : public CCountry {
public:
  // Notes the handle at 20 but kills nothing, so the division stays in its unit after the command.
  int OnKillDivision(CQZEvent& event) override {
    CObjectId division;
    std::memcpy(&division, event.GetPayload() + 20, sizeof division);
    killed.push_back(division);
    return 0;
  }
  std::vector<CObjectId> killed;
};

TEST_F(Units, LeviesWhoseHomeWasLostGoHomeOrTurnMercenary) {
  // The home's religion, its new ruler's, whether the owner is Mongol, and what becomes of the levy.
  struct Case {
    uint32_t homeReligion;
    uint32_t rulerReligion;
    bool mongol;
    bool killed;
  };
  const Case cases[] = {
      {2, 2, false, true},   // the home's faith: the levy goes home
      {0, 1, false, true},   // both Christian
      {2, 0, false, false},  // else it stays on as mercenaries
      {2, 2, true, false},   // as a Mongol owner's levies always do
  };
  // Not FRAN itself but another country with the same ruler. Province 101 therefore still counts
  // as held for the levy raised there.
  CommandRecorder* owner = Make<CommandRecorder>(1290);
  owner->SetRulerRecord(king);
  for (const Case& c : cases) {
    // Gives a case a number from its inputs: religions 2 and 2 make 22, and a Mongol owner turns
    // that into 122.
    SCOPED_TRACE(c.homeReligion * 10 + c.rulerReligion + (c.mongol ? 100 : 0));
    GetScheduler().Clear();
    owner->killed.clear();
    GetProvince(121)->SetReligion(int32_t(c.homeReligion));
    flanders->religion = c.rulerReligion;
    king->culture = c.mongol ? 36 : 1;
    CUnit* unit = Unit(owner, 101);
    CDivision* levy = Division(unit, TroopMilitia, 300);
    levy->home = 121;
    Division(unit, TroopMilitia, 300)->home = 101;  // still the king's
    // Already mercenary, so the check on lost homes passes over it.
    Division(unit, TroopMilitia, 300)->mercenaries = 1;
    CSimpleEvent frame(25, unit->GetId());
    EXPECT_EQ(unit->HandleEvent(frame), 0);
    std::vector<CObjectId> mercenaries;
    // Going home is a command handled by the owner during the call, while turning mercenary is a
    // broadcast of type 98 aimed at the division itself. The levy must take exactly one of the two
    // ways, and the other two divisions neither.
    for (const Posted& p : Queued()) {
      EXPECT_EQ(p.type, 98u);
      EXPECT_TRUE(p.broadcast);
      mercenaries.push_back(p.target);
    }
    const std::vector<CObjectId> levyOnly{levy->GetId()};
    EXPECT_EQ(owner->killed, c.killed ? levyOnly : std::vector<CObjectId>{});
    EXPECT_EQ(mercenaries, c.killed ? std::vector<CObjectId>{} : levyOnly);
  }
  // The Mongol case came last, so the ruler gets his culture back before the next part, which
  // needs a levy that goes home.
  king->culture = 1;

  // A unit whose every levy went home is deleted, by broadcast.
  GetScheduler().Clear();
  GetProvince(121)->SetReligion(0);
  flanders->religion = 0;
  CUnit* unit = Unit(owner, 101);
  // The unit's sole division is a levy whose home shares its new ruler's religion. The recorder
  // leaves it in the unit, so the deletion must follow from the levies sent home and not from
  // finding the unit empty.
  Division(unit, TroopMilitia, 300)->home = 121;
  CSimpleEvent frame(25, unit->GetId());
  EXPECT_EQ(unit->HandleEvent(frame), 0);
  const std::vector<Posted> posted = Queued();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].type, 51u);
  EXPECT_TRUE(posted[0].broadcast);
  EXPECT_EQ(posted[0].unit, unit->GetId());
}

TEST_F(Units, ANewUnitJoiningAStandingOneAsksToBeDisbanded) {
  EventHooks().isGameRunning = [] { return true; };
  CUnit* standing = Unit(fran, 101);
  CUnit* marching = Unit(fran, 101);
  // Stays in the same province through the whole test, to show that a marching unit does not count
  // as one to join.
  GivePath(marching, {104});
  CUnit* newcomer = Unit(fran, 101);
  std::vector<CUnit*> ready;
  UnitHooks().notifyAgentsUnitReady = [&](CUnit* unit) { ready.push_back(unit); };
  RawEvent finish(69, 24, newcomer->GetId());
  // Byte 20 of the record is still 0 here, so the newcomer looks for a standing unit to join. The
  // agents hear that it is ready as well.
  EXPECT_EQ(newcomer->HandleEvent(finish), 3);
  EXPECT_EQ(ready, std::vector<CUnit*>{newcomer});
  std::vector<Posted> posted = Queued();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].unit, newcomer->GetId()) << "a disband request for the newcomer";

  // Made by the country itself (flag 1), or alone but for a marching unit: no request.
  GetScheduler().Clear();
  finish.GetPayload()[20] = 1;
  newcomer->HandleEvent(finish);
  EXPECT_TRUE(Queued().empty());
  // With the standing unit gone to 102, the marching one is the newcomer's only company, and that
  // does not lead to a request.
  standing->SetInProvince(102);
  EXPECT_FALSE(newcomer->RequestDisbandIfJoined());
  EXPECT_TRUE(Queued().empty());
}

TEST_F(Units, PlacingAUnitMovesItBetweenTheProvinceLists) {
  CUnit* unit = Unit(fran, 101);
  EXPECT_TRUE(GetProvince(101)->GetUnits().Contains(unit));
  // A false trail: the unit stands in 101, and leaving just the previous province's list would
  // keep it listed in both 101 and 102.
  unit->SetPreviousProvince(104);
  // Put elsewhere by SET_IN_PROVINCE, it leaves the province it stands in, not only the previous one.
  RawEvent put(55, 24, unit->GetId());
  put.PutU32(20, 102);
  unit->HandleEvent(put);
  EXPECT_FALSE(GetProvince(101)->GetUnits().Contains(unit));
  EXPECT_TRUE(GetProvince(102)->GetUnits().Contains(unit));
  EXPECT_EQ(unit->GetLocationId(), 102u);

  // Province ids off the map are refused: a path holding one is dropped whole.
  put.PutU32(20, 1004);
  unit->HandleEvent(put);
  // Bad ids are tried by the placing event, the move event and a path. In the path the valid 104
  // in front of 1004 is not kept either, since half a path would lead somewhere nobody ordered.
  MoveInto(unit, 2000);
  GivePath(unit, {104, 1004});
  EXPECT_EQ(unit->GetLocationId(), 102u);
  EXPECT_TRUE(unit->GetPath().empty());

  // A unit deleted while listed leaves the list.
  units.clear();
  EXPECT_FALSE(GetProvince(102)->HasUnits());
}

TEST_F(Units, ExtendingAMarchKeepsItsStepAndCancellingDropsTheArrival) {
  CUnit* unit = Unit(fran, 101);
  unit->ShowPath();
  GivePath(unit, {104});
  // The points are the unit's own province and those of its path: 1 + 1 here, and 1 + 3 after the
  // extension.
  EXPECT_EQ(unit->GetPathArrows().GetPoints().size(), 2u);
  // The two arrivals share target and province and differ in the unit named in the payload, so
  // cancelling has to look inside the record to find its own.
  GetScheduler().Post(std::make_unique<CArrivalEvent>(unit->GetId(), 104), 0);
  GetScheduler().Post(std::make_unique<CArrivalEvent>(CObjectId(ObjectKind::RunTimeBase, 999), 104), 0);
  // Set by hand to match the arrival just posted; extending the march must leave this mark alone,
  // as the first step has not changed.
  unit->SetPendingArrival(true);
  GivePath(unit, {114, 112}, false);
  EXPECT_EQ(unit->GetPath(), (std::deque<uint32_t>{104, 114, 112}));
  EXPECT_EQ(unit->GetPathArrows().GetPoints().size(), 4u) << "only the arrows grow";
  EXPECT_TRUE(unit->HasPendingArrival());

  RawEvent cancel(46, 32, unit->GetId());
  EXPECT_EQ(unit->HandleEvent(cancel), 3) << "the moving handler answers 3";
  EXPECT_TRUE(unit->GetPath().empty());
  EXPECT_EQ(unit->GetState(), CUnit::State::Normal);
  EXPECT_FALSE(unit->HasPendingArrival());
  std::vector<CObjectId> targets;
  // The cancelled arrival stays in the queue with its target set to NullObjectId, so code that
  // counts queued events still counts it.
  GetScheduler().ForEach([&](CQZEvent& e) { targets.push_back(e.GetHeader().target); });
  EXPECT_EQ(targets, (std::vector<CObjectId>{NullObjectId, MovementReceiverId}))
      << "this unit's arrival is neutralised in place, another's kept";
}

TEST_F(Units, TheMapPictureFollowsTheUnitsState) {
  CUnit* unit = Unit(fran, 101);
  const CPoint at = GetProvince(101)->GetTownPosition();
  struct Case {
    uint32_t state;
    CPoint expected;
  };
  // Attacker and defender are shifted in opposite directions from the town. State 7 has no place
  // of its own and gives 0, 0.
  for (const Case& c :
       {Case{CUnit::Idle, at}, Case{CUnit::Moving, at}, Case{CUnit::AttackerInBattle, {at.x - 16, at.y + 16}},
        Case{CUnit::DefenderInBattle, {at.x + 20, at.y - 20}}, Case{7, {0, 0}}}) {
    unit->SetDisplayState(c.state);
    EXPECT_EQ(unit->GetSprite().GetScreenPosition().x, c.expected.x) << c.state;
    EXPECT_EQ(unit->GetSprite().GetScreenPosition().y, c.expected.y) << c.state;
  }

  // The last division's culture group decides on land; without divisions at sea, ship style 2.
  CDivision* first = Division(unit, TroopMilitia, 10);
  first->culture = 14;  // german, group 14
  CDivision* last = Division(unit, TroopMilitia, 10);
  last->culture = 2;  // norwegian, group 46
  unit->UpdateSpriteKey();
  EXPECT_EQ(unit->GetSprite().GetKey().culture, 46u);
  // Set only now, so that the same two divisions give first the wanted group and then the
  // fallback.
  UnitHooks().hasSprite = [](const CSpriteTableKey& key) { return key.culture != 46; };
  unit->UpdateSpriteKey();
  EXPECT_EQ(unit->GetSprite().GetKey().culture, 21u) << "a key the sprite table lacks falls back";
  CUnit* fleet = Unit(fran, 901);
  EXPECT_EQ(fleet->GetSprite().GetKey().type, 2u);
  EXPECT_EQ(fleet->GetSprite().GetKey().culture, 0u);

  // Facing: the wrap correction starts only at a difference of 15,001.
  EXPECT_EQ(DirectionFromVector(9400, 800, 100, 800), 6);
  // The pair above is 9400 - 100 = 9300 apart, short of the wrap limit, so its difference is taken
  // as it stands.
  EXPECT_EQ(DirectionFromVector(0, 100, 0, 0), 0);
  EXPECT_EQ(DirectionFromVector(0, 0, 10, 10), 3);

  // Retreat mode twice keeps the flag's animation running.
  unit->EnterRetreatMode(0);
  EXPECT_STREQ(unit->GetFlag().GetFileName(), "gfx\\map\\flags\\flag_retreat.bmp");
  EXPECT_EQ(unit->GetFlag().GetFrameCount(), 25);
  // A counter other than 0 makes a restart visible: starting the flag afresh would lose the 7.
  unit->GetFlag().AdvanceAnimation(7);
  EXPECT_EQ(unit->GetFlag().GetTickCounter(), 7);
  // Routed on purpose: entering retreat has to put it back in action even when the unit is already
  // retreating.
  first->SetRouted();
  EXPECT_TRUE(unit->EnterRetreatMode(0));
  EXPECT_EQ(unit->GetFlag().GetTickCounter(), 7);
  EXPECT_EQ(first->GetCombatState(), CDivision::InAction) << "every division is back in action";
  // With this mark set, ResetFlag picks the exiled flag in place of the plain one. It also ends
  // the retreat.
  unit->SetExiled(true);
  unit->ResetFlag();
  EXPECT_STREQ(unit->GetFlag().GetFileName(), "gfx\\map\\flags\\flag_exiled.bmp");
  EXPECT_FALSE(unit->IsRetreating());

  // The arrows of a unit whose path is not shown are never drawn.
  GivePath(unit, {104});
  // ShowPath was not called on this unit, unlike in the test that extends a march, so a new path
  // leaves the arrows empty.
  EXPECT_TRUE(unit->GetPathArrows().GetPoints().empty());
}

TEST_F(Units, ASavedRetreatingMarchReloadsAndIsScheduledAgain) {
  CUnit* unit = Unit(fran, 101);
  unit->SetName("Host");
  Division(unit, TroopMilitia, 400, king)->home = 101;
  unit->SetPreviousProvince(107);
  GivePath(unit, {104, 114});
  CMoveDatesEvent dates(unit->GetId(), CDate(1, 0, 1066), CDate(9, 1, 1066));
  unit->HandleEvent(dates);
  unit->EnterRetreatMode(0);
  CSaveNode* block = unit->Write();
  const std::string text = PrintNode(dir, *block);
  delete block;
  const CObjectId id = unit->GetId();
  // The first unit must be gone before the block is read, because the new one registers under the
  // same handle.
  units.clear();

  // Cuts the text off after its first brace, since Read starts inside the block and expects the
  // key and the brace to have been taken already.
  auto parser = ParserOver(dir, text.substr(text.find('{') + 1), "unit.txt");
  CUnit again(fran);
  ASSERT_EQ(again.Read(*parser), 0);
  EXPECT_EQ(again.GetId(), id);
  EXPECT_EQ(FindDynamicObject(id), &again);
  EXPECT_EQ(again.GetLocationId(), 101u);
  EXPECT_FALSE(GetProvince(101)->GetUnits().Contains(&again)) << "reading does not list it";
  EXPECT_EQ(again.GetPreviousProvince(), 107u);
  EXPECT_TRUE(again.IsRetreating());
  EXPECT_STREQ(again.GetFlag().GetFileName(), "gfx\\map\\flags\\flag_retreat.bmp");
  EXPECT_EQ(again.GetPath(), (std::deque<uint32_t>{104, 114}));
  EXPECT_EQ(again.GetState(), CUnit::State::Moving);
  EXPECT_EQ(again.GetDivisionCount(), 1);
  EXPECT_EQ(again.GetDivisions().Begin().GetElement()->unit, &again);
  // 400 of 2,000 men are 20 percent. Nothing in the test updates the bar, so reading has to do it.
  EXPECT_EQ(again.GetStrengthBar().GetPercent(), 20);
  EXPECT_STREQ(again.CNamedObject::GetName(), "Host");
  // The queued arrival is not part of the unit block, so reading posts it again from the saved
  // date. It carries the next province of the path, 104, and not the last one.
  ASSERT_EQ(GetScheduler().Count(), 1u);
  CQZEvent* arrival = GetScheduler().Front();
  EXPECT_EQ(arrival->GetType(), CArrivalEvent::Type);
  EXPECT_EQ(arrival->GetHeader().target, MovementReceiverId);
  EXPECT_EQ(CDate(arrival->GetHeader().dueDate), CDate(9, 1, 1066));
  CArrivalPayload payload;
  std::memcpy(&payload, arrival->GetPayload(), sizeof payload);
  EXPECT_EQ(payload.unit, id);
  EXPECT_EQ(payload.province, 104);
  EXPECT_TRUE(again.HasPendingArrival());
}

TEST_F(Units, BadValuesInAUnitBlockAreReportedAndZero) {
  // Bad values bring up a message box; answering Ignore lets reading go on to the values behind
  // them.
  NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
  // Set before reading, since the division in the block names no home and takes the owner's
  // capital.
  fran->capital = 101;
  // The last brace closes the unit block, whose opening brace is left out as if already read.
  auto parser = ParserOver(dir,
                           "location = 1004 prevprov = -3 movement = { 101 5000 } name = { x }\n"
                           "division = 7 division = { strength = { militia = 10 } } }\n");
  CUnit unit(fran);
  EXPECT_EQ(unit.Read(*parser), 0);
  EXPECT_EQ(unit.GetId().kind, ObjectKind::RunTimeBase) << "no id: a new run-time handle";
  EXPECT_EQ(unit.GetLocationId(), 0u);
  EXPECT_EQ(unit.GetPreviousProvince(), 0u);
  EXPECT_TRUE(unit.GetPath().empty()) << "a path off the map is refused whole";
  EXPECT_EQ(unit.GetDivisionCount(), 1);
  const CDivision* division = unit.GetDivisions().Begin().GetElement();
  EXPECT_EQ(division->owner, fran);
  EXPECT_EQ(division->home, 101u) << "a division read in a unit is raised at the owner's capital";
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 4);

  auto broken = ParserOver(dir, "movement = 12 location = 101 }\n", "broken.txt");
  CUnit cut(fran);
  EXPECT_EQ(cut.Read(*broken), -2) << "a movement list that is no list ends the block";
}

TEST_F(Units, DamagedUnitBlocksAreReadToTheirEnd) {
  NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
  const std::string sample =
      "id = { type = 4712 id = 30 } name = \"Host\" location = 101 prevprov = 107\n"
      "movetime = { year = 1066 month = 2 day = 3 } movement = { 104 114 } retreat = yes\n"
      "division = { id = { type = 4712 id = 31 } name = \"Levy\" location = 101 leader = { type = 10 id = 1 }\n"
      "culture = frankish home = 101 strength = { militia = 800 } morale = 1.000 } }\n";
  CRandom random;
  // One sample is damaged in 200 ways. Whatever comes out, reading must end with one of its three
  // answers and leave province ids within the map, whose last id is 1003.
  for (int n = 0; n < 200; ++n) {
    SCOPED_TRACE(n);
    // A block whose march survives the damage can post an arrival while it is read, and those must
    // not pile up from round to round.
    GetScheduler().Clear();
    auto parser = ParserOver(dir, Damaged(sample, n, random));
    auto unit = std::make_unique<CUnit>(fran);
    const int answer = unit->Read(*parser);
    EXPECT_TRUE(answer == 0 || answer == -1 || answer == -2);
    EXPECT_LE(unit->GetLocationId(), 1003u);
    for (uint32_t province : unit->GetPath()) EXPECT_LE(province, 1003u);
    // A damaged handle may be a division's too; the registry answers the newer.
    const CDynamicObject* found = FindDynamicObject(unit->GetId());
    EXPECT_TRUE(found == unit.get() || (found && dynamic_cast<const CDivision*>(found)));
    // Writing and naming have no expected value here; they have to get through whatever the
    // damaged block left in the unit. The node is the caller's to delete.
    delete unit->Write();
    unit->GetName();
  }
}

TEST_F(Units, TheSampleScenarioPutsItsArmiesWhereTheWorldHasThem) {
  NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
  // Goes up two levels from the fixtures and down into data: root/tests/fixtures leads to
  // root/data.
  const auto data = std::filesystem::path(VORDANE_FIXTURES).parent_path().parent_path() / "data";
  // The folder has to exist first, because copy_file does not create it.
  std::filesystem::create_directories(dir.Path() / "scenarios");
  std::filesystem::copy_file(data / "scenarios" / "sample_1066.qzg", dir.Path() / "scenarios" / "sample.qzg");
  // The leaders the scenario names.
  for (uint32_t id : {5u, 64u, 76u, 125u, 147u, 158u, 117u})
    if (!CCharacter::FromObjectId(CObjectId(ObjectKind::Character, id))) {
      // Made only where the handle is still free, since a second character under the same handle
      // would hide the first.
      auto* leader = new CCharacter;
      leader->Register(CObjectId(ObjectKind::Character, id));
      AllCharacters()->Add(leader);
    }
  lastCharacter = 200;
  EnsureKeywordDictionary();
  CParser parser("scenarios\\sample.qzg", "r");
  std::map<std::string, std::unique_ptr<CUnit>> read;
  std::vector<std::unique_ptr<CUnit>> others;
  // Walks the scenario statement by statement so that units go through CUnit::Read and the rest is
  // skipped. A skipped statement must have its whole value block used up, or the next read would
  // start inside it.
  while (parser.ReadTopLevelStatement()) {
    if (parser.lhs.id != KW_COUNTRY || parser.rhs.id != TOKEN_OPEN_BRACE) {
      ASSERT_TRUE(parser.SkipValueBlock());
      continue;
    }
    // Filled from the tag, which therefore has to come before the units of the country, as a unit
    // is created with its owner.
    CCountry* owner = nullptr;
    std::string tag;
    for (;;) {
      const int statement = parser.ReadStatement();
      // Anything but a read statement ends the block. EndOfBlock answers 0 for a proper closing;
      // another answer fails the test as a broken file.
      if (statement != STATEMENT_READ) {
        ASSERT_EQ(parser.EndOfBlock(statement), 0);
        break;
      }
      if (parser.lhs.id == KW_TAG) {
        tag = parser.rhs.text;
        const uint32_t id = TagToId(tag.c_str());
        // Countries of the sample that the test world lacks are made on the spot under the tag's
        // number.
        owner = Countries[id] ? Countries[id] : Make(id);
        continue;
      }
      // The realm's other keys are not the units' business.
      if (parser.lhs.id != KW_UNIT) {
        ASSERT_TRUE(parser.SkipValueBlock());
        continue;
      }
      auto unit = std::make_unique<CUnit>(owner);
      ASSERT_EQ(unit->Read(parser), 0) << tag;
      // The first army of each realm; SELJ's second stands in Nikaia.
      if (read.count(tag))
        others.push_back(std::move(unit));
      else
        read[tag] = std::move(unit);
    }
  }
  // No message box means that no value was reported as bad. The last text is printed to show which
  // one was, if any.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();

  struct Case {
    const char* tag;
    uint32_t location;
    uint32_t firstLeader;
  };
  for (const Case& c : {Case{"FRAN", 101, 5}, Case{"GERM", 131, 64}, Case{"BYZA", 495, 125}, Case{"SELJ", 744, 147},
                        Case{"DAMA", 774, 158}, Case{"VENI", 905, 117}}) {
    SCOPED_TRACE(c.tag);
    ASSERT_TRUE(read.count(c.tag));
    CUnit& unit = *read[c.tag];
    EXPECT_EQ(unit.GetLocationId(), c.location);
    EXPECT_EQ(unit.GetOwner()->GetCountryId(), TagToId(c.tag));
    ASSERT_GE(unit.GetDivisionCount(), 1);
    const CDivision* first = unit.GetDivisions().Begin().GetElement();
    EXPECT_EQ(first->GetLeaderId(), CObjectId(ObjectKind::Character, c.firstLeader));
    EXPECT_GT(first->GetTotalMen(), 0);
    EXPECT_EQ(first->location, c.location);
  }
  // The Franconian host gathers two culture groups; the last division's shows.
  CUnit& germ = *read["GERM"];
  ASSERT_EQ(germ.GetDivisionCount(), 2);
  const CDivision* saxons = germ.GetDivisions().GetTailNode()->element;
  // The groups must differ, or a sprite with the last division's group would prove nothing about
  // which division was chosen.
  EXPECT_NE(CultureGroupOf(int32_t(germ.GetDivisions().Begin().GetElement()->culture)),
            CultureGroupOf(int32_t(saxons->culture)));
  germ.UpdateSpriteKey();
  EXPECT_EQ(int32_t(germ.GetSprite().GetKey().culture), CultureGroupOf(int32_t(saxons->culture)));
  // The Venetian fleet lies at sea and shows Italian galleys.
  EXPECT_TRUE(IsWaterTerrain(GetProvince(905)->GetTerrain()));
  read["VENI"]->UpdateSpriteKey();
  // The type comes from the fleet's divisions; a fleet without any gets 2, as the picture test
  // shows.
  EXPECT_EQ(read["VENI"]->GetSprite().GetKey().type, 4u);
  // The Seljuk foot besieges Nikaia without a siege train.
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0]->GetLocationId(), 741u);
  EXPECT_EQ(others[0]->GetOwner()->GetCountryId(), TagToId("SELJ"));
  EXPECT_EQ(others[0]->GetTotalMen(), 2000);
  EXPECT_EQ(others[0]->GetDivisions().Begin().GetElement()->siegeTrain, 0);
}

// The generated sample map, walked day by day as the movement receiver drives a march.
class UnitWalk : public testing::Test {
protected:
  // Works on map tables loaded from files, so the order counts: registries are emptied before the
  // countries get handles, and the sample files are copied before texts, terrain, tags and map are
  // loaded. The two countries are plain members entered in Countries by pointer.
  UnitWalk() {
    EventHooks() = CEventHooks();
    GetScheduler().Clear();
    DestroyIdRegistries();
    ResetIdRegistries(NullObjectId, 0);
    CopySampleWorld(dir);
    TextDatabase().Load(0);
    LoadTerrainTable();
    LoadCountryTags();
    LoadMapTables();
    EventHooks().today = [this] { return today; };
    fran.SetId(CObjectId(ObjectKind::Country, realm::FRAN));
    flan.SetId(CObjectId(ObjectKind::Country, realm::FLAN));
    Countries.Set(realm::FRAN, &fran);
    Countries.Set(realm::FLAN, &flan);
  }
  // Takes the countries out of the table before the members die. The today hook captures this, so
  // the event hooks have to be reset as well.
  ~UnitWalk() override {
    Countries.Set(realm::FRAN, nullptr);
    Countries.Set(realm::FLAN, nullptr);
    GetScheduler().Clear();
    FreeMapTables();
    UnloadTexts(dir);
    SetTagToIdHook(nullptr);
    SetIdToTagHook(nullptr);
    EventHooks() = CEventHooks();
  }

  // A land movement neighbour of the province other than the one given.
  static uint32_t LandNeighbour(uint32_t of, uint32_t besides) {
    const CProvince* p = GetProvince(int32_t(of));
    // Takes the first match in the province's own order, so the walk fixes no id but its start. An
    // answer of 0 means that there is none, which the test checks before using it.
    for (int32_t i = 0; i < p->GetMovementNeighbourCount(); ++i) {
      const uint32_t id = p->GetNeighbourRecord(i).neighbour;
      if (id != besides && !IsWaterTerrain(GetProvince(int32_t(id))->GetTerrain())) return id;
    }
    return 0;
  }
  std::vector<uint32_t> Listed(const CUnit* unit) const {
    std::vector<uint32_t> where;
    // Looks through the three provinces of the walk, so an army left behind on the list of its
    // last province shows up as a second entry.
    for (uint32_t id : {a, b, c})
      if (GetProvince(int32_t(id))->GetUnits().Contains(const_cast<CUnit*>(unit))) where.push_back(id);
    return where;
  }

  TempDir dir;
  CDate today{1, 0, 1066};
  CCountry fran;
  CCountry flan;
  uint32_t a = 101, b = 0, c = 0;
};

TEST_F(UnitWalk, AFrankishArmyWalksTwoProvincesDayByDay) {
  b = LandNeighbour(a, 0);
  // Leaving out the start keeps the second step from turning back.
  c = LandNeighbour(b, a);
  ASSERT_NE(b, 0u);
  ASSERT_NE(c, 0u);
  auto owned = std::make_unique<CUnit>(&fran);
  CUnit* army = owned.get();
  army->RegisterNew();
  army->SetInProvince(a);
  fran.AddUnit(std::move(owned));
  // Listed after it, an empty unit on enemy-held land: its day deletes it.
  auto straggler = std::make_unique<CUnit>(&fran);
  CUnit* last = straggler.get();
  last->RegisterNew();
  last->SetInProvince(c);
  GetProvince(int32_t(c))->SetControllerRecord(&flan);
  flan.atWarWith[realm::FRAN] = 1;
  fran.AddUnit(std::move(straggler));

  const uint16_t path[] = {uint16_t(b), uint16_t(c)};
  RunEvent(std::make_unique<CUnitPathEvent>(army->GetId(), 1, path));
  EXPECT_EQ(army->GetState(), CUnit::State::Moving);
  EXPECT_EQ(army->GetDisplayState(), CUnit::Moving);

  // Two days a step: the dates of each step, the day, and the arrival.
  int deletions = 0;
  for (uint32_t step : {b, c}) {
    CDate arrival = today;
    arrival.AddDays(2);
    // The test plays the movement receiver: it sends the dates at the start of a step and the move
    // at its end. In between the unit gets its days but does not change province by itself.
    RunEvent(std::make_unique<CMoveDatesEvent>(army->GetId(), today, arrival));
    if (step == b) {
      // The march ends after this step and the travel days of the next.
      CLandPathSearch search;
      // While another step remains, GetArrivalDate answers for the whole march: this step ends on
      // day 1 + 2 = 3, and the travel days from b to c come on top. On the last step nothing is
      // left to add.
      CDate end = arrival;
      end.AddDays(int32_t(search.TravelDays(army, GetProvince(int32_t(b)), GetProvince(int32_t(c)))));
      EXPECT_EQ(army->GetArrivalDate(), end);
    }
    for (int day = 0; day < 2; ++day) {
      // The date moves first, so that the event and the today hook agree.
      today.AddDays(1);
      CDateEvent timer(22, fran.GetId(), today);
      fran.ForwardEventToUnits(timer);
      // Counts the posted deletions, which are then thrown away without being run. The straggler
      // therefore lives on and asks again the next day: 2 steps * 2 days = 4.
      GetScheduler().ForEach([&](CQZEvent& e) { deletions += e.GetType() == 51; });
      GetScheduler().Clear();
      EXPECT_EQ(army->GetState(), CUnit::State::Moving) << "on the road";
    }
    const uint32_t from = army->GetLocationId();
    RunEvent(std::make_unique<CUnitMoveEvent>(army->GetId(), uint16_t(step)));
    EXPECT_EQ(army->GetLocationId(), step);
    EXPECT_EQ(army->GetPreviousProvince(), from);
    // A single entry shows that the move took the army off the old province's list as it put it on
    // the new one.
    EXPECT_EQ(Listed(army), std::vector<uint32_t>{step});
  }
  EXPECT_TRUE(army->GetPath().empty());
  EXPECT_EQ(army->GetState(), CUnit::State::Normal);
  EXPECT_EQ(army->GetDisplayState(), CUnit::Idle);
  EXPECT_EQ(deletions, 4) << "the unit after the marching one had each of its days";
  GetProvince(int32_t(c))->SetControllerRecord(nullptr);
}

}  // namespace

}  // namespace unit_test
}  // namespace
