// The computer's housekeeping: budget levels from the loyalty of vassals and estates, the research focus
// of each category, and the improvements it builds.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "ai/ai_realm_management.h"
#include "core/score_income.h"
#include "events/event_catalogue.h"
#include "map/advance.h"
#include "map/improvement.h"
#include "map/province_effect.h"
#include "realm_choices_world.h"
#include "support/keywords.h"

namespace {
namespace realm_management_test {

namespace {

using namespace payload_copy;

class RealmManagement : public RealmChoicesWorld {
protected:
  ~RealmManagement() override {
    UnloadProvinceImprovements();
    UnloadProvinceEffects();
    FreeAdvanceGroups();
  }

  // The six levels of each budget command sent since the last call.
  std::vector<std::vector<float>> BudgetsSent() {
    std::vector<std::vector<float>> all;
    for (const Bytes& b : Sent(_CQZEVT_CHANGE_BUDGET_)) {
      all.emplace_back();
      for (int i = 0; i < 6; ++i) all.back().push_back(F32(b, 24 + 4 * size_t(i)));
    }
    return all;
  }
  // The demesne provinces with the monthly estate loyalty of their combined modifiers.
  void Demesne(CCountry* us, const std::vector<std::pair<uint32_t, CFourEstates>>& provinces) {
    std::vector<uint32_t> ids;
    for (const auto& [id, loyalty] : provinces) {
      ids.push_back(id);
      const CFourEstates change = loyalty;
      MapHooks().combineImprovementEffects = [change](const CImprovementSet&, CModifier& into) {
        into.periodicLoyalty = change;
      };
      GetProvince(int32_t(id))->RebuildModifier();
    }
    MapHooks().combineImprovementEffects = nullptr;
    SetCounties(us->GetRuler(), ids);
  }
};

}  // namespace

TEST_F(RealmManagement, TheBudgetIsSetOnTheCountrysOwnDayOfEveryTwenty) {
  auto* us = Land<RecordingAI>(3, 101);
  std::vector<int> days;
  for (int n = 0; n < 60; ++n) {
    today = CDate(int8_t(n % 30), int8_t(n / 30), 1066);  // day number 383760 + n
    us->AdjustBudget();
    if (!BudgetsSent().empty()) days.push_back(n);
  }
  EXPECT_EQ(days, (std::vector<int>{14, 34, 54}));
}

TEST_F(RealmManagement, ScutageAndEstateLevelsFollowTheLowestMonthlyLoyaltyChange) {
  const struct {
    float vassal;
    float scutage;
  } scutages[] = {{0.01f, 0.0f}, {0.005f, 0.5f}, {0.0f, 0.0f}, {-0.005f, 0.0f}, {0.0025f, 0.25f}};
  for (const auto& c : scutages) EXPECT_FLOAT_EQ(ChooseScutage(c.vassal), c.scutage) << c.vassal;

  const struct {
    float lowest[4];  // peasants, burghers, clergy, nobles
    float levels[4];  // census tax, tolls, church, crown duty
  } estates[] = {
      {{0.01f, 0.01f, 0.01f, 0.01f}, {1.0f, 1.0f, 0.0f, 1.0f}},
      {{-0.01f, 0.01f, 0.01f, 0.01f}, {0.0f, 1.0f, 0.0f, 1.0f}},
      {{-0.02f, 0.0f, 0.0f, -0.011f}, {0.0f, 0.5f, 0.5f, 0.0f}},
      {{0.005f, -0.005f, -0.001f, 0.0f}, {0.75f, 0.25f, 1.0f, 0.5f}},
  };
  for (const auto& c : estates) {
    float levels[4];
    ChooseEstateLevels(c.lowest, levels);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(levels[i], c.levels[i], 1e-6f) << "estate " << i << " at " << c.lowest[i];
  }
}

TEST_F(RealmManagement, TheBudgetCommandCarriesTheNewLevelsAndTheCountryKeepsItsOwnUntilItRuns) {
  auto* us = Land<RecordingAI>(3, 101);
  today = CDate(14, 0, 1066);
  const float before[6] = {0.3f, 0.2f, 0.4f, 0.6f, 0.7f, 0.9f};
  std::copy(std::begin(before), std::end(before), us->budget);
  const CFourEstates gaining(0.01f, 0.02f, 0.01f, 0.05f);
  Demesne(us, {{101, gaining}, {102, gaining}});
  us->AdjustBudget();
  EXPECT_EQ(BudgetsSent(), (std::vector<std::vector<float>>{{0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f}}));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(us->budget[i], before[i]) << "level " << i;

  // One province losing peasants' loyalty puts the census tax to 0.
  Demesne(us, {{101, gaining}, {102, CFourEstates(-0.01f, 0.01f, 0.01f, 0.01f)}});
  us->AdjustBudget();
  const auto sent = BudgetsSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NEAR(sent[0][2], 0.0f, 1e-6f);

  // Levels already where the rule wants them send nothing.
  const float settled[6] = {0.0f, 1.0f, 0.0f, 1.0f, 0.2f, 0.0f};
  std::copy(std::begin(settled), std::end(settled), us->budget);
  us->AdjustBudget();
  EXPECT_TRUE(BudgetsSent().empty());
}

TEST_F(RealmManagement, ResearchGoesToTheGroupWithFewestKnownAdvancesAndTiesByTheRulersId) {
  EnsureKeywordDictionary();
  dir.Write("db/advances.txt", DiplomaticWorld::ReadFile(std::filesystem::path(VORDANE_SAMPLE_WORLD) / "db" / "advances.txt"));
  LoadAdvances();
  // The groups of each category in file order.
  std::vector<int32_t> groups[3];
  for (const auto& g : GetAdvanceGroups()) groups[g->GetCategory()].push_back(g->GetId());
  for (const auto& list : groups) ASSERT_GE(list.size(), 3u);
  // The capital knows every advance of the first group of each category and one of the second's.
  auto learn = [](CProvince* p, int32_t groupId, int32_t count) {
    const CAdvanceGroup* g = FindAdvanceGroup(groupId);
    for (int32_t i = 0; i < count; ++i) p->GetAdvances().Add(g->GetMemberIndex(i));
  };
  auto focusSent = [this] {
    std::vector<uint32_t> ids;
    for (const Bytes& b : Sent(_CQZEVT_SET_DEVELOPMENT_FOCUS_)) ids.push_back(U32(b, 20));
    return ids;
  };

  struct Case {
    uint32_t rulerIdMod100;
    bool laterWins;
  };
  for (const Case c : {Case{30, false}, Case{31, true}}) {
    SCOPED_TRACE(c.rulerIdMod100);
    while (lastCharacter % 100 != c.rulerIdMod100 - 1) ++lastCharacter;  // the next character's id
    auto* us = Land<RecordingAI>(c.rulerIdMod100 == 30 ? 3 : 4, c.rulerIdMod100 == 30 ? 101 : 131);
    ASSERT_EQ(us->GetRuler()->GetId().id % 100, int64_t(c.rulerIdMod100));
    CProvince* capital = us->GetCapitalProvince();
    for (const auto& list : groups) {
      learn(capital, list[0], 5);
      learn(capital, list[1], 1);
    }
    us->ChooseResearchFocus();
    std::vector<uint32_t> expected;
    for (const auto& list : groups) expected.push_back(uint32_t(c.laterWins ? list.back() : list[2]));
    EXPECT_EQ(focusSent(), expected);

    // A focus already chosen is not sent again.
    us->productionFocus = expected[1];
    us->ChooseResearchFocus();
    EXPECT_EQ(focusSent(), (std::vector<uint32_t>{expected[0], expected[2]}));
  }
}

TEST_F(RealmManagement, TheRulerBuildsTheBestImprovementOfHisDemesneWithEnoughGold) {
  EnsureKeywordDictionary();
  dir.Write("db/ProvinceEffects.txt", "looted = { effects = { percentage_build_time = 1.5 } }\n");
  LoadProvinceEffects();
  // Smithy (6) and watermills (10) score their extra return; the theatre (30) costs nothing beyond
  // its bonus and doubles the income.
  dir.Write("db/provinceimprovements.txt",
            "smithy = { cost = { gold = 100 } minimum_income = -1 additional_return_on_investment = 2 }\n"
            "watermills = { cost = { gold = 100 } minimum_income = -1 additional_return_on_investment = 3 }\n"
            "theater = { cost = { gold = 40 } onetime_bonus = { gold = 40 } minimum_income = -1\n"
            "            lasting_effects = { percentage_score = { gold = 2 } } }\n");
  dir.Write("gfx/provinceimprovements.txt", "");
  LoadProvinceImprovements();
  CountryHooks().canBuild = [](CProvince* p, int32_t type) { return p->CanBuild(type); };

  auto* us = Land<RecordingAI>(3, 101);
  CCharacter* ruler = us->GetRuler();
  for (uint32_t id : {101u, 102u, 103u}) {
    CTitle::Get(id)->SetHolder(ruler);
    GetProvince(int32_t(id))->SetControllerRecord(us);
  }
  SetCounties(ruler, {101, 102, 103});
  for (float& level : us->budget) level = 1.0f;
  CProvince* paris = GetProvince(101);
  paris->RebuildModifier();

  // The theatre's cost less its bonus counts as 1 gold: its score is a year of the income it adds.
  const float income = paris->GetModifier().GetProvinceIncome(*paris).GetGold();
  ASSERT_GT(income, 0.0f);
  const CImprovementChoice best = ChooseProvinceImprovement(*paris);
  EXPECT_EQ(best.province, 101);
  EXPECT_EQ(best.type, 30);
  EXPECT_NEAR(best.score, 12.0f * income, 1e-3f * income);

  auto started = [this] {
    std::vector<std::pair<uint32_t, uint32_t>> sites;
    for (const Bytes& b : Sent(_CQZEVT_START_BUILDING_PROVINCE_IMPROVEMENT_)) sites.emplace_back(U32(b, 20), U32(b, 24));
    return sites;
  };
  ruler->score = CScoreTriple(119.0f, 0.0f, 0.0f);
  us->BuildImprovements();
  EXPECT_TRUE(started().empty()) << "119 gold";
  ruler->score = CScoreTriple(120.0f, 0.0f, 0.0f);
  us->BuildImprovements();
  using Sites = std::vector<std::pair<uint32_t, uint32_t>>;
  EXPECT_EQ(started(), (Sites{{101, 30}})) << "one improvement, the best";

  // A site under construction and one whose effects slow building are passed over.
  paris->StartConstruction(6);
  GetProvince(102)->GetEffectSet().Add(0);
  ruler->score = CScoreTriple(120.0f, 0.0f, 0.0f);  // the construction was paid
  us->BuildImprovements();
  const Sites third = started();
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0].first, 103u);
}

TEST_F(RealmManagement, TheVassalsLoyaltyIsWeighedAtNoScutageWithoutTouchingOurLevel) {
  auto* us = Land<RecordingAI>(3, 101, 0, GetKingdomTier());
  today = CDate(14, 0, 1066);
  CCountry* macon = Land(110, 110, 0, GetCountyTier());
  CCharacter* count = macon->GetRuler();
  CTitle::Get(110)->SetHolder(count);
  SetLiege(count, us->GetRuler());
  us->RebuildVassals();
  CCountry* other = Land(111, 111);
  for (float& level : us->budget) level = 0.7f;

  // The sum weighed at a level is the sum in force at that level; each tenth of scutage costs 0.001.
  EXPECT_EQ(count->GetMonthlyLoyaltyChangeAtScutage(*us, 0.7f), count->GetMonthlyLoyaltyChange());
  EXPECT_EQ(count->GetMonthlyLoyaltyChangeAtScutage(*other, 0.0f), count->GetMonthlyLoyaltyChange()) << "not his liege";
  const float atNone = count->GetMonthlyLoyaltyChangeAtScutage(*us, 0.0f);
  EXPECT_NEAR(atNone - count->GetMonthlyLoyaltyChange(), 0.007f, 1e-6f);

  us->AdjustBudget();
  const auto sent = BudgetsSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], ChooseScutage(std::fmin(0.01f, atNone)));
  for (float level : us->budget) EXPECT_EQ(level, 0.7f);
}

// The lord's heir list is asked once for all his vassals, and afresh on each budget day: every vassal is
// weighed at his own place in it as the family stands that day.
TEST_F(RealmManagement, EachVassalIsWeighedAtHisPlaceAmongHisLordsHeirs) {
  auto* us = Land<RecordingAI>(3, 101, 0, GetKingdomTier());
  today = CDate(14, 0, 1066);
  CCharacter* king = us->GetRuler();
  king->score = CScoreTriple(0.0f, 1000.0f, 0.0f);
  auto son = [&](CCharacter* c, int16_t born) {
    c->father = king->GetId();
    c->birthDate = CDate(0, 0, born);
    king->AddChild(*c);
    return c;
  };
  auto vassal = [&](uint32_t id) {
    CCharacter* count = Land(id, id, 0, GetCountyTier())->GetRuler();
    CTitle::Get(id)->SetHolder(count);
    SetLiege(count, king);
    return count;
  };
  CCharacter* sons[] = {son(vassal(110), 1050), son(vassal(111), 1052)};
  us->RebuildVassals();
  for (float& level : us->budget) level = 0.7f;

  // The change of each as weighed alone, and the scutage chosen from them all.
  auto changes = [&] {
    std::vector<float> each;
    for (const CCharacter* c : sons) each.push_back(c->GetMonthlyLoyaltyChangeAtScutage(*us, 0.0f));
    return each;
  };
  auto scutageSent = [&] {
    us->AdjustBudget();
    const auto sent = BudgetsSent();
    return sent.empty() ? -1.0f : sent[0][0];
  };
  const std::vector<float> first = changes();
  EXPECT_NEAR(first[0] - first[1], 0.004f, 1e-7) << "the first heir and the second";
  EXPECT_EQ(scutageSent(), ChooseScutage(std::fmin(0.01f, first[1])));

  // An elder brother at court makes them the second and third heirs.
  son(Character(3), 1045);
  const std::vector<float> later = changes();
  EXPECT_NEAR(first[0] - later[0], 0.004f, 1e-7);
  EXPECT_NEAR(later[0] - later[1], 0.0032f, 1e-7);
  EXPECT_EQ(scutageSent(), ChooseScutage(std::fmin(0.01f, later[1])));
  EXPECT_LT(later[1], first[1] - 0.001f);
}

}  // namespace realm_management_test
}  // namespace
