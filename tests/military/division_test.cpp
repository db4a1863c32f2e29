/*
 * Drives CDivision through its public calls and checks what comes back: troop counts and blocks,
 * losses and morale, the leader handle, the text block it reads and writes, and the event that
 * raises it. The fixture puts the shared global state (id registries, combat statistics, texts,
 * event hooks, recorded message boxes) back to a known start before a test and clears it
 * afterwards. A test then sets the statistics it needs before it asks the division. Events are
 * handed straight to HandleEvent or taken back out of the scheduler with PopDue, so both the
 * receiving and the sending side are seen.
 */
#include "military/division.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "character/character.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "country/country_hooks.h"
#include "events/create_division_event.h"
#include "events/event_factory.h"
#include "events/event_hooks.h"
#include "events/net_message.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "map/province.h"
#include "military/combat_stats.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/damage.h"
#include "support/raw_event.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace division_test {

namespace {

class Divisions : public testing::Test {
protected:
  // The registries are emptied before the soldier is made, so that his handle is found in the
  // fresh ones.
  Divisions() {
    EventHooks() = CEventHooks();
    DestroyIdRegistries();
    ResetIdRegistries(NullObjectId, 0);
    NullPlatformMessageBox().ResetRecord();
    LoadTexts(dir, {{"HEAVY_INF", "Men-at-arms"},
                    {"MILITIA", "Levy"},
                    {"SIEGE_TRAIN", "Siege train"},
                    {"HEAVY_INF_BASE_WEAPON_NAME", "Spear"},
                    {"SNAME_INFANTRY", "Foot"}});
    CombatStats() = CCombatStats();
    soldier = CreateAnonymousSoldier();
    soldier->SetName("Nameless");
  }
  // The people go while the registries still stand, because the end of a character also ends what
  // its handle finds. The directory is a member and so outlives this body, which UnloadTexts
  // needs.
  ~Divisions() override {
    GetScheduler().Clear();
    people.clear();
    DeleteCharacterList();
    CombatStats() = CCombatStats();
    UnloadTexts(dir);
    DestroyIdRegistries();
    EventHooks() = CEventHooks();
    NullPlatformMessageBox().ResetRecord();
  }

  // The fixture owns the character. The pointer stays good while the vector grows, since the
  // vector moves its unique_ptrs and not the characters, and it ends with people.clear().
  CCharacter* Person(uint32_t id, int32_t martial) {
    auto c = std::make_unique<CCharacter>();
    c->Register(CObjectId(ObjectKind::Character, id));
    CAttributes attributes;
    attributes.AddMartial(martial);
    c->SetBaseAttributes(attributes);
    c->RecomputeAttributes();
    people.push_back(std::move(c));
    return people.back().get();
  }

  // The default composition is zero in each type, so the result holds men of this one type alone.
  static CMilitaryComposition Of(int32_t type, float men) {
    CMilitaryComposition c;
    c.AddToType(type, men);
    return c;
  }

  // A losses event as the deciding side broadcasts it.
  static std::unique_ptr<CDivisionLossesEvent> Losses(const CDivision& d, const CMilitaryComposition& men,
                                                      float morale) {
    auto event = std::make_unique<CDivisionLossesEvent>(d.GetId());
    // GetValue hands over the float as stored. Get would cut it to a whole number, and a
    // fractional loss would vanish on the way into the event.
    for (int32_t type = 0; type < TroopTypeCount; ++type) event->GetData().losses[type] = men.GetValue(type);
    event->GetData().moraleLoss = morale;
    return event;
  }

  TempDir dir;
  // Not owned here: GetLeader gives this pointer once a division's leader handle is
  // AnonymousSoldierId.
  CCharacter* soldier = nullptr;
  // Clearing this makes the handles of its characters stale, which the leader test uses.
  std::vector<std::unique_ptr<CCharacter>> people;
};

}  // namespace

// GetTotalMen cuts its sum to a whole number after each type, so 0 + 0.5 falls back to 0 seven
// times over. Total adds the floats first, gets 3.5 and cuts once, which gives 3.
TEST_F(Divisions, TotalMenTruncatesEachRunningSum) {
  CDivision d;
  d.SetStrength(CMilitaryComposition(0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(d.GetTotalMen(), 0);
  EXPECT_EQ(d.GetStrength().Total(), 3);
}

TEST_F(Divisions, TroopBlocksFollowTheBlockSize) {
  struct Case {
    float men;
    int32_t size;
    std::vector<int32_t> blocks;
  };
  // Full blocks come first and the rest makes a smaller last one: 2500 men in blocks of 1000 give
  // 1000, 1000 and 500. The count is cut before it is split, so 999.9 men make one block of 999.
  const Case cases[] = {
      {2500, 1000, {1000, 1000, 500}},
      {999.9f, 1000, {999}},
      {3, 0, {1, 1, 1}},  // a size below 1 counts as 1
      {3, -5, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    CombatStats().size.Set(TroopHeavyInfantry, c.size);
    CDivision d;
    d.SetStrength(Of(TroopHeavyInfantry, c.men));
    // Declared after the division, so the blocks, which point back at it, are destroyed first.
    CTroopBlockList list;
    d.MakeTroopBlocks(list);
    std::vector<int32_t> counts;
    for (const auto& block : list) {
      EXPECT_EQ(block->GetType(), TroopHeavyInfantry);
      EXPECT_EQ(block->GetDivision(), &d);
      counts.push_back(block->GetCount());
    }
    EXPECT_EQ(counts, c.blocks);
  }
}

// Routing hides the men from GetStrength, and with it from the total, the attack power and the
// blocks, but the stored counts stay. Write uses the stored counts, so saving a routed division
// does not lose its 300 men.
TEST_F(Divisions, ARoutedDivisionHasNoStrengthButWritesItsCounts) {
  CombatStats().size.Set(TroopMilitia, 100);
  CombatStats().attack.Set(TroopMilitia, 2);
  CDivision d;
  d.RegisterNew();
  d.SetStrength(Of(TroopMilitia, 300));
  // 300 men at an attack of 2 each.
  EXPECT_FLOAT_EQ(d.GetAttackPower(), 600.0f);
  d.SetRouted();
  EXPECT_EQ(d.GetStrength().Total(), 0);
  EXPECT_EQ(d.GetTotalMen(), 0);
  EXPECT_EQ(d.GetAttackPower(), 0.0f);
  CTroopBlockList list;
  d.MakeTroopBlocks(list);
  EXPECT_TRUE(list.empty());
  // The node returned by Write belongs to the caller, who deletes it after printing.
  CSaveNode* block = d.Write();
  const std::string text = PrintNode(dir, *block);
  delete block;
  EXPECT_NE(text.find("militia = 300"), std::string::npos) << text;
}

TEST_F(Divisions, LossesNeverLeaveANegativeOrBrokenCount) {
  CDivision d;
  d.RegisterNew();
  // The constructor's fifth place is heavy infantry. Archers stand before it, in the fourth.
  d.SetStrength(CMilitaryComposition(100, 0, 0, 0, 20.7f, 0, 0));
  // Heavy cavalry would go to 100 - 250 = -150 and is held at 0. Heavy infantry goes to 20.7 - 10
  // = 10.7 and is stored as 10, because the fraction of a man is dropped.
  d.HandleEvent(*Losses(d, CMilitaryComposition(250, 0, 0, 0, 10, 0, 0), 0));
  EXPECT_EQ(d.GetStoredStrength().GetValue(TroopHeavyCavalry), 0.0f);
  EXPECT_EQ(d.GetStoredStrength().GetValue(TroopHeavyInfantry), 10.0f);
}

// The host's copy of a battle day's losses runs through its queue, behind the kills it sends at once, and a
// client's copy of them is queued likewise. Losses away from battle (the month's attrition) the host runs
// in the order it sends them, ahead of the kills they cause: a client takes them at once, or a division
// killed by them would bring its dead home to its province.
TEST_F(Divisions, AClientTakesLossesAwayFromBattleAtOnce) {
  CDivision d;
  d.RegisterNew();
  d.SetStrength(Of(TroopMilitia, 500));
  // A session that exists and is active, with this machine not its host, is what makes it a
  // client.
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  EventHooks().sessionIsHost = [] { return false; };
  std::unique_ptr<CDivisionLossesEvent> received = Losses(d, Of(TroopMilitia, 30), 0);
  received->copyFlag = 1;  // as made from the host's message
  EXPECT_EQ(d.HandleEvent(*received), HandlerAnswer::Handled);
  EXPECT_EQ(d.GetStrength().Get(TroopMilitia), 470);
  // A copy left in the queue would take the same 30 men again when it ran.
  EXPECT_EQ(GetScheduler().PopDue(), nullptr);
}

// Morale is a share from 0 to 1, while a loss arrives in points. The loss is divided by the
// capacity, which is men times the type's morale times the leader's factor: 1000 * 2 * 1 = 2000.
TEST_F(Divisions, MoraleLossIsMeasuredAgainstTheCapacity) {
  CombatStats().morale.Set(TroopHeavyInfantry, 2);
  CCharacter* leader = Person(1, 5);
  CCreateDivisionEvent raising(CObjectId(ObjectKind::Country, 7));
  raising.GetData().strength[TroopHeavyInfantry] = 1000;
  raising.GetData().leader = leader->GetId();
  CDivision d;
  d.RegisterNew();
  d.InitFromPayload(raising.GetData());
  EXPECT_FLOAT_EQ(d.GetMoraleCapacity(), 2000.0f) << "martial 5 counts double: factor 1";
  // 1000 / 2000 takes 0.5 from the full morale of 1.
  EXPECT_EQ(d.HandleEvent(*Losses(d, CMilitaryComposition(), 1000)), HandlerAnswer::Handled);
  EXPECT_FLOAT_EQ(d.GetMorale(), 0.5f);
  // 2000 / 2000 would take a whole 1 from the 0.5 left, so morale stops at 0 and does not go
  // negative.
  d.HandleEvent(*Losses(d, CMilitaryComposition(), 2000));
  EXPECT_EQ(d.GetMorale(), 0.0f);
  EXPECT_FALSE(d.HasMorale());

  // No men, no capacity: any loss breaks the division.
  CDivision empty;
  empty.RegisterNew();
  empty.InitFromPayload(CCreateDivisionEvent(NullObjectId).GetData());
  EXPECT_EQ(empty.GetMorale(), 1.0f);
  empty.HandleEvent(*Losses(empty, CMilitaryComposition(), 0.0001f));
  EXPECT_EQ(empty.GetMorale(), 0.0f);
}

// Builds the raising event byte by byte and not through its struct, so a field that moves inside
// the payload makes this test fail. The strengths are seven floats from offset 72, and the
// equipment bytes follow at 72 + 28 = 100.
TEST_F(Divisions, ARaisedDivisionTakesItsFieldsFromTheirOffsets) {
  CCharacter* leader = Person(12, 0);
  std::vector<uint8_t> payload(108);
  // Copies bytes, so a value can be put at an offset whatever its alignment.
  auto put = [&](size_t offset, const void* value, size_t n) { std::memcpy(&payload[offset], value, n); };
  const uint32_t type = 104, home = 495, culture = 7, word1 = 0x4, advanceSlot = 0xDEADBEEF;
  const CObjectId id(ObjectKind::RunTimeBase, 33), leaderId = leader->GetId();
  const float pikes = 120, militia = 800;
  put(0, &type, 4);
  put(20, &id, 8);
  put(28, &home, 4);
  put(32, &leaderId, 8);
  put(40, &culture, 4);
  put(44, &advanceSlot, 4);
  // Word 1 covers advances 32 to 63, and 0x4 is its bit 2: 32 + 2 = 34.
  put(52, &word1, 4);  // advance 34
  put(72 + 4 * TroopPikemen, &pikes, 4);
  put(72 + 4 * TroopMilitia, &militia, 4);
  payload[100] = 1;
  payload[102] = 1;
  // The wire: a length word, two bytes unused, the payload.
  std::vector<uint8_t> wire(CNetMessage::ByteCount(uint16_t(payload.size() + 2)));
  // The length counts the payload and the two unused bytes: 108 + 2 = 110. It fits in the low
  // byte, and the high byte stays 0 from the vector.
  wire[0] = uint8_t(payload.size() + 2);
  std::memcpy(wire.data() + 4, payload.data(), payload.size());
  CNetMessage message;
  ASSERT_TRUE(message.Attach(wire.data(), wire.size(), 101));
  std::unique_ptr<CQZEvent> event = CreateEventFromMessage(message);
  auto* raising = dynamic_cast<CCreateDivisionEvent*>(event.get());
  ASSERT_NE(raising, nullptr);
  // The handle arrives in the payload, chosen by the sender, so the received event holds none of
  // its own.
  EXPECT_TRUE(raising->GetHeldId().IsNull());

  CDivision d;
  // Registered under the sender's handle, which gives the division the same name on each machine.
  // This comes before InitFromPayload, which writes the division's handle into the leader as his
  // command.
  d.Register(raising->GetData().divisionId);
  d.InitFromPayload(raising->GetData());
  EXPECT_EQ(d.GetId(), id);
  EXPECT_EQ(d.home, 495u);
  EXPECT_EQ(d.culture, 7u);
  EXPECT_TRUE(d.advances.Has(34));
  EXPECT_EQ(d.GetStoredStrength().GetValue(TroopPikemen), 120.0f);
  EXPECT_EQ(d.GetStoredStrength().GetValue(TroopMilitia), 800.0f);
  EXPECT_EQ(d.siegeTrain, 1);
  EXPECT_EQ(d.winterEquipment, 0);
  EXPECT_EQ(d.mercenaries, 1);
  EXPECT_EQ(d.GetLeader(), leader);
  EXPECT_EQ(leader->GetCommandedUnit(), id);
}

// Both values are the first ones out of range: provinces end at 1003 and cultures at 49.
TEST_F(Divisions, OutsideProvinceAndCultureIdsOfARaisingBecomeZero) {
  CCreateDivisionEvent raising(NullObjectId);
  raising.GetData().home = 1004;
  raising.GetData().culture = 50;
  CDivision d;
  d.RegisterNew();
  d.InitFromPayload(raising.GetData());
  EXPECT_EQ(d.home, 0u);
  EXPECT_EQ(d.culture, 0u);
}

TEST_F(Divisions, AStaleLeaderTurnsIntoTheAnonymousSoldier) {
  CDivision d;
  d.RegisterNew();
  d.SetStrength(Of(TroopHeavyInfantry, 40));
  d.siegeTrain = 1;
  CCharacter* leader = Person(5, 0);
  leader->SetName("Robert");
  d.SetLeader(leader);
  // The text has the leader's name, then a line for the type that has men, then the equipment.
  EXPECT_EQ(d.Describe(), "Robert\nMen-at-arms: 40\nSiege train\n");
  const CObjectId stale = leader->GetId();
  people.clear();
  // The handle is still stored but finds no character now, so the lookup gives null while Describe
  // falls back to the soldier's name.
  EXPECT_EQ(d.GetLeader(), nullptr);
  EXPECT_EQ(d.Describe(), "Nameless\nMen-at-arms: 40\nSiege train\n");
  // Only one side of a network game may ask (a panel, a log): the handle changes by the rule alone.
  EXPECT_EQ(d.GetLeaderId(), stale) << "asking changes nothing";
  d.ApplyLeaderRule();
  EXPECT_EQ(d.GetLeaderId(), AnonymousSoldierId);
  EXPECT_EQ(d.GetLeader(), soldier);
  // Setting no leader puts the soldier's handle in at once, without a call to ApplyLeaderRule.
  d.SetLeader(nullptr);
  EXPECT_EQ(d.GetLeader(), soldier);
  // He stands in wherever a leader is missing, so no single division is recorded as his command.
  EXPECT_FALSE(soldier->IsCommanding());
}

// With no advances there is no best weapon to point at, and weapon and armour values fall back to
// the type's attack and defence from CombatStats.
TEST_F(Divisions, BaseEquipmentAndNamesWithoutAdvances) {
  CombatStats().attack.Set(TroopHeavyInfantry, 3);
  CombatStats().defence.Set(TroopHeavyInfantry, 4);
  CombatStats().upkeep.Set(TroopHeavyInfantry, 5);
  CDivision d;
  d.SetStrength(Of(TroopHeavyInfantry, 200));
  EXPECT_EQ(d.GetBestWeaponAdvance(TroopHeavyInfantry), nullptr);
  EXPECT_EQ(d.GetBestWeaponValue(TroopHeavyInfantry), 3.0f);
  EXPECT_EQ(d.GetBestArmourValue(TroopHeavyInfantry), 4.0f);
  EXPECT_STREQ(d.GetBestWeaponName(TroopHeavyInfantry), "Spear");
  // 7 is one past the last troop type, and the answer is an empty text instead of a read outside
  // the names.
  EXPECT_STREQ(GetBaseWeaponName(7), "");
  EXPECT_EQ(d.GetCombatMultiplier(TroopHeavyInfantry, TroopMilitia), 1.0f);
  // Upkeep is counted per hundred men: 200 * 5 / 100 = 10.
  EXPECT_FLOAT_EQ(d.GetUpkeep(), 10.0f);
  EXPECT_EQ(d.GetSiegeValue(), 0.5f);
  EXPECT_STREQ(GetInfantryName(), "Foot");
}

// Blocks report their casualties and morale losses to the division, which adds them up.
// PostPendingLosses then turns the sums into one event.
TEST_F(Divisions, PendingLossesAreBroadcastOnlyByTheDecidingSide) {
  CDivision d;
  d.RegisterNew();
  CombatStats().size.Set(TroopMilitia, 1000);
  d.SetStrength(Of(TroopMilitia, 500));
  CTroopBlockList list;
  d.MakeTroopBlocks(list);
  list.front()->ApplyCasualties(30);
  list.front()->ApplyMoraleLoss(2.5f);
  d.PostPendingLosses();
  std::unique_ptr<CQZEvent> posted = GetScheduler().PopDue();
  ASSERT_NE(posted, nullptr);
  EXPECT_EQ(posted->GetType(), 282u);
  EXPECT_EQ(posted->GetSize(), 144);
  EXPECT_EQ(posted->GetHeader().target, d.GetId());
  float militia = 0, morale = 0;
  // Seven floats of losses start at 112 and end at 140, where the morale loss stands. Its four
  // bytes bring the event to the 144 checked above.
  std::memcpy(&militia, posted->GetPayload() + 112 + 4 * TroopMilitia, 4);
  std::memcpy(&morale, posted->GetPayload() + 140, 4);
  EXPECT_EQ(militia, 30.0f);
  EXPECT_EQ(morale, 2.5f);
  // Posting empties the sums, so a second post does not send the same men again.
  EXPECT_EQ(d.GetPendingLosses().Total(), 0);
  EXPECT_EQ(d.GetPendingMoraleLoss(), 0.0f);

  // A client keeps its losses to itself.
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  d.AddPendingCasualties(TroopMilitia, 4);
  d.PostPendingLosses();
  EXPECT_EQ(GetScheduler().PopDue(), nullptr);
}

TEST_F(Divisions, RenameIsCutToItsFieldAndMercenariesLeaveTheirHome) {
  CDivision d;
  d.RegisterNew();
  // The name field is 64 bytes from offset 28, and 28 + 64 = 92 is the whole event. With no
  // terminator inside the field the reader has to stop at its end, and the name comes back as
  // exactly 64 characters.
  RawEvent rename(56, 92, d.GetId());
  std::memset(rename.GetPayload() + 28, 'x', 64);  // no end inside the field
  EXPECT_EQ(d.HandleEvent(rename), 0);
  EXPECT_EQ(std::string(d.GetName()), std::string(64, 'x'));
  // This event is 20 bytes, a header with no data: its arrival alone sets the flag.
  RawEvent merc(98, 20, d.GetId());
  EXPECT_EQ(d.HandleEvent(merc), 0);
  EXPECT_EQ(d.mercenaries, 1);
}

TEST_F(Divisions, BlockRoundTripAndDefaults) {
  // Read starts behind the opening brace, so the texts here leave it out and end with the closing
  // one.
  auto parser = ParserOver(dir,
                           "name = \"Levy of Paris\" location = 101 home = 101 leader = { type = 10 id = 44 }\n"
                           "strength = { militia = 900 archers = 12 } morale = -3 mercenaries = yes\n"
                           "siege_train = no maxspeed = 2.5 culture = bogus }\n");
  CDivision d;
  EXPECT_EQ(d.Read(*parser), 0);
  EXPECT_EQ(d.GetId().kind, ObjectKind::RunTimeBase) << "a block without id gets a run-time handle";
  EXPECT_EQ(FindDynamicObject(d.GetId()), &d);
  EXPECT_STREQ(d.GetName(), "Levy of Paris");
  EXPECT_EQ(d.home, 101u);
  EXPECT_EQ(d.GetMorale(), 0.0f);
  EXPECT_EQ(d.mercenaries, 1);
  EXPECT_EQ(d.siegeTrain, 0);
  EXPECT_EQ(d.GetMaxSpeed(), 2.5f);
  EXPECT_EQ(d.culture, 0u);
  EXPECT_EQ(d.GetLeaderId(), AnonymousSoldierId) << "character 44 does not exist";
  EXPECT_EQ(d.GetStoredStrength().GetValue(TroopMilitia), 900.0f);
  EXPECT_EQ(d.GetMoraleCapacity(), 100.0f);
  // The negative morale, the unknown culture and the missing leader are put right without a
  // message box.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);

  CSaveNode* block = d.Write();
  const std::string text = PrintNode(dir, *block);
  delete block;
  // Takes its id from the block that d wrote, so two living divisions carry the same handle from
  // here on.
  CDivision again;
  auto reread = ParserOver(dir, text.substr(text.find('{') + 1), "again.txt");
  EXPECT_EQ(again.Read(*reread), 0);
  EXPECT_EQ(again.GetId(), d.GetId());
  EXPECT_EQ(again.GetStoredStrength().GetValue(TroopArchers), 12.0f);
  EXPECT_EQ(again.mercenaries, 1);
  EXPECT_EQ(again.home, 101u);
}

TEST_F(Divisions, BadProvinceIdsInABlockAreReportedAndZero) {
  // The Ignore answer lets the reader carry on after a report, so one block can collect several.
  NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
  auto parser = ParserOver(dir, "home = 1004 location = -1 speed = 3 }\n");
  CDivision d;
  EXPECT_EQ(d.Read(*parser), 0);
  EXPECT_EQ(d.home, 0u);
  EXPECT_EQ(d.location, 0u);
  // One box each for the home past 1003, the negative location and the key speed, which is not the
  // maxspeed that a division reads.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 3);
}

// A strength near or past the 32-bit limit, in a block or in a raising from another machine, is held to
// the most a division holds: reported where a file gave it, and a battle day cuts no more blocks than
// those men make.
TEST_F(Divisions, AHugeStrengthIsHeldToTheMostADivisionHolds) {
  NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
  // At one man to a block the number of blocks equals the number of men, the worst case for a huge
  // count. The limit has to hold here.
  CombatStats().size.Set(TroopMilitia, 1);
  CombatStats().size.Set(TroopPikemen, 1000);
  struct Case {
    const char* men;
    float held;
    int boxes;
  } cases[] = {
      {"4294967295", float(MaxDivisionMen), 1},
      {"2147483647", float(MaxDivisionMen), 1},
      {"1e38", float(MaxDivisionMen), 1},
      {"100001", float(MaxDivisionMen), 1},
      {"100000", float(MaxDivisionMen), 0},
      {"900", 900.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.men);
    NullPlatformMessageBox().ResetRecord();
    // The first closing brace ends the strength block, the second the division.
    auto parser = ParserOver(dir, std::string("strength = { militia = ") + c.men + " pikemen = " + c.men + " } }\n");
    CDivision d;
    EXPECT_EQ(d.Read(*parser), 0);
    EXPECT_EQ(d.GetStoredStrength().GetValue(TroopMilitia), c.held);
    EXPECT_EQ(d.GetStoredStrength().GetValue(TroopPikemen), c.held);
    // Militia and pikemen are both over the limit in the first four cases, yet one box covers
    // them.
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), c.boxes);
  }

  NullPlatformMessageBox().ResetRecord();
  CCreateDivisionEvent raising(NullObjectId);
  raising.GetData().strength[TroopMilitia] = 4294967295.0f;
  raising.GetData().strength[TroopPikemen] = 300;
  CDivision raised;
  raised.RegisterNew();
  raised.InitFromPayload(raising.GetData());
  EXPECT_EQ(raised.GetStoredStrength().GetValue(TroopMilitia), float(MaxDivisionMen));
  // The limit works on each type by itself, so cutting the militia leaves the pikemen as sent.
  EXPECT_EQ(raised.GetStoredStrength().GetValue(TroopPikemen), 300.0f);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << "a raising is no file: no box";

  // Set past the readers, the count still makes no more blocks than the most a division holds.
  CDivision set;
  // SetStrength takes the number as it is. The cut happens later, in MakeTroopBlocks.
  set.SetStrength(Of(TroopMilitia, 4294967295.0f));
  CTroopBlockList list;
  set.MakeTroopBlocks(list);
  EXPECT_EQ(list.size(), size_t(MaxDivisionMen));
}

// Reads 200 damaged copies of a good block. Whatever the damage, Read answers 0 or -1 and the
// fields stay in their ranges: provinces up to 1003, cultures below 50, morale not negative.
TEST_F(Divisions, DamagedBlocksAreReadToTheirEnd) {
  NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
  const std::string sample =
      "id = { type = 4712 id = 9 } name = \"Guard\" location = 495 date = { year = 1066 month = 2 day = 3 }\n"
      "leader = { type = 10 id = -2 } culture = greek home = 495\n"
      "strength = { heavy_cav = 300 pikemen = 1200 } morale = 0.8 siege_train = yes\n"
      "advances = { } }\n";
  CRandom random;
  for (int n = 0; n < 200; ++n) {
    SCOPED_TRACE(n);
    auto parser = ParserOver(dir, Damaged(sample, n, random));
    // A new division each round, so nothing read from the last damaged block carries over.
    auto d = std::make_unique<CDivision>();
    const int answer = d->Read(*parser);
    EXPECT_TRUE(answer == 0 || answer == -1);
    EXPECT_LE(d->home, 1003u);
    EXPECT_LE(d->location, 1003u);
    EXPECT_LT(d->culture, 50u);
    EXPECT_GE(d->GetMorale(), 0.0f);
    // A division that was read only in part must still be able to write itself.
    delete d->Write();
  }
}

TEST_F(Divisions, DestructionFreesTheLeaderAndTheHomeLevy) {
  // The province array has to stand before a division with a home ends, because its destructor
  // looks that province up.
  CreateProvinceArray();
  CCharacter* leader = Person(3, 0);
  CObjectId id;
  {
    CDivision d;
    d.RegisterNew();
    id = d.GetId();
    d.home = 774;
    d.SetLeader(leader);
    // SetLeader fills the division's side and this call the leader's. The destructor compares the
    // two and frees the leader only if his command is this division.
    leader->SetCommandedUnit(id);
    GetProvince(774)->SetDivisionId(id);
    // A province that is not the home but names the same division, to show that the destructor
    // clears by home and does not search for its handle.
    GetProvince(775)->SetDivisionId(id);
  }
  EXPECT_FALSE(leader->IsCommanding());
  EXPECT_TRUE(GetProvince(774)->GetDivisionId().IsNull());
  EXPECT_EQ(GetProvince(775)->GetDivisionId(), id) << "only the home province's handle is its to clear";
  EXPECT_EQ(FindDynamicObject(id), nullptr);

  // A leader who has since been given another division keeps that command.
  {
    CDivision d;
    d.RegisterNew();
    d.SetLeader(leader);
    leader->SetCommandedUnit(CObjectId(ObjectKind::RunTimeBase, 99));
  }
  EXPECT_EQ(leader->GetCommandedUnit(), CObjectId(ObjectKind::RunTimeBase, 99));
  FreeProvinceArray();
}

TEST_F(Divisions, TheSampleWorldNamesEveryTypesBaseEquipment) {
  // The few texts of the fixture make way for the sample world's, which the test is about.
  UnloadTexts(dir);
  LoadSampleTexts(dir);
  for (int32_t type = 0; type < TroopTypeCount; ++type) {
    SCOPED_TRACE(type);
    EXPECT_STRNE(GetBaseWeaponName(type), CTextDatabase::UnknownText);
    EXPECT_STRNE(GetBaseArmourName(type), CTextDatabase::UnknownText);
  }
  CDivision d;
  // No type is empty and both equipment flags are set, so Describe has to look up each of those
  // names.
  d.SetStrength(CMilitaryComposition(1, 2, 3, 4, 5, 6, 7));
  d.siegeTrain = d.winterEquipment = 1;
  EXPECT_EQ(d.Describe().find("UNKNOWN"), std::string::npos) << d.Describe();
  EXPECT_STRNE(GetInfantryName(), CTextDatabase::UnknownText);
}

// The keys of a block can come in either order. The leader is read before the id here, and he must
// still end up commanding handle 20, the one the division keeps.
TEST_F(Divisions, ALeaderReadBeforeTheHandleCommandsTheHandle) {
  NullPlatformMessageBox().SetAnswer(MessageBoxAnswer::Ignore);
  CCharacter* leader = Person(5, 0);
  auto parser = ParserOver(dir,
                           "leader = { type = 10 id = 5 } home = { 12 } name = { x = 1 }\n"
                           "id = { type = 4712 id = 20 } morale = 0.5 }\n");
  CDivision d;
  EXPECT_EQ(d.Read(*parser), 0);
  EXPECT_EQ(leader->GetCommandedUnit(), CObjectId(ObjectKind::RunTimeBase, 20));
  // A block where a number belongs gives 0, and the reader skips past it to the keys behind.
  EXPECT_EQ(d.home, 0u);
  EXPECT_EQ(d.GetMorale(), 0.5f) << "a block in place of a value does not end the division";
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(Divisions, TheRealmAsksDivisionsForHomeAndUpkeep) {
  // The fixture does not reset the country hooks, so the test does it at both ends.
  CountryHooks() = CCountryHooks();
  FillDivisionSlots();
  CombatStats().upkeep.Set(TroopMilitia, 2);
  CDivision d;
  d.home = 905;
  d.SetStrength(Of(TroopMilitia, 50));
  // The hooks accept a plain dynamic object. One that is no division answers 0 for both questions.
  CDynamicObject other;
  EXPECT_EQ(CountryHooks().divisionHomeProvince(&d), 905u);
  // 50 men at 2 per hundred: 50 * 2 / 100 = 1.
  EXPECT_FLOAT_EQ(CountryHooks().divisionUpkeep(&d), 1.0f);
  EXPECT_EQ(CountryHooks().divisionHomeProvince(&other), 0u);
  EXPECT_EQ(CountryHooks().divisionUpkeep(&other), 0.0f);
  CountryHooks() = CCountryHooks();
}

}  // namespace division_test
}  // namespace
