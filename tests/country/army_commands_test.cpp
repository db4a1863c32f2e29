/*
 * Feeds hand-built event records to a country's handler and checks what becomes of its units,
 * divisions and provinces, and which messages, sounds and queued events follow. The small builders
 * at the top lay ids and values at fixed byte offsets, and the fixture supplies the realm, the
 * armies and the recorders. Most handling is finished when the call returns, but a unit's deletion
 * waits in the scheduler until it is drained. The last test goes through the globals instead,
 * which pass the day on to the countries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/registry.h"
#include "country/army_handlers.h"
#include "country/country_hooks.h"
#include "country/globals.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/simple_event.h"
#include "map/territory_block.h"
#include "platform/message_box.h"
#include "platform/platform.h"

namespace {
namespace army_commands_test {

namespace {

using ArmyCommands = ArmyHandlerWorld;

// Serves both adding and removing. The division's id sits at 28 in either case; the id at 20 is
// the unit to join, and removal works with a null one. The word at 36 fills the record to its 40
// bytes.
std::unique_ptr<RawEvent> DivisionEvent(uint32_t type, const CObjectId& first, const CObjectId& division,
                                        uint32_t value = 0) {
  auto event = std::make_unique<RawEvent>(type, 40);
  event->PutId(20, first);
  event->PutId(28, division);
  event->PutU32(36, value);
  return event;
}

// The id takes bytes 20 to 27 and two flag bytes follow it; the second, at 29, asks for the owner
// to be told.
std::unique_ptr<RawEvent> KillEvent(const CObjectId& division, uint8_t announce) {
  auto event = std::make_unique<RawEvent>(_CQZEVT_KILL_DIVISION_, 36);
  event->PutId(20, division);
  event->GetPayload()[29] = announce;
  return event;
}

std::unique_ptr<RawEvent> UnitEvent(uint32_t type, const CObjectId& unit) {
  auto event = std::make_unique<RawEvent>(type, 32);
  event->PutId(20, unit);
  return event;
}

// Offset 28 holds the home province, 32 a leader (none here) and 40 the culture. The strengths are
// a run of floats from 72, indexed by troop type, and the byte at 102 marks mercenaries.
std::unique_ptr<RawEvent> RaiseEvent(const CObjectId& id, uint32_t home, bool mercenary = false) {
  auto event = std::make_unique<RawEvent>(_CQZEVT_CREATE_DIVISION_, 108);
  event->PutId(20, id);
  event->PutU32(28, home);
  event->PutId(32, NullObjectId);
  event->PutU32(40, 3);
  event->PutF32(72 + 4 * TroopMilitia, 300.0f);
  event->GetPayload()[102] = mercenary ? 1 : 0;
  return event;
}

// Reserves an id without making an object, so a lookup finds nothing under it until a handler
// creates something there.
CObjectId NewId() {
  CObjectId id;
  NewDynamicId(id);
  return id;
}

}  // namespace

TEST_F(ArmyCommands, KilledLevyTakesItsMenHomeByRealm) {
  struct Case {
    const char* name;
    uint32_t standsIn;
    bool mercenary;
    float menHome;
  };
  // NORM's levy raised in 105: FRAN's 101 lies in the same top realm, FLAN's 121 abroad.
  const Case cases[] = {
      {"inside the top realm", 101, false, 100.0f},
      {"abroad", 121, false, 50.0f},
      {"mercenaries", 101, true, 0.0f},
  };
  CProvince* home = GetProvince(105);
  // The maximum must be well above the 100 men returning, or the cap would hide the difference
  // between the cases.
  home->GetMaximumRegimentSize() = CMilitaryComposition(0, 0, 0, 0, 0, 0, 1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the province again, so that each case measures only the men its own levy brings
    // back.
    home->GetCurrentRegimentSize() = CMilitaryComposition();
    CUnit* army = Army(norm, c.standsIn, {}, 105);
    army->AddDivision(Division(norm, 105, 100.0f, c.mercenary));
    CDivision* levy = First(army);
    // The kill destroys the division, so its id is copied first and the levy pointer must not be
    // used afterwards.
    const CObjectId id = levy->GetId();
    // Ties the province to this levy, so that the null id checked below shows the kill released
    // it.
    home->SetDivisionId(id);
    auto kill = KillEvent(id, 0);
    EXPECT_EQ(Handle(norm, kill), 3);
    EXPECT_FLOAT_EQ(home->GetCurrentRegimentSize().GetValue(TroopMilitia), c.menHome);
    EXPECT_EQ(FindDynamicObject(id), nullptr);
    EXPECT_EQ(army->GetDivisionCount(), 0);
    EXPECT_TRUE(home->GetDivisionId().IsNull());
  }
  // Never above what the province can field.
  home->GetCurrentRegimentSize() = CMilitaryComposition(0, 0, 0, 0, 0, 0, 950);
  // 950 men at home and 100 returning in full would make 1050; the maximum of 1000 holds the
  // result down.
  CUnit* army = Army(norm, 105, {100});
  auto kill = KillEvent(First(army)->GetId(), 0);
  Handle(norm, kill);
  EXPECT_FLOAT_EQ(home->GetCurrentRegimentSize().GetValue(TroopMilitia), 1000.0f);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ArmyCommands, AnnouncedKillTellsTheHumanOwnerWhereTheLevyLeft) {
  PlayerType[realm::NORM] = Player::LocalHuman;
  // The levy is raised in 105 but stands in 101, so the province named in the message must come
  // from the army's position and not from the levy's home.
  CUnit* army = Army(norm, 101, {80}, 105);
  auto kill = KillEvent(First(army)->GetId(), 1);
  Handle(norm, kill);
  ASSERT_EQ(messages.size(), 1u);
  const SentMessage& m = messages[0];
  EXPECT_EQ(m.type, CountryMessage::LevyLeaves);
  EXPECT_EQ(m.country, realm::NORM);
  // The fixture records a null text as "-", so this shows that an empty string was passed and not
  // a null pointer.
  EXPECT_EQ(m.texts[0], "");
  EXPECT_EQ(m.texts[1], "Levy");
  EXPECT_EQ(m.texts[2], GetProvince(101)->GetName());
  EXPECT_EQ(m.texts[3], duke->FormatDisplayName());
  EXPECT_EQ(m.gotoProvince, 101u);
}

TEST_F(ArmyCommands, SeparatedDivisionStandsByWhereItLeftItsUnit) {
  BuildTerritoryBlocks();
  // War is set on both countries, which makes FLAN's 121 enemy ground for FRAN's army.
  fran->atWarWith[realm::FLAN] = flan->atWarWith[realm::FRAN] = 1;
  struct Case {
    const char* name;
    uint32_t standsIn;
    uint32_t location;
  };
  // FRAN's capital is 101. A division left in 104 moves there, one left in 105 stays put, and one
  // left in 121 gets 0, no province at all.
  const Case cases[] = {
      {"inside the capital's land", 104, 101},
      {"in a vassal's land", 105, 105},
      {"where an enemy controls", 121, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CUnit* army = Army(fran, c.standsIn, {100, 50});
    CDivision* division = First(army);
    // The trailing 7 is expected back as the division's assignment.
    auto remove = DivisionEvent(_CQZEVT_REMOVE_DIVISION_, NullObjectId, division->GetId(), 7);
    EXPECT_EQ(Handle(fran, remove), 3);
    EXPECT_EQ(division->location, c.location);
    EXPECT_EQ(division->unit, nullptr);
    EXPECT_EQ(division->assignment, 7u);
    EXPECT_EQ(army->GetDivisionCount(), 1);
  }
  // One division from each case, the one without a province included: the country keeps them all.
  EXPECT_EQ(fran->GetLooseDivisionCount(), 3u);
}

// Follows one division through a refused move, an accepted one, a spell outside any unit and a
// join from there. Each step starts from the state the last one left, so their order matters.
TEST_F(ArmyCommands, DivisionsChangeUnitsOnlyWhereBothStand) {
  CUnit* first = Army(fran, 101, {100, 60});
  CUnit* elsewhere = Army(fran, 102, {40});
  CUnit* beside = Army(fran, 101, {30});
  CDivision* division = First(first);

  // The division stands in 101 and the target unit in 102. The answer is 0 and both units keep
  // what they had.
  auto refused = DivisionEvent(_CQZEVT_ADD_DIVISION_, elsewhere->GetId(), division->GetId());
  EXPECT_EQ(Handle(fran, refused), 0);
  EXPECT_EQ(division->unit, first);
  EXPECT_EQ(first->GetDivisionCount(), 2);

  // Made non-zero first, so that the 0 expected below proves the move cleared it.
  division->assignment = 5;
  auto moved = DivisionEvent(_CQZEVT_ADD_DIVISION_, beside->GetId(), division->GetId());
  EXPECT_EQ(Handle(fran, moved), 3);
  EXPECT_EQ(division->unit, beside);
  EXPECT_EQ(division->assignment, 0u);
  EXPECT_EQ(first->GetDivisionCount(), 1);
  EXPECT_EQ(beside->GetDivisionCount(), 2);

  // A division standing alone joins any unit, and its country no longer keeps it.
  auto remove = DivisionEvent(_CQZEVT_REMOVE_DIVISION_, NullObjectId, division->GetId());
  Handle(fran, remove);
  ASSERT_EQ(fran->GetLooseDivisionCount(), 1u);
  // The same target that was refused above now takes the division, because it no longer belongs to
  // a unit.
  auto join = DivisionEvent(_CQZEVT_ADD_DIVISION_, elsewhere->GetId(), division->GetId());
  EXPECT_EQ(Handle(fran, join), 3);
  EXPECT_EQ(division->unit, elsewhere);
  // Inside a unit the division keeps no province of its own.
  EXPECT_EQ(division->location, 0u);
  EXPECT_EQ(fran->GetLooseDivisionCount(), 0u);
}

TEST_F(ArmyCommands, RaisedDivisionTakesTheLevyOnlyWhereTheRulerRules) {
  PlayerType[realm::FRAN] = Player::LocalHuman;
  // NORM's player is human as well, so that the raise in 105 has a vassal to tell.
  PlayerType[realm::NORM] = Player::LocalHuman;
  struct Case {
    const char* name;
    uint32_t home;
    bool mercenary;
    bool takesLevy;
    bool tellsVassal;
  };
  // The division is made in every row; the flags say only whether the home province records it as
  // its levy and whether a message goes out. The row in 105 alone expects a message.
  const Case cases[] = {
      {"in his own land", 101, false, true, false},
      {"in his duke's land", 105, false, true, true},
      {"outside his realm", 121, false, false, false},
      {"mercenaries", 102, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both recorders add to their lists, so they are emptied for each case to be counted alone.
    messages.clear();
    sound_->played.clear();
    const CObjectId id = NewId();
    auto raise = RaiseEvent(id, c.home, c.mercenary);
    EXPECT_EQ(Handle(fran, raise), 3);
    auto* division = dynamic_cast<CDivision*>(FindDynamicObject(id));
    ASSERT_NE(division, nullptr);
    EXPECT_EQ(division->owner, fran);
    // A raised division starts outside any unit, which is why the count after the loop is four.
    EXPECT_EQ(division->unit, nullptr);
    EXPECT_EQ(std::string(division->GetName()), std::string("Levy of ") + GetProvince(int32_t(c.home))->GetName());
    EXPECT_EQ(division->date, today);
    EXPECT_FLOAT_EQ(division->GetStoredStrength().GetValue(TroopMilitia), 300.0f);
    EXPECT_EQ(GetProvince(int32_t(c.home))->GetDivisionId() == id, c.takesLevy);
    // The recruiting sound is played once in each case, for mercenaries and for homes outside the
    // realm too.
    EXPECT_EQ(sound_->played, std::vector<int>{CountrySound::ArmyRecruited});
    ASSERT_EQ(messages.size(), c.tellsVassal ? 1u : 0u);
    if (c.tellsVassal) {
      EXPECT_EQ(messages[0].type, CountryMessage::LevyRaised);
      EXPECT_EQ(messages[0].country, realm::FRAN);
      EXPECT_EQ(messages[0].texts[1], GetProvince(105)->GetName());
      EXPECT_EQ(messages[0].texts[2], king->FormatDisplayName());
      EXPECT_EQ(messages[0].gotoProvince, 105u);
    }
  }
  EXPECT_EQ(fran->GetLooseDivisionCount(), 4u);
}

// An empty unit gets no removal marker and does not count as a destroyed army, yet it is still
// removed from its country, with the same sound and window refresh as a full one.
TEST_F(ArmyCommands, DisbandingAnEmptyUnitShowsNothing) {
  PlayerType[realm::FRAN] = Player::LocalHuman;
  int markers = 0, destroyed = 0;
  // The hooks hold references to the local counters, so they may run only while this test's frame
  // is alive.
  CountryHooks().showRemovalMarker = [&](CDynamicObject*) { ++markers; };
  CountryHooks().armyDestroyed = [&](uint32_t, uint32_t) { ++destroyed; };
  CUnit* empty = Army(fran, 101, {});
  CUnit* full = Army(fran, 102, {100});
  // Drops whatever making the armies may have queued, so that the refreshes counted below come
  // from the two disbandings.
  GetScheduler().Clear();

  auto disbandEmpty = UnitEvent(_CQZEVT_DISBAND_UNIT_, empty->GetId());
  EXPECT_EQ(Handle(fran, disbandEmpty), 3);
  EXPECT_EQ(markers, 0);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(fran->GetUnitCount(), 1u);

  auto disbandFull = UnitEvent(_CQZEVT_DISBAND_UNIT_, full->GetId());
  EXPECT_EQ(Handle(fran, disbandFull), 3);
  EXPECT_EQ(markers, 1);
  EXPECT_EQ(fran->GetUnitCount(), 0u);
  EXPECT_EQ(sound_->played, (std::vector<int>{CountrySound::ArmyDisbanded, CountrySound::ArmyDisbanded}));
  // Reads the types without running the events. One refresh is expected from each disbanding.
  const std::vector<uint32_t> queued = QueuedTypes();
  EXPECT_EQ(std::count(queued.begin(), queued.end(), uint32_t(_CQZEVT_REFRESHWINDOWS_)), 2);
  GetScheduler().Drain();  // the units' deletion
}

// Deletion has two stages: the handler takes the unit off its country's list and marks it deleted,
// and the object goes when the scheduler drains. Until then the pointer may still be read. The
// answer is 0 even though the work was done, unlike the 3 of the other commands.
TEST_F(ArmyCommands, UnitDeleteAnswersNothingAndDeletesOnce) {
  CUnit* army = Army(fran, 101, {100});
  const CObjectId id = army->GetId();
  auto remove = UnitEvent(_CQZEVT_UNITDELETE_, id);
  EXPECT_EQ(Handle(fran, remove), 0);
  EXPECT_EQ(fran->GetUnitCount(), 0u);
  EXPECT_TRUE(army->IsDeleted());
  EXPECT_EQ(Handle(fran, remove), 0);  // already on its way out
  GetScheduler().Drain();
  EXPECT_EQ(FindDynamicObject(id), nullptr);
}

// The sender chooses the id and the handler makes the army under it, so the army can be found by
// that id as soon as the call returns.
TEST_F(ArmyCommands, ArmyIsMadeUnderItsHandleAndThingsAreRenamed) {
  const CObjectId id = NewId();
  RawEvent create(_CQZEVT_CREATE_ARMY_, 76);
  // The province is at 20 and the new army's id at 52, in a record of 76 bytes.
  create.PutU32(20, 103);
  create.PutId(52, id);
  EXPECT_EQ(Handle(fran, create), 3);
  auto* army = dynamic_cast<CUnit*>(FindDynamicObject(id));
  ASSERT_NE(army, nullptr);
  EXPECT_EQ(army->GetOwner(), fran);
  EXPECT_EQ(army->GetLocationId(), 103u);
  EXPECT_TRUE(GetProvince(103)->GetUnits().Contains(army));
  EXPECT_EQ(fran->GetUnitCount(), 1u);

  army->AddDivision(Division(fran, 103, 10));
  // The one rename event serves a division and a province alike; the id at 20 says which kind of
  // object is meant.
  for (const CObjectId& target : {First(army)->GetId(), CObjectId(ObjectKind::Province, 103)}) {
    RawEvent rename(_CQZEVT_RENAME_OBJECT_, 92);
    rename.PutId(20, target);
    // The name starts at 28 and has the 64 bytes up to the record's end at 92, its closing zero
    // included.
    std::strcpy(reinterpret_cast<char*>(rename.GetPayload() + 28), "Oriflamme");
    EXPECT_EQ(Handle(fran, rename), 3);
  }
  EXPECT_STREQ(First(army)->GetName(), "Oriflamme");
  EXPECT_STREQ(GetProvince(103)->GetName(), "Oriflamme");
}

TEST_F(ArmyCommands, UnitChangingSidesFollowsItsNewOwnersPlayer) {
  // This class reports itself as computer-played, which is what makes the second switch below call
  // for adoption.
  auto* bour = Make<ComputerCountry>(1041);
  Character(1041, 0, 1, bour);
  std::vector<std::pair<CAIAgent*, CUnit*>> released;
  std::vector<std::pair<CCountry*, CUnit*>> adopted;
  CountryHandlerHooks().releaseUnit = [&](CAIAgent& agent, CUnit& unit) { released.push_back({&agent, &unit}); };
  CountryHandlerHooks().adoptUnit = [&](CCountry& country, CUnit& unit) { adopted.push_back({&country, &unit}); };
  int checked = 0;
  CountryHooks().checkUnitStillInCombat = [&](CDynamicObject*) { ++checked; };
  // A plain int lends its address as the agent. The test only stores and compares that pointer;
  // nothing may be read or called through it.
  int agentStandIn = 0;
  auto* agent = reinterpret_cast<CAIAgent*>(&agentStandIn);

  CUnit* army = Army(bour, 108, {100, 100});
  army->SetAgent(agent);
  // Set so that the test can tell that the switch keeps both the army's place and the province it
  // came from.
  army->SetPreviousProvince(109);
  auto toHuman = UnitEvent(_CQZEVT_SWITCH_ALLEGIANCE_, army->GetId());
  EXPECT_EQ(Handle(fran, toHuman), 3);
  EXPECT_EQ(army->GetOwner(), fran);
  EXPECT_EQ(First(army)->owner, fran);
  EXPECT_TRUE(fran->GetUnits().Contains(army));
  EXPECT_FALSE(bour->GetUnits().Contains(army));
  EXPECT_EQ(army->GetAgent(), nullptr);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].first, agent);
  EXPECT_EQ(army->GetLocationId(), 108u);
  EXPECT_EQ(army->GetPreviousProvince(), 109u);
  EXPECT_EQ(checked, 1);

  // The army has no agent by now, so the count of releases stays at one. The single adoption
  // recorded covers both switches, so the one to FRAN adopted nothing.
  auto toComputer = UnitEvent(_CQZEVT_SWITCH_ALLEGIANCE_, army->GetId());
  EXPECT_EQ(Handle(bour, toComputer), 3);
  ASSERT_EQ(adopted.size(), 1u);
  EXPECT_EQ(adopted[0].first, bour);
  EXPECT_EQ(released.size(), 1u);
}

// Sends records that are too short or hold values out of range, and expects each to leave the
// units, divisions, names, event queue and message box as they were.
TEST_F(ArmyCommands, DamagedPayloadsChangeNothing) {
  CUnit* army = Army(fran, 101, {100});
  CUnit* other = Army(fran, 102, {100});
  const CObjectId division = First(army)->GetId();
  // Reserved but unused: a create or raise that went through would leave an object under this id.
  const CObjectId fresh = NewId();
  const std::string name103 = GetProvince(103)->GetName();
  // The queue must start empty, since each case ends by checking that nothing was queued.
  GetScheduler().Clear();
  struct Case {
    const char* name;
    uint32_t type;
    uint16_t size;
    std::function<void(RawEvent&)> fill;
  };
  // The fillers copy their arguments, because they run later, in the loop, after these calls have
  // returned.
  auto id = [](size_t offset, CObjectId value) { return [=](RawEvent& e) { e.PutId(offset, value); }; };
  auto u32 = [](size_t offset, uint32_t value) { return [=](RawEvent& e) { e.PutU32(offset, value); }; };
  auto raise = [&](uint32_t home, uint32_t culture) {
    return [=](RawEvent& e) {
      e.PutId(20, fresh);
      e.PutU32(28, home);
      e.PutU32(40, culture);
    };
  };
  // Fills the name with 'A' from 28 to the end of the record. A terminator goes at 40, which lies
  // outside a record of 40 bytes, so that case must pass false. The size must be at least 28, or
  // the subtraction would wrap to a huge length; the 27-byte case therefore has no filler.
  auto rename = [&](CObjectId target, bool terminated) {
    return [=](RawEvent& e) {
      e.PutId(20, target);
      std::memset(e.GetPayload() + 28, 'A', e.GetSize() - 28);
      if (terminated) e.GetPayload()[40] = 0;
    };
  };
  // The short sizes end inside or just before a field the command needs. A unit's id takes bytes
  // 20 to 27, so 24 bytes cut it in half; 32 bytes for an add hold the unit's id but only half of
  // the division's; 36 for a remove stop just before its last word.
  const Case cases[] = {
      {"unit delete, short", _CQZEVT_UNITDELETE_, 24, nullptr},
      {"disband, short", _CQZEVT_DISBAND_UNIT_, 24, nullptr},
      {"rename, short", _CQZEVT_RENAME_OBJECT_, 27, nullptr},
      {"rename, province out of range", _CQZEVT_RENAME_OBJECT_, 92, rename({4, 1008}, true)},
      {"rename, no end to the name", _CQZEVT_RENAME_OBJECT_, 92, rename({4, 103}, false)},
      {"rename, record cut before the end", _CQZEVT_RENAME_OBJECT_, 40, rename({4, 103}, false)},
      {"create army, short", _CQZEVT_CREATE_ARMY_, 56, u32(20, 103)},
      {"create army, province 0", _CQZEVT_CREATE_ARMY_, 76, id(52, fresh)},
      {"create army, province off the map", _CQZEVT_CREATE_ARMY_, 76,
       [&](RawEvent& e) {
         e.PutU32(20, 1004);
         e.PutId(52, fresh);
       }},
      {"raise, short", _CQZEVT_CREATE_DIVISION_, 100, raise(101, 3)},
      {"raise, home 0", _CQZEVT_CREATE_DIVISION_, 108, raise(0, 3)},
      {"raise, home off the map", _CQZEVT_CREATE_DIVISION_, 108, raise(1004, 3)},
      {"raise, culture out of range", _CQZEVT_CREATE_DIVISION_, 108, raise(101, 50)},
      {"add, short", _CQZEVT_ADD_DIVISION_, 32, id(20, other->GetId())},
      {"remove, short", _CQZEVT_REMOVE_DIVISION_, 36, id(28, division)},
      {"kill, short", _CQZEVT_KILL_DIVISION_, 24, nullptr},
      {"switch, short", _CQZEVT_SWITCH_ALLEGIANCE_, 24, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto event = std::make_unique<RawEvent>(c.type, c.size);
    if (c.fill) c.fill(*event);
    // The answer is ignored on purpose; only the state afterwards is compared.
    Handle(norm, event);
    EXPECT_EQ(fran->GetUnitCount(), 2u);
    EXPECT_EQ(norm->GetUnitCount(), 0u);
    EXPECT_EQ(army->GetDivisionCount(), 1);
    EXPECT_EQ(other->GetDivisionCount(), 1);
    EXPECT_EQ(First(army)->GetId(), division);
    EXPECT_EQ(FindDynamicObject(fresh), nullptr);
    EXPECT_EQ(norm->GetLooseDivisionCount(), 0u);
    EXPECT_EQ(GetProvince(103)->GetName(), name103);
    EXPECT_TRUE(QueuedTypes().empty());
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  }
}

// The day's walk over every division disbands the empty ones of each real country, several in one army
// and in more than one country alike, and leaves those with men; a client leaves them all to the host.
TEST_F(ArmyCommands, TheDayDisbandsEmptyDivisionsOnTheHostOnly) {
  // The host comes first because the session hooks set for the client stay in place. Armies left
  // from the first round have no empty divisions any more, and each round checks only the armies
  // it makes.
  for (const bool client : {false, true}) {
    SCOPED_TRACE(client ? "a client" : "the host");
    if (client) {
      EventHooks().sessionExists = [] { return true; };
      EventHooks().sessionActive = [] { return true; };
      EventHooks().sessionIsHost = [] { return false; };
    }
    CUnit* franArmy = Army(fran, 101, {0, 100, 0, 0});
    CUnit* normArmy = Army(norm, 105, {0});
    // The second division in the list, the one with 100 men. Its id is kept because its neighbours
    // on both sides are about to go.
    const CObjectId manned = franArmy->GetDivisions().Begin().GetNode()->next->element->GetId();
    CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
    // Nothing is drained before the counts are read, so the empty divisions must be gone when this
    // call returns: four become one for FRAN, and one becomes none for NORM.
    Globals().HandleEvent(day);
    EXPECT_EQ(franArmy->GetDivisionCount(), client ? 4 : 1);
    EXPECT_EQ(normArmy->GetDivisionCount(), client ? 1 : 0);
    if (!client) {
      EXPECT_EQ(First(franArmy)->GetId(), manned);
    }
  }
  Globals().EndOfGameCleanup();
}

}  // namespace army_commands_test
}  // namespace
