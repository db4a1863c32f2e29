/*
 * Drives wars between the rulers of a small realm and checks how a war is dated, scored, merged,
 * ended and found again. The fixture's War puts each war on the war list, which owns it, so the
 * raw pointers here hold until the list destroys that war. A battle is worth 0.002 for each man
 * the loser lost, positive when the aggressor won, so 300 men give 0.6. Occupied land, total
 * victory and a liege's wars are added to the battles, and the sum is read from the attacker's
 * side. Several tests move the date or the provinces' controllers in steps, so a check depends on
 * the steps above it.
 */
#include "military/war.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "core/logs.h"
#include "core/score_income.h"
#include "core/switches.h"
#include "country/country_hooks.h"
#include "map/modifier.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"
#include "war_world.h"

namespace {
namespace war_test {

namespace {

using Wars = WarWorld;

// Lists the battles' scores in the order the war holds them, so that one comparison catches a
// wrong sign as well as a wrong order.
std::vector<float> Scores(const CWar& war) {
  std::vector<float> scores;
  for (auto it = war.GetBattleResults().Begin(); !it.IsEnd(); it.PostIncrement())
    scores.push_back(it.GetElement()->GetWarScore());
  return scores;
}

}  // namespace

TEST_F(Wars, ANewWarBeginsTodayWithoutBattlesOrOffersAndCountsThirtyDayMonths) {
  CWar* war = War(king, flanders);
  EXPECT_EQ(war->type, 0u);
  EXPECT_EQ(war->startDate, today);
  EXPECT_TRUE(war->GetBattleResults().IsEmpty());
  EXPECT_EQ(war->lastOfferBattleCount, -1);
  EXPECT_EQ(war->lastOfferValue, -999.0f);
  EXPECT_EQ(war->GetDurationDays(), 0u);
  EXPECT_EQ(war->GetScore(), 0.0f);
  EXPECT_FALSE(war->HasOccupations());
  EXPECT_FALSE(war->HasFighting(*king));

  const CDate start = today;
  // The dates are day, month, year, both day and month from 0, and the war begins on {1, 0, 1066}.
  // With 30 days a month and 360 a year, {0, 1, 1066} gives 30 + 0 - 1 = 29 and {29, 11, 1066}
  // gives 330 + 29 - 1 = 358. A date before the start gives 0, not a wrapped unsigned number.
  const struct {
    CDate today;
    uint32_t days;
  } cases[] = {
      {{1, 0, 1067}, 360},   {{0, 1, 1066}, 29},
      {{29, 11, 1066}, 358}, {{0, 0, 1066}, 0},  // a start still to come, as a file may give it
      {{1, 0, 1000}, 0},
  };
  for (const auto& c : cases) {
    today = c.today;
    EXPECT_EQ(war->GetDurationDays(), c.days) << c.today.year << "-" << int(c.today.month) << "-" << int(c.today.day);
  }
  today = start;
  // A loaded war starts with the same offer fields; they are never saved.
  const CWar loaded;
  EXPECT_EQ(loaded.lastOfferBattleCount, -1);
  EXPECT_EQ(loaded.lastOfferValue, -999.0f);
}

TEST_F(Wars, AWarGrowsStaleAfterAYearWithoutBattlesOrOccupations) {
  CWar* war = War(king, flanders);
  const CDate start = today;
  // The bound is strict: at 360 days the war is still alive, at 361 it is stale.
  today = DaysAfter(start, 360);
  EXPECT_FALSE(war->IsStale());
  today = DaysAfter(start, 361);
  EXPECT_TRUE(war->IsStale());

  // The year now runs from the end of the last battle, 300 days ago. The 61 days added below make
  // 361 since that battle, one past the bound again.
  war->AddBattleResult(Battle(true, 100, DaysAfter(today, -300)));
  EXPECT_FALSE(war->IsStale());
  EXPECT_TRUE(war->HasFighting(*king));
  today = DaysAfter(today, 61);
  EXPECT_TRUE(war->IsStale());

  // Land held by the enemy, or a siege of one's own, keeps it alive.
  GetProvince(121)->LinkController(fran);
  EXPECT_TRUE(war->HasOccupations());
  EXPECT_FALSE(war->IsStale());
  // The land goes back first, so that the siege below is the one thing left that can keep the war
  // alive.
  GetProvince(121)->LinkController(flan);
  EXPECT_FALSE(war->HasOccupations());
  GetProvince(102)->SetSiegeProgress(0.2f);
  EXPECT_TRUE(war->HasOccupations());
  EXPECT_FALSE(war->IsStale());
}

TEST_F(Wars, EachValidityTestFailsAlone) {
  CCharacter* noneRuler = Character(realm::NONE, 0, 1, none);
  CCharacter* flemishCourtier = Character(realm::FLAN);
  // No character has this id, so looking up the party finds nothing, and the war must count as
  // invalid.
  const CObjectId nobody(ObjectKind::Character, 999);
  const struct {
    const char* name;
    CObjectId attacker;
    CObjectId defender;
    bool valid;
  } cases[] = {
      {"two rulers", king->GetId(), flanders->GetId(), true},
      {"a vassal against his liege", duke->GetId(), king->GetId(), true},
      {"the defender rules NONE", king->GetId(), noneRuler->GetId(), false},
      {"the attacker rules NONE", noneRuler->GetId(), flanders->GetId(), false},
      {"one character", king->GetId(), king->GetId(), false},
      {"one country", king->GetId(), courtier->GetId(), false},
      {"the attacker rules nothing", courtier->GetId(), flanders->GetId(), false},
      {"the defender rules nothing", king->GetId(), flemishCourtier->GetId(), false},
      {"the defender is nobody", king->GetId(), nobody, false},
      {"the attacker is nobody", nobody, flanders->GetId(), false},
  };
  for (const auto& c : cases) {
    // Built directly from two ids and never put on the war list, so one case leaves nothing behind
    // for the next.
    const CWar war(c.attacker, c.defender);
    EXPECT_EQ(war.IsValid(), c.valid) << c.name;
  }
}

TEST_F(Wars, TheScoreAddsBattlesAndOccupiedLandAndTotalVictoryFromTheAttackersSide) {
  std::vector<const CWar*> valued;
  // Records which wars are asked about, so the test can tell when total victory is weighed in and
  // not just what it adds.
  MilitaryHooks().totalVictoryValue = [&](const CWar& war) {
    valued.push_back(&war);
    return 40.0f;
  };
  CWar* war = War(king, flanders);
  war->AddBattleResult(Battle(true, 300));
  war->AddBattleResult(Battle(false, 250));
  // 300 men lost by the defender give +0.6 and 250 lost by the attacker give -0.5, which leaves
  // 0.1.
  EXPECT_FLOAT_EQ(war->GetScore(), 0.1f);

  // FLAN holds one of FRAN's provinces: its value counts for the defender.
  GetProvince(101)->LinkController(flan);
  const float value101 = GetProvince(101)->GetValue();
  EXPECT_FLOAT_EQ(war->GetScore(), 0.1f - value101);
  // One lost province is no total defeat: FRAN still holds others of its own, so the hook is not
  // called.
  EXPECT_TRUE(valued.empty());

  // FRAN holds none of its own any more: the attacker's total defeat weighs in too.
  float held = value101;
  // These five with 101 above are FRAN's six provinces. Their values are summed after each change
  // of controller, as the score reads them.
  for (int32_t id : {102, 103, 104, 111, 112}) {
    GetProvince(id)->LinkController(flan);
    held += GetProvince(id)->GetValue();
  }
  EXPECT_FLOAT_EQ(war->GetScore(), 0.1f - held - 40.0f);
  ASSERT_EQ(valued.size(), 1u);
  EXPECT_EQ(valued[0], war);

  // The other way round: FRAN takes all of FLAN and FLAN keeps nothing of FRAN's.
  for (int32_t id : {101, 102, 103, 104, 111, 112}) GetProvince(id)->LinkController(fran);
  GetProvince(121)->LinkController(fran);
  GetProvince(122)->LinkController(fran);
  // FRAN has its own six back, so they no longer count. What is left is the battles, FLAN's two
  // provinces and the 40, now positive because the attacker is the one who won outright.
  EXPECT_FLOAT_EQ(war->GetScore(), 0.1f + GetProvince(121)->GetValue() + GetProvince(122)->GetValue() + 40.0f);
}

TEST_F(Wars, AProvinceIsWorthItsIncomeHeldBetweenOneAndTwenty) {
  // An income below 1 counts as 1, so the least a province is worth is 25 + 5 x 1 = 30.
  EXPECT_EQ(GetProvince(114)->GetValue(), 30.0f);  // vacant: no income
  FillModifierSlots();
  fran->budget[2] = 1.0f;
  SetAttributes(king, 0, 0, 0, 20);
  CProvince* p = GetProvince(101);
  // The modifier is rebuilt after the slots, the budget and the king's attributes are set, so that
  // the income read below reflects them.
  p->RebuildModifier();
  const float gold = p->GetModifier().GetProvinceIncome(*p).GetGold();
  // Above 1 the lower bound plays no part, so the formula below can leave it out.
  ASSERT_GT(gold, 1.0f);
  // The cap at 20 puts the highest value at 25 + 5 x 20 = 125.
  EXPECT_FLOAT_EQ(p->GetValue(), 25.0f + 5.0f * std::min(gold, 20.0f));
}

TEST_F(Wars, ALiegesWarAgainstTheSameEnemyCountsByTheVassalsLoyalty) {
  CWar* kings = War(king, flanders);
  kings->AddBattleResult(Battle(true, 300));  // +0.6 for the king
  duke->SetLoyalty(0.5f);
  // The liege's score counts by half and then by the vassal's loyalty: 0.6 x 0.5 x 0.5 = 0.15.
  // When the enemy is the attacker the same gain counts against him, hence the minus sign. The
  // duke's own war has no battles, so the whole score comes from the king's.
  const struct {
    const char* name;
    bool dukeAttacks;
    float score;
  } cases[] = {
      {"the duke attacks beside his liege", true, 0.15f},
      {"the duke is attacked by his liege's enemy", false, -0.15f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CWar* dukes = c.dukeAttacks ? War(duke, flanders) : War(flanders, duke);
    const std::vector<CObjectId> liegeWars = dukes->GetLiegeWars(*duke);
    ASSERT_EQ(liegeWars.size(), 1u);
    EXPECT_EQ(liegeWars[0], kings->GetId());
    EXPECT_FLOAT_EQ(dukes->GetScore(), c.score);
    EXPECT_TRUE(dukes->HasFighting(*duke));
    // Removed before the next case, so that the duke never has two wars against Flanders at once.
    GetWarList().Destroy(dukes);
  }
  // The king's war sees the duke's wars as his vassal's.
  CWar* dukes = War(duke, flanders);
  // The vassal wars are found through the king's vassal list, so it is brought up to date first.
  king->RebuildVassalList();
  EXPECT_EQ(kings->GetVassalWars(*king), std::vector<CObjectId>{dukes->GetId()});
  EXPECT_TRUE(kings->GetLiegeWars(*king).empty());
}

TEST_F(Wars, ALiegeLoopReadFromAFileEnds) {
  king->SetLiege(duke);  // and the duke's liege is the king
  // Both links must stand, or the tests below would pass without meeting a loop.
  ASSERT_EQ(king->GetLiege(), duke);
  ASSERT_EQ(duke->GetLiege(), king);
  CWar* dukes = War(duke, flanders);
  CWar* kings = War(king, flanders);
  // With no battle anywhere, the search for fighting finds nothing that could end it early, so it
  // has to stop at the loop itself.
  EXPECT_EQ(dukes->GetScore(), 0.0f);
  EXPECT_FALSE(dukes->HasFighting(*duke));
  kings->AddBattleResult(Battle(true, 300));
  duke->SetLoyalty(1.0f);
  king->SetLoyalty(1.0f);
  // Each war counts the other once: 0.5 x 0.6 from the king's war, which stops at the duke's.
  EXPECT_FLOAT_EQ(dukes->GetScore(), 0.3f);
  EXPECT_TRUE(dukes->HasFighting(*duke));
}

TEST_F(Wars, MergingKeepsTheEarlierWarAndTurnsTheLatersResultsRound) {
  // One day: the war called upon stays; the absorbed war was declared the other way round.
  CWar* kings = War(king, flanders);
  kings->AddBattleResult(Battle(true, 300));
  CWar* flemish = War(flanders, king);
  flemish->AddBattleResult(Battle(true, 150));  // +0.3 for Flanders
  // Copied now because the merge destroys the absorbed war, and the pointer must not be used after
  // it.
  const CObjectId flemishId = flemish->GetId();
  kings->Merge(*flemish);
  EXPECT_EQ(GetWarList().Wars(), std::vector<CWar*>{kings});
  EXPECT_EQ(CWar::FromId(flemishId), nullptr);
  // The Flemish win of 150 men was +0.3 with Flanders attacking. In the king's war Flanders
  // defends, so it becomes -0.3.
  EXPECT_EQ(Scores(*kings), (std::vector<float>{0.6f, -0.3f}));
  EXPECT_FLOAT_EQ(kings->GetScore(), 0.3f);

  // Called on the later war: the earlier one stays and takes the later one's results after its own.
  CWar* later = War(duke, flanders);
  later->AddBattleResult(Battle(false, 100));
  // The earlier start date decides which war survives, not which one Merge is called on. The call
  // below therefore destroys the war it is made on, and its pointer is dead afterwards.
  kings->startDate = DaysAfter(today, -10);
  kings->attacker = duke->GetId();  // between the same two rulers now
  later->Merge(*kings);
  EXPECT_EQ(GetWarList().Wars(), std::vector<CWar*>{kings});
  // The duke attacks in both wars by now, so the -0.2 is taken over without changing its sign.
  EXPECT_EQ(Scores(*kings), (std::vector<float>{0.6f, -0.3f, -0.2f}));
}

TEST_F(Wars, PartiesAreReplacedExchangedAndFoundByTheCountriesTheyRule) {
  CWar* war = War(king, flanders);
  war->AddBattleResult(Battle(true, 300));
  EXPECT_EQ(war->GetOpponent(king), flanders);
  EXPECT_EQ(war->GetOpponent(flanders), king);
  // Anyone who is not the attacker gets the attacker as opponent, even a character who is no party
  // to the war.
  EXPECT_EQ(war->GetOpponent(duke), king);

  war->ReplaceParty(duke, count);  // neither party: nothing
  EXPECT_EQ(war->attacker, king->GetId());
  EXPECT_EQ(war->defender, flanders->GetId());
  war->SwapParties();
  EXPECT_EQ(war->attacker, flanders->GetId());
  // The results turn round with the parties, so the same battle still speaks for the same ruler.
  EXPECT_EQ(Scores(*war), std::vector<float>{-0.6f});
  war->ReplaceParty(king, duke);
  EXPECT_EQ(war->defender, duke->GetId());
  war->ReplaceParty(flanders, nullptr);
  // Replacing a party by nobody leaves the null id in his place.
  EXPECT_EQ(war->attacker, NullObjectId);

  CWar* other = War(king, flanders);
  CList<uint32_t> sides;
  // An unknown country in the list is passed over and must not stop the search, since FRAN, added
  // last, is still found.
  sides.AddTail(9);  // no such country
  EXPECT_FALSE(other->AttackerRulesAny(sides));
  sides.AddTail(realm::NORM);
  EXPECT_FALSE(other->AttackerRulesAny(sides));
  sides.AddTail(realm::FRAN);
  EXPECT_TRUE(other->AttackerRulesAny(sides));
  EXPECT_FALSE(other->DefenderRulesAny(sides));
}

TEST_F(Wars, TheWarListDefersRemovalsDuringAWalkAndKeepsWarsTakenOffUntilTheGameEnds) {
  CWar* first = War(king, flanders);
  CWar* second = War(duke, flanders);
  CWar* third = War(count, flanders);
  const CObjectId firstId = first->GetId();
  std::vector<CWar*> walked;
  // The first war removes both the one after it and itself while the list is being walked. The
  // walk must skip the second, go on to the third and carry out the removals at its end.
  GetWarList().ForEach([&](CWar& war) {
    walked.push_back(&war);
    if (&war == first) {
      GetWarList().Destroy(second);  // not walked, still alive until the walk ends
      EXPECT_EQ(CWar::FromId(second->GetId()), second);
      GetWarList().Destroy(first);
    }
  });
  EXPECT_EQ(walked, (std::vector<CWar*>{first, third}));
  EXPECT_EQ(CWar::FromId(firstId), nullptr);
  EXPECT_EQ(GetWarList().Wars(), std::vector<CWar*>{third});

  // Peace takes a war off: it stays registered and is destroyed only at the game's end.
  const CObjectId thirdId = third->GetId();
  GetWarList().TakeOff(third);
  EXPECT_EQ(GetWarList().Count(), 0u);
  EXPECT_EQ(CWar::FromId(thirdId), third);
  EXPECT_TRUE(count->GetWars().empty());
  ASSERT_TRUE(GameHooks().emptyGlobalLists);
  // Called here in place of the game's end, which destroys the wars that were taken off the list.
  GameHooks().emptyGlobalLists();
  EXPECT_EQ(CWar::FromId(thirdId), nullptr);
  EXPECT_EQ(GetWarList().TakenOffCount(), 0u);
}

TEST_F(Wars, TheRealmReachesTheListThroughItsSlots) {
  CWar* war = War(king, flanders);
  EXPECT_EQ(fran->GetWars(), std::vector<CWar*>{war});
  EXPECT_EQ(flan->FindWarWith(realm::FRAN), war);
  EXPECT_EQ(king->GetWars(), std::vector<CWar*>{war});
  // A vassal is not at war merely because his liege is: the duke is no party to this war.
  EXPECT_TRUE(duke->GetWars().empty());
  // The war leaves the list through the country's slot, and the realm's view of it follows at
  // once.
  CountryHooks().endWar(war);
  EXPECT_TRUE(fran->GetWars().empty());
}

}  // namespace war_test
}  // namespace
