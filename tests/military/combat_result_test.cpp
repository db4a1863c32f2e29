// The end of a battle told to the wars, the crusade, the countries and the computer players; the losses
// text; the combat block of saved games.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "battle_world.h"
#include "core/keyword_ids.h"
#include "core/save_node.h"
#include "country/country_hooks.h"
#include "military/battle_result.h"
#include "military/land_combat.h"
#include "military/military_hooks.h"
#include "military/war.h"
#include "military/war_list.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/keywords.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace combat_result_test {

namespace {

// A realm that keeps the battle notices it is sent: the type, and the decisive flag of a defeat.
class NoticeCountry : public BattleCountry {
public:
  // Each notice is kept as its event type number, so a test can compare the whole list at once;
  // 113 stands for a victory.
  int OnProvBattleWon(CQZEvent&) override {
    notices.push_back(113);
    return 0;
  }
  // Folds the 16-bit decisive flag into the kept number: a plain defeat is kept as 114, one with
  // the flag at 1 as 1114. An expected 114 therefore also proves that the flag was 0.
  int OnProvBattleLost(CQZEvent& event) override {
    uint16_t decisive = 0;
    // The flag is copied out byte by byte because offset 24 of a raw payload carries no promise of
    // type or alignment.
    std::memcpy(&decisive, event.GetPayload() + 24, sizeof decisive);
    notices.push_back(114 + 1000 * decisive);
    return 0;
  }
  std::vector<uint32_t> notices;
};

// Fixture for telling the end of a battle to all who must hear of it. It installs the real war and
// result slots, puts a recorder in place of the computer players' slot, and keeps four realms at
// war with one another. One index selects the same realm in kIds, kReligions, realms and rulers.
class CombatResults : public BattleWorld {
protected:
  // Four realms with their rulers: two orthodox and catholic, two muslim and pagan.
  CombatResults() {
    FillWarSlots();
    FillBattleResultSlots();
    for (uint32_t i = 0; i < 4; ++i) {
      realms[i] = Make<NoticeCountry>(kIds[i]);
      rulers[i] = Character(kIds[i], kReligions[i], 1, realms[i]);
    }
    // Hostility is set in both directions, so a test may put the realms on either side of a battle
    // in any mix.
    for (uint32_t a : kIds)
      for (uint32_t b : kIds)
        if (a != b) Countries[a]->atWarWith[b] = 1;
    // The recorder holds a pointer to this fixture, so the destructor has to clear the slot before
    // the next test runs.
    MilitaryHooks().notifyAgentsCombatResult = [this](uint32_t country, CCombat&, int32_t result, bool first) {
      told.push_back({country, result, first});
    };
  }
  // Wars and slots are global and would reach into the next test. The wars go first, while the
  // slots are still filled.
  ~CombatResults() override {
    GetWarList().DestroyAll();
    MilitaryHooks() = CMilitaryHooks();
    GameHooks() = CGameHooks();
    CountryHooks() = CCountryHooks();
  }

  // Makes a war between two rulers, given by their index. The raw pointer is taken before the
  // move, since the war list owns the war from then on and the destructor frees it through the
  // list.
  CWar* War(int attacker, int defender) {
    auto war = std::make_unique<CWar>(rulers[attacker]->GetId(), rulers[defender]->GetId());
    war->RegisterNew();
    CWar* made = war.get();
    GetWarList().Add(std::move(war));
    return made;
  }
  // Needs a war that already has a result: the count check does not stop the test, and the first
  // element is read regardless.
  static const CBattleResult& Only(const CWar& war) {
    EXPECT_EQ(war.GetBattleResults().Count(), 1u);
    return *war.GetBattleResults().Begin().GetElement();
  }

  struct Told {
    uint32_t country;
    int32_t result;
    bool first;
    friend bool operator==(const Told& a, const Told& b) {
      return a.country == b.country && a.result == b.result && a.first == b.first;
    }
  };

  static constexpr uint32_t kIds[4] = {1208, 1349, 1066, 1274};  // orthodox, catholic, muslim, pagan
  static constexpr uint32_t kReligions[4] = {1, 0, 2, 4};
  NoticeCountry* realms[4] = {};
  CCharacter* rulers[4] = {};
  std::vector<Told> told;
};

}  // namespace

// Four wars run at once, and only those whose two rulers stood on opposite sides of the battle may
// get its record. The same battle is filed twice, from each war's own point of view.
TEST_F(CombatResults, AWonBattleIsFiledWithEveryWarOfItsRulersAndEachCountryHearsOfIt) {
  CUnit* a0 = Unit(realms[0], TroopPikemen, 2000);
  CUnit* a1 = Unit(realms[1], TroopPikemen, 2000);
  CUnit* d2 = Unit(realms[2], TroopPikemen, 2000);
  CUnit* d3 = Unit(realms[3], TroopPikemen, 2000);
  CWar* forward = War(0, 2);   // the war's attacker attacked here
  CWar* reversed = War(3, 1);  // the war's attacker defended here
  // Rulers 0 and 1 fight side by side in this battle, so their own war must stay without a result.
  CWar* elsewhere = War(0, 1);
  CWar* invalid = War(0, 2);
  // Both sides of this war now name ruler 0, so no battle can set them against each other. The
  // change is made after the war was listed, so the filing code does come across it.
  invalid->defender = rulers[0]->GetId();
  // Copied before the day passes, so that the start and end dates of the record differ and a
  // mix-up would show.
  const CDate start = today;
  CCombat* combat = Battle({a0, a1}, {d2, d3});
  combat->GetLosses(true) = CMilitaryComposition(0, 0, 0, 150, 0, 0, 0);
  combat->GetLosses(false) = CMilitaryComposition(0, 0, 0, 400, 0, 0, 0);
  NextDay();
  // The battle ends only when the defending side is empty, so both units have to leave.
  RemoveUnitFromCombat(combat, d2, false);
  RemoveUnitFromCombat(combat, d3, false);
  ASSERT_TRUE(combat->IsEnded());
  // Runs what the end of the battle has queued; the wars, notices and recorded calls are read only
  // after this.
  GetScheduler().Drain();

  const CBattleResult& won = Only(*forward);
  EXPECT_EQ(won.province, 495u);
  EXPECT_EQ(won.startDate, start);
  EXPECT_EQ(won.endDate, today);
  EXPECT_EQ(won.aggressorIsAttacker, 1);
  EXPECT_EQ(won.attackerWon, 1);
  EXPECT_EQ(won.attackerCount, 2);
  EXPECT_EQ(won.defenderCount, 2);
  // The score counts for the war's attacker: the same victory gives 0.8 here and -0.8 in the
  // reversed war, whose attacker was on the beaten side.
  EXPECT_FLOAT_EQ(forward->GetScore(), 0.8f);
  const CBattleResult& lost = Only(*reversed);
  EXPECT_EQ(lost.aggressorIsAttacker, 0);
  EXPECT_EQ(lost.attackerWon, 1);  // still the battle's attackers
  EXPECT_FLOAT_EQ(reversed->GetScore(), -0.8f);
  EXPECT_TRUE(elsewhere->GetBattleResults().IsEmpty());
  EXPECT_TRUE(invalid->GetBattleResults().IsEmpty());

  for (int i : {0, 1}) EXPECT_EQ(realms[i]->notices, std::vector<uint32_t>{113}) << i;
  for (int i : {2, 3}) EXPECT_EQ(realms[i]->notices, std::vector<uint32_t>{114}) << i;
  // Result 0 is a victory and 1 a defeat. After a victory the attackers are told before the
  // defenders, and the first flag is set for one country in the whole battle, not one a side.
  EXPECT_EQ(told,
            (std::vector<Told>{{kIds[0], 0, true}, {kIds[1], 0, false}, {kIds[2], 1, false}, {kIds[3], 1, false}}));
}

// Both sides give up on the same day, which gives result 2 for each country. The order turns round
// compared with a won battle, so the defender carries the first flag.
TEST_F(CombatResults, ADrawSendsNoNoticeAndTellsTheDefendersFirst) {
  CUnit* a = Unit(realms[0]);
  Division(a, CMilitaryComposition());
  CUnit* d = Unit(realms[2]);
  Division(d, CMilitaryComposition());
  CWar* war = War(0, 2);
  CCombat* combat = Battle({a}, {d});
  NextDay();  // both sides' men-less divisions die: both give up
  ASSERT_TRUE(combat->IsEnded());
  GetScheduler().Drain();
  for (NoticeCountry* realm : realms) EXPECT_TRUE(realm->notices.empty());
  EXPECT_EQ(told, (std::vector<Told>{{kIds[2], 2, true}, {kIds[0], 2, false}}));
  // The record takes the defenders' giving up as the attackers' victory, a draw of both included.
  EXPECT_EQ(Only(*war).attackerWon, 1);
}

TEST_F(CombatResults, TheCrusadeHearsOnlyOfABattleBetweenChristiansAndOthers) {
  struct Filed {
    uint8_t flag;
    std::vector<uint32_t> countries;
    uint8_t aggressorIsAttacker;
  };
  std::vector<Filed> filed;
  CountryHooks().crusadeActive = [] { return true; };
  MilitaryHooks().recordCrusadeBattle = [&](const CBattleResult& r, uint8_t flag, const CList<uint32_t>& list) {
    Filed f{flag, {}, r.aggressorIsAttacker};
    for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) f.countries.push_back(it.GetElement());
    filed.push_back(f);
  };
  // Flag 1 means that the Christians attacked and 0 that they defended. Only their side's
  // countries are handed over. A battle with Christians on both sides, or on neither, is not
  // filed.
  const struct {
    const char* name;
    std::vector<int> attackers;
    std::vector<int> defenders;
    int flag;  // -1: not filed
  } cases[] = {
      {"orthodox and catholic attack muslims", {0, 1}, {2}, 1},
      {"pagans attack catholics", {3}, {1}, 0},
      {"muslims and pagans attack a muslim", {2, 3}, {2}, -1},
      {"catholics attack the orthodox", {1}, {0}, -1},
      {"pagans beside a country that is gone count as Christians", {1}, {3}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    filed.clear();
    // The combat gets only its country lists, with no units and no battle day, because the result
    // is recorded by a direct call.
    CCombat* combat = NewCombat();
    for (int i : c.attackers) combat->GetAttackers().GetCountries().AddTail(kIds[i]);
    for (int i : c.defenders) combat->GetDefenders().GetCountries().AddTail(kIds[i]);
    // Country 7 was never made here. The case is picked by the word "gone" in its name, so
    // renaming it would silently drop the extra country.
    if (std::string(c.name).find("gone") != std::string::npos) combat->GetDefenders().GetCountries().AddTail(7);
    RecordCombatResult(*combat);
    if (c.flag < 0) {
      EXPECT_TRUE(filed.empty());
      continue;
    }
    ASSERT_EQ(filed.size(), 1u);
    EXPECT_EQ(filed[0].flag, c.flag);
    std::vector<uint32_t> christians;
    // The expected list keeps the order in which the countries joined their side.
    for (int i : c.flag ? c.attackers : c.defenders) christians.push_back(kIds[i]);
    EXPECT_EQ(filed[0].countries, christians);
    // Holds for both flags: the record keeps the battle's own roles, whichever side is Christian.
    EXPECT_EQ(filed[0].aggressorIsAttacker, 1);
  }
  // Without a crusade under way nothing is filed.
  CountryHooks().crusadeActive = nullptr;
  // An orthodox attack on muslims, which would be filed with flag 1 during a crusade, so only the
  // empty slot can keep the list empty.
  CCombat* combat = NewCombat();
  combat->GetAttackers().GetCountries().AddTail(kIds[0]);
  combat->GetDefenders().GetCountries().AddTail(kIds[2]);
  filed.clear();
  RecordCombatResult(*combat);
  EXPECT_TRUE(filed.empty());
}

TEST_F(CombatResults, TheLossesTextHasALineASideWithoutAFinalLineEnd) {
  LoadTexts(dir, {{"COMBAT_LOST", "%s lost %d men: %s"},
                  {"COMBAT_NO_LOSS", "%s lost no men"},
                  {"TTYPE_PIKEMEN", "Pikes"},
                  {"TTYPE_MILITIA", "Levy"}});
  // This one character leads both sides, hence the same name on both lines of the text.
  soldier->SetName("Nameless");
  CUnit* a = Unit(realms[0], TroopPikemen, 2000);
  CUnit* d = Unit(realms[2], TroopPikemen, 2000);
  CCombat* combat = Battle({a}, {d});
  // The last two values are pikemen and militia: 40 + 120 gives the 160 of the total. Types
  // without losses are left out of the list.
  combat->GetLosses(true) = CMilitaryComposition(0, 0, 0, 0, 0, 40, 120);
  EXPECT_EQ(combat->GetLossesText(), "Nameless lost 160 men: Pikes: 40, Levy: 120\nNameless lost no men");
  // 0.9 men are no loss.
  combat->GetLosses(true) = CMilitaryComposition(0, 0, 0, 0, 0, 0, 0.9f);
  EXPECT_EQ(combat->GetLossesText(), "Nameless lost no men\nNameless lost no men");
  UnloadTexts(dir);
}

// --- The combat block ---

namespace {

// Adds writing and reading of combat blocks to the battle fixture. A test makes the units first,
// reads a block that names them by handle, and ends with Finish so that the province, the handle
// and the units are free again.
class CombatBlocks : public CombatResults {
protected:
  // The node returned by Write belongs to the caller, so it is deleted once printed.
  std::string Printed(const CCombat& combat) {
    CSaveNode* block = combat.Write();
    const std::string text = PrintNode(dir, *block);
    delete block;
    return text;
  }
  // Reads the first top-level statement of the file, which must be a combat block.
  int ReadFrom(const char* file, CCombat*& combat) {
    EnsureKeywordDictionary();
    CParser parser(file, "r");
    combat = nullptr;
    // The answer -3 is this helper's own, for a file that does not start with a combat block; the
    // reader itself answers 0 or -2 in these tests.
    if (!parser.ReadTopLevelStatement() || parser.lhs.id != KW_COMBAT || parser.rhs.id != TOKEN_OPEN_BRACE) return -3;
    // An answer of 0 does not promise a combat: a block that reads well but names no usable
    // province leaves the pointer null.
    const int answer = ReadCombatBlock(parser, combat);
    if (combat) combats.push_back(combat->GetId());
    return answer;
  }
  int ReadText(const std::string& text, CCombat*& combat) {
    dir.Write("combat.txt", text);
    return ReadFrom("combat.txt", combat);
  }
  // Ended on every machine, its units released, then deleted by its province.
  void Finish(CCombat* combat) {
    ExecuteEventNow(std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_ENDED_, combat->GetId(), 1, combat->GetId(), today));
    // Whatever the end has queued is dropped, not run, so that no event is left for a combat about
    // to be deleted.
    GetScheduler().Clear();
    // The caller's pointer is dead after this call.
    combat->GetProvince()->EndCombat(combat->GetId());
  }
  static std::string Fixture() {
    std::ifstream in(std::filesystem::path(VORDANE_FIXTURES) / "combat.txt", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The fixture's four units, two a side, under its handles.
  void FixtureUnits() {
    // Handles 901 and 902 go to realm 0, 903 and 904 to realm 2, matching the sides in the
    // fixture.
    const int owners[] = {0, 0, 2, 2};
    for (uint32_t i = 0; i < 4; ++i) {
      fixtureUnits[i] = Unit(realms[owners[i]], TroopHeavyInfantry, 5000);
      // The block names its units by handle, so this must be done before the block is read, or the
      // sides would find nobody.
      fixtureUnits[i]->Register(CObjectId(4712, 901 + i));
    }
  }

  CUnit* fixtureUnits[4] = {};
};

}  // namespace

TEST_F(CombatBlocks, TheFixtureReloadsAndFightsOneMoreFlankDayThenSkirmishes) {
  FixtureUnits();
  CCombat* combat = nullptr;
  ASSERT_EQ(ReadText(Fixture(), combat), 0);
  ASSERT_NE(combat, nullptr);
  EXPECT_EQ(combat->GetId(), CObjectId(4712, 900));
  EXPECT_EQ(combat->GetProvinceId(), 495u);
  EXPECT_EQ(combat->GetStartDate(), CDate(4, 2, 1066));
  EXPECT_EQ(combat->GetAttackers().CountUnits(), 2);
  EXPECT_EQ(combat->GetDefenders().CountUnits(), 2);
  EXPECT_EQ(combat->GetLosses(false).GetValue(TroopPikemen), 35.0f);
  EXPECT_EQ(combat->GetPhase(), uint32_t(PhaseFlank));
  EXPECT_EQ(combat->GetPhaseCounter(), 3);
  EXPECT_EQ(std::string(combat->GetName()).substr(0, 10), "Landcombat");  // started
  // The counter runs 3, 4, and then the phase changes and starts again at 0, so the day count of
  // the saved battle goes on where it stopped.
  NextDay();
  EXPECT_EQ(combat->GetPhase(), uint32_t(PhaseFlank));
  EXPECT_EQ(combat->GetPhaseCounter(), 4);
  NextDay();
  EXPECT_EQ(combat->GetPhase(), uint32_t(PhaseSkirmish));
  EXPECT_EQ(combat->GetPhaseCounter(), 0);
}

TEST_F(CombatBlocks, ACombatWrittenReadAndWrittenAgainGivesTheSameBytes) {
  CUnit* a = Unit(realms[0], TroopHeavyInfantry, 5000);
  CUnit* d = Unit(realms[2], TroopHeavyInfantry, 5000);
  CCombat* combat = Battle({a}, {d});
  combat->SetPhase(PhaseFront, 2);
  // Seven different values, so that two troop types swapped in writing or reading would change the
  // printed text.
  combat->GetLosses(true) = CMilitaryComposition(1, 2, 3, 4, 5, 6, 7);
  const std::string printed = Printed(*combat);
  EXPECT_NE(printed.find("phase = front"), std::string::npos);
  // The copy is read under the same handle, in the same province and with the same units, so the
  // first combat must be gone before that.
  Finish(combat);
  // The printed node has only the braces and what is in them; the key has to be put in front to
  // make a statement.
  dir.Write("saved.txt", "combat = " + printed);
  CCombat* back = nullptr;
  ASSERT_EQ(ReadFrom("saved.txt", back), 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Printed(*back), printed);
  // The phase that ends a battle is written as the first.
  back->SetPhase(PhaseOver, 0);
  EXPECT_NE(Printed(*back).find("phase = maneuver"), std::string::npos);
}

TEST_F(CombatBlocks, ABlockThatCannotBeReadOrPlacedLeavesNoCombat) {
  FixtureUnits();
  // This text leaves the outer block open and the sides text closes it. Each case puts its own
  // keys in between.
  const std::string head = "combat = { id = { type = 4712 id = 950 } date = { year = 1066 month = may day = 1 } ";
  const std::string sides = " attackers = { { type = 4712 id = 901 } } defenders = { { type = 4712 id = 903 } } }";
  // Two kinds of failure are told apart: -2 is a block that cannot be read, while 0 with nothing
  // made is one that reads well but has no place or no opponents.
  const struct {
    const char* name;
    std::string text;
    int answer;
    bool made;
    uint32_t phase;
    int32_t counter;
  } cases[] = {
      {"front", head + "province = 495 phase = front phase_counter = 2" + sides, 0, true, PhaseFront, 2},
      {"a keyword that is no phase", head + "province = 495 phase = sunrise" + sides, 0, true, PhaseOver, 0},
      {"a counter past a phase", head + "province = 495 phase = flank phase_counter = 9" + sides, 0, true, PhaseFlank,
       0},
      {"an unknown key", head + "province = 495 colour = red" + sides, -2, false, 0, 0},
      {"a broken handle", head + "province = 495 attackers = { { type = 4712 colour = 3 } } }", -2, false, 0, 0},
      {"a word among the units", head + "province = 495 attackers = { four } }", -2, false, 0, 0},
      {"a bad date", "combat = { date = { year = 1066 colour = 2 } province = 495" + sides, -2, false, 0, 0},
      {"cut short", head + "province = 495 attackers = { { type = 4712 id = 901 }", -2, false, 0, 0},
      {"no province", head + sides, 0, false, 0, 0},
      {"a province off the map", head + "province = 1004" + sides, 0, false, 0, 0},
      {"units all gone on one side",
       head + "province = 495 attackers = { { type = 4712 id = 999 } } "
              "defenders = { { type = 4712 id = 903 } } }",
       0, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCombat* combat = nullptr;
    EXPECT_EQ(ReadText(c.text, combat), c.answer);
    EXPECT_EQ(combat != nullptr, c.made);
    if (combat) {
      // A keyword that is no phase ends the battle at its start.
      if (c.phase != PhaseOver) {
        EXPECT_EQ(combat->GetPhase(), c.phase);
        EXPECT_EQ(combat->GetPhaseCounter(), c.counter);
      }
      Finish(combat);
    }
    // Checked after every case, made or not, since the next one uses the same province, handle and
    // units.
    EXPECT_FALSE(GetProvince(495)->HasCombat());
    EXPECT_EQ(CCombat::Find(CObjectId(4712, 950)), nullptr);
    // A unit that joined a combat deleted again is free.
    EXPECT_FALSE(fixtureUnits[2]->IsInCombat());
  }
  EXPECT_EQ(KeywordToPhase(KW_FRONT), uint32_t(PhaseFront));
  EXPECT_EQ(KeywordToPhase(KW_PURSUE), uint32_t(PhasePursue));
  EXPECT_EQ(KeywordToPhase(KW_YES), uint32_t(PhaseOver));
}

TEST_F(CombatBlocks, AClientMakesTheCombatWithoutItsUnits) {
  FixtureUnits();
  // These three slots make the machine a member of a running session that it does not host. The
  // combat and its saved counter are still made, but the units stay out and the battle is not
  // started.
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  EventHooks().sessionIsHost = [] { return false; };
  CCombat* combat = nullptr;
  ASSERT_EQ(ReadText(Fixture(), combat), 0);
  ASSERT_NE(combat, nullptr);
  EXPECT_EQ(combat->GetAttackers().CountUnits(), 0);
  EXPECT_EQ(combat->GetDefenders().CountUnits(), 0);
  EXPECT_EQ(std::string(combat->GetName()).substr(0, 6), "Combat");  // not started here
  EXPECT_EQ(combat->GetPhaseCounter(), 3);
}

TEST_F(CombatBlocks, DamagedCopiesOfTheFixtureReadWithoutHarm) {
  FixtureUnits();
  const std::string fixture = Fixture();
  CRandom random;
  // A fixed seed damages the same copies on every run, so a failing round can be repeated by its
  // number.
  random.Seed(106);
  for (int n = 0; n < 150; ++n) {
    CCombat* combat = nullptr;
    const int answer = ReadText(Damaged(fixture, n, random), combat);
    EXPECT_TRUE(answer == 0 || answer == -2 || answer == -3) << n;
    if (combat) {
      // Whatever the damage, a combat that was made must lie on the map, provinces 1 to 1003, and
      // its counter must fit within a phase.
      EXPECT_GE(combat->GetProvinceId(), 1u);
      EXPECT_LE(combat->GetProvinceId(), 1003u);
      EXPECT_LT(combat->GetPhaseCounter(), CCombat::DaysPerPhase);
      // Writing has to cope with whatever was read; the result is not looked at, only freed.
      delete combat->Write();
      // Fetched before Finish, which deletes the combat that would be asked for it.
      CProvince* province = combat->GetProvince();
      Finish(combat);
      EXPECT_FALSE(province->HasCombat());
    }
  }
}

}  // namespace combat_result_test
}  // namespace
