// The daily diplomatic procedure of a computer-played country: its schedule, its enemies, its wars, its
// title grabs, its looting.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ai/diplomatic_ai.h"
#include "character/claim.h"
#include "character/realm_epoch.h"
#include "core/keyword_ids.h"
#include "diplomatic_world.h"
#include "events/scheduler.h"

namespace {
namespace diplomatic_ai_test {

namespace {

using Diplomacy = DiplomaticWorld;

uint32_t Trait(uint32_t keyword) { return TraitFromKeyword(keyword); }

// Every choice slot records the days it ran on and the order of the slots within a day.
struct ChoiceRecorder {
  std::map<std::string, std::vector<int>> days;
  std::vector<std::string> order;

  CAIChoiceHooks::Choice Choice(const std::string& name, const int& day) {
    return [this, name, &day](CAICountry&) {
      days[name].push_back(day);
      order.push_back(name);
    };
  }
  CAIChoiceHooks::Test Test(const std::string& name, const int& day) {
    return [this, name, &day](CAICountry&) {
      days[name].push_back(day);
      order.push_back(name);
      return true;
    };
  }
  void Fill(CAIChoiceHooks& hooks, const int& day) {
    hooks.adjustBudget = Choice("budget", day);
    hooks.arrangeMarriages = Choice("marriages", day);
    hooks.usurpTitles = Choice("usurp", day);
    hooks.buildImprovements = Choice("improvements", day);
    hooks.chooseResearchFocus = Choice("research", day);
    hooks.claimVacantTitles = Choice("claims", day);
    hooks.chooseRevocation = Test("revocation?", day);
    hooks.revokeTitles = Choice("revoke", day);
    hooks.hasTitleToGrant = Test("grant?", day);
    hooks.grantCounties = Choice("counties", day);
    hooks.grantDuchies = Choice("duchies", day);
    hooks.seekAlliance = Choice("alliance", day);
    hooks.manageArmies = Choice("armies", day);
    hooks.considerAssassinations = Choice("assassinations", day);
    hooks.considerPeace = Choice("peace", day);
    hooks.considerPledge = Choice("pledge", day);
    hooks.offerFosterling = Choice("fosterling", day);
  }
};

}  // namespace

TEST_F(Diplomacy, EachChoiceRunsOnTheDaysOfItsCycleInTheScheduleOrder) {
  // Country 37: a mongol pagan kingdom whose ruler holds a duchy, next to a weak realm it will choose
  // as its weakest enemy and declare war on when its 20-day choice comes.
  auto* horde = Make<CAICountry>(37);
  horde->SetTier(GetKingdomTier());
  CCharacter* khan = Character(37, RELIGION_PAGAN, 36, horde);
  CTitle::Get(1240)->SetHolder(khan);
  horde->capital = 122;
  CCountry* prey = Land(1080, 121);
  Neighbours(horde, prey);

  ChoiceRecorder recorder;
  int day = 0;
  recorder.Fill(AIChoiceHooks(), day);
  std::vector<int> warDays;
  for (day = 0; day < 30; ++day) {
    SetDay(day);
    const size_t before = declarations.size();
    DiplomaticAI(*horde);
    if (declarations.size() > before) warDays.push_back(day);
    if (day == 7) {
      const std::vector<std::string> order = {"budget",  "marriages",   "usurp",  "improvements",   "research",
                                              "claims",  "revocation?", "revoke", "grant?",         "counties",
                                              "duchies", "alliance",    "armies", "assassinations", "peace",
                                              "pledge",  "fosterling"};
      EXPECT_EQ(recorder.order, order) << "day 7 runs every cycle but the 20-day one";
    }
    recorder.order.clear();
  }

  std::vector<int> everyDay;
  for (int d = 0; d < 30; ++d) everyDay.push_back(d);
  const std::vector<int> tenDay = {7, 17, 27}, fifteenDay = {7, 22}, sixDay = {1, 7, 13, 19, 25}, monthly = {7};
  const std::map<std::string, std::vector<int>> expected = {
      {"budget", everyDay},     {"marriages", monthly},     {"usurp", monthly},      {"improvements", tenDay},
      {"research", fifteenDay}, {"claims", fifteenDay},     {"revocation?", tenDay}, {"revoke", tenDay},
      {"grant?", tenDay},       {"counties", tenDay},       {"duchies", tenDay},     {"alliance", tenDay},
      {"armies", sixDay},       {"assassinations", sixDay}, {"peace", tenDay},       {"pledge", monthly},
      {"fosterling", monthly}};
  EXPECT_EQ(recorder.days, expected);
  EXPECT_EQ(warDays, std::vector<int>{17}) << "the 20-day war choice";
  ASSERT_FALSE(declarations.empty());
  EXPECT_EQ(declarations[0], (CDeclaration{37, 1080, 0, 0}));
}

TEST_F(Diplomacy, ACountryWithoutRulerMakesNoChoice) {
  auto* empty = Make<CAICountry>(37);
  empty->capital = 122;
  ChoiceRecorder recorder;
  int day = 0;
  recorder.Fill(AIChoiceHooks(), day);
  for (day = 0; day < 30; ++day) {
    SetDay(day);
    DiplomaticAI(*empty);
  }
  EXPECT_TRUE(recorder.days.empty());
  EXPECT_TRUE(declarations.empty());
}

TEST_F(Diplomacy, AWiseRulerAddsNothingRandomToTheWeakestEnemysScore) {
  const auto [france, weaker, stronger] = SeineRivals();

  int strongerPicked = 0;
  for (bool wise : {true, false}) {
    if (wise)
      france->GetRuler()->GainTrait(Trait(KW_WISE));
    else
      france->GetRuler()->LoseTrait(Trait(KW_WISE));
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      GameRandom().Seed(seed);
      france->ChooseTargets();
      if (wise)
        EXPECT_EQ(france->GetWeakestEnemy(), weaker->GetRuler()) << seed;
      else if (france->GetWeakestEnemy() == stronger->GetRuler())
        ++strongerPicked;
    }
  }
  EXPECT_GT(strongerPicked, 0) << "without the trait the draw can turn the choice";
}

TEST_F(Diplomacy, APaganOrMongolNeverPicksANonNeighbourAsWeakestEnemy) {
  // The far realm is weak and of another faith; it is no neighbour but a coastal realm of the same
  // region, so it is weighed.
  auto* us = Land<CAICountry>(1278, 101, 0, GetKingdomTier());
  CCountry* far = Land(1149, 113, RELIGION_MUSLIM);
  us->coastal = far->coastal = 1;
  struct Case {
    uint32_t religion;
    uint32_t culture;
    bool withNeighbour;
    CCountry* expected;
  };
  CCountry* near = nullptr;
  const Case cases[] = {
      {RELIGION_CATHOLIC, 1, false, far},
      {RELIGION_PAGAN, 1, false, nullptr},
      {RELIGION_CATHOLIC, 36, false, nullptr},
      {RELIGION_PAGAN, 1, true, nullptr},  // the neighbour, made below
  };
  for (const Case& c : cases) {
    us->GetRuler()->religion = c.religion;
    us->GetRuler()->culture = c.culture;
    if (c.withNeighbour && !near) {
      near = Land(1080, 104);
      near->topRealmLevies = 5000.0f;
      Neighbours(us, near);
    }
    us->ChooseTargets();
    const CCountry* expected = c.withNeighbour ? near : c.expected;
    SCOPED_TRACE(testing::Message() << c.religion << " " << c.culture << " " << c.withNeighbour);
    EXPECT_EQ(us->GetWeakestEnemy(), expected ? expected->GetRuler() : nullptr);
  }
}

TEST_F(Diplomacy, ARealmJoiningOrLeavingOursIsWeighedAsItStandsThatDay) {
  // Neither neighbour nor coastal, in our region and of another faith: weighed only while one realm
  // holds us both, and then as worst enemy alone (nobody of our own realm is the weakest).
  auto* us = Land<CAICountry>(1278, 101, 0, GetKingdomTier());
  CCountry* far = Land(1149, 113, RELIGION_MUSLIM);
  CCountry* liege = Land(1080, 121);
  struct Step {
    CCountry* vassal;
    CCountry* liege;  // null: independent again
    bool weighed;
  };
  const Step steps[] = {
      {far, nullptr, false}, {far, us, true},     {far, nullptr, false}, {us, far, true},
      {us, nullptr, false},  {far, liege, false}, {us, liege, true},     {far, nullptr, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.vassal->GetCountryId() << " under "
                                    << (step.liege ? step.liege->GetCountryId() : 0));
    SetLiege(step.vassal->GetRuler(), step.liege ? step.liege->GetRuler() : nullptr);
    us->ChooseTargets();
    EXPECT_EQ(us->GetWorstEnemy(), step.weighed ? far->GetRuler() : nullptr);
    EXPECT_EQ(us->GetWeakestEnemy(), nullptr);
  }
}

TEST_F(Diplomacy, CandidatesWithoutCapitalOrOnOurCapitalAreSkipped) {
  auto* us = Land<CAICountry>(1278, 101, 0, GetKingdomTier());
  CCountry* sharing = Land(1149, 101);
  CCountry* homeless = Land(1080, 0);
  for (CCountry* other : {sharing, homeless}) Neighbours(us, other);
  us->ChooseTargets();
  EXPECT_EQ(us->GetWeakestEnemy(), nullptr);
  EXPECT_EQ(us->GetWorstEnemy(), nullptr);

  CCountry* fair = Land(1182, 104);
  Neighbours(us, fair);
  us->ChooseTargets();
  EXPECT_EQ(us->GetWeakestEnemy(), fair->GetRuler());
  EXPECT_EQ(us->GetWorstEnemy(), fair->GetRuler());

  // Without a capital of its own the country measures nobody.
  us->capital = 0;
  us->ChooseTargets();
  EXPECT_EQ(us->GetWeakestEnemy(), nullptr);
}

TEST_F(Diplomacy, ARivalsCapitalAndRulerAreWeighedAsTheyStandThatDay) {
  // One neighbour, the only candidate: he is both enemies while he has a capital, whoever rules him.
  auto* us = Land<CAICountry>(1278, 101, 0, GetKingdomTier());
  CCountry* fair = Land(1182, 104);
  Neighbours(us, fair);
  CCharacter* heir = Character(fair->GetCountryId(), 0, 2);
  struct Step {
    const char* change;
    std::function<void()> apply;
    CCharacter* enemy;
  };
  const Step steps[] = {
      {"as made", [] {}, fair->GetRuler()},
      {"capital lost", [&] { fair->capital = 0, CapitalChanged(); }, nullptr},
      {"capital back", [&] { fair->capital = 104, CapitalChanged(); }, fair->GetRuler()},
      {"capital on ours", [&] { fair->capital = 101, CapitalChanged(); }, nullptr},
      {"a new ruler, capital back", [&] { fair->SetRulerRecord(heir), fair->capital = 104, CapitalChanged(); }, heir},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    step.apply();
    us->ChooseTargets();
    EXPECT_EQ(us->GetWeakestEnemy(), step.enemy);
    EXPECT_EQ(us->GetWorstEnemy(), step.enemy);
  }
}

TEST_F(Diplomacy, ARivalsConversionIsWeighedFromTheDayItHappens) {
  // A wise crusader: the weaker of two neighbours is the weakest enemy, unless the other is of another
  // faith, which counts a thousandfold.
  const auto [france, weaker, stronger] = SeineRivals();
  for (uint32_t keyword : {KW_WISE, KW_CRUSADER}) france->GetRuler()->GainTrait(Trait(keyword));
  for (const auto& [religion, weakest] : {std::pair{0u, weaker}, {RELIGION_MUSLIM, stronger}, {0u, weaker}}) {
    SCOPED_TRACE(religion);
    stronger->GetRuler()->religion = religion;
    FaithChanged();
    france->ChooseTargets();
    EXPECT_EQ(france->GetWeakestEnemy(), weakest->GetRuler());
  }
}

TEST_F(Diplomacy, AMongolDeclaresOnItsWeakestEnemyWithoutADrawOrWaiting) {
  auto* us = Land<CAICountry>(1278, 101, 0, GetKingdomTier());
  CCountry* prey = Land(1149, 102);
  Neighbours(us, prey);
  us->SetWeakestEnemy(prey->GetRuler());
  us->lastWar = today;  // a war just ended

  // Not mongol: the realm waits after its last war.
  us->ConsiderTargetWars();
  EXPECT_TRUE(declarations.empty());

  us->GetRuler()->culture = 36;
  GameRandom().Seed(99);
  us->ConsiderTargetWars();
  EXPECT_EQ(GameRandom().State(), 99u) << "no draw";
  ASSERT_EQ(declarations.size(), 1u);
  EXPECT_EQ(declarations[0], (CDeclaration{1278, 1149, 0, 0}));

  // Never under a truce, nor as a vassal.
  us->truceWith[1149] = 1;
  us->ConsiderTargetWars();
  us->truceWith[1149] = 0;
  SetLiege(us->GetRuler(), Land(1300, 105)->GetRuler());
  us->ConsiderTargetWars();
  EXPECT_EQ(declarations.size(), 1u);
}

TEST_F(Diplomacy, UnderLaw7TheLiegeAlwaysJoinsAgainstTheLessLoyalVassal) {
  auto* liege = Land<CAICountry>(1278, 101, 0, GetKingdomTier());
  CCountry* attacker = Land(1149, 105);
  CCountry* defender = Land(1080, 121);
  SetLiege(attacker->GetRuler(), liege->GetRuler());
  SetLiege(defender->GetRuler(), liege->GetRuler());
  liege->RebuildVassals();
  AtWar(attacker, defender);
  War(attacker, defender);

  struct Case {
    bool law;
    float attackerLoyalty, defenderLoyalty;
    bool friendOfAttacker;
    int32_t punished;  // 0: none
  };
  const Case cases[] = {
      {true, 0.3f, 0.6f, false, 1149},  // the attacker is less loyal
      {true, 0.6f, 0.3f, false, 1080},  // the defender is
      {true, 0.4f, 0.4f, false, 1149},  // equal: the attacker
      {true, 0.3f, 0.6f, true, 1080},   // a friend counts five times as loyal
      {false, 0.6f, 0.7f, false, 0},    // no law, loyal vassals and no ill repute: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attackerLoyalty << " " << c.defenderLoyalty << " " << c.friendOfAttacker);
    if (c.law)
      liege->EnactLaw(Law::RoyalPreorgatory);
    else
      liege->LawSet() = CLawSet();
    attacker->GetRuler()->SetLoyalty(c.attackerLoyalty);
    defender->GetRuler()->SetLoyalty(c.defenderLoyalty);
    if (c.friendOfAttacker) liege->GetRuler()->MakeFriend(*attacker->GetRuler());
    declarations.clear();
    liege->InterveneInRealmWars();
    EXPECT_EQ(liege->GetVassalWarFlag(), 1);
    if (c.punished == 0) {
      EXPECT_TRUE(declarations.empty());
    } else {
      ASSERT_EQ(declarations.size(), 1u);
      EXPECT_EQ(declarations[0], (CDeclaration{1278, uint32_t(c.punished), 1, 0}));
    }
    if (c.friendOfAttacker) liege->GetRuler()->EndFriendship(*attacker->GetRuler());
  }

  // Without the law a draw decides: below the culprit's ill repute, and his loyalty x 10 while it is
  // below 0.5 (0.3 x 10 + 20 = 23).
  attacker->GetRuler()->SetLoyalty(0.3f);
  attacker->badboy = 20.5f;
  int joined = 0;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    CRandom probe;
    probe.Seed(seed);
    const bool expected = probe.Next() % 100 < 23;
    GameRandom().Seed(seed);
    declarations.clear();
    liege->InterveneInRealmWars();
    EXPECT_EQ(declarations.size(), expected ? 1u : 0u) << seed;
    joined += expected ? 1 : 0;
  }
  EXPECT_GT(joined, 0);
  EXPECT_LT(joined, 30);

  // Once no vassal counts as at war the war of the list is not weighed, the law or not, and the flag
  // falls back.
  liege->EnactLaw(Law::RoyalPreorgatory);
  attacker->atWar = defender->atWar = 0;
  declarations.clear();
  liege->InterveneInRealmWars();
  EXPECT_TRUE(declarations.empty());
  EXPECT_EQ(liege->GetVassalWarFlag(), 0);
}

TEST_F(Diplomacy, TheNearestVassalOfAnEnemyOfAnotherFaithIsAttacked) {
  auto* us = Land<CAICountry>(1278, 101, 0, GetKingdomTier());
  Army(us, 101);
  CCountry* enemy = Land(1300, 131, RELIGION_MUSLIM, GetKingdomTier());
  CCountry* far = Land(1149, 142);      // Passau
  CCountry* near = Land(1080, 121);     // Brugge
  CCountry* nearest = Land(1182, 122);  // Gent, under a truce
  for (CCountry* vassal : {far, near, nearest}) SetLiege(vassal->GetRuler(), enemy->GetRuler());
  enemy->RebuildVassals();
  AtWar(us, enemy);
  us->truceWith[1182] = 1;
  ASSERT_LT(CCountry::ProvinceDistance(101, 121), CCountry::ProvinceDistance(101, 142));
  ASSERT_LT(CCountry::ProvinceDistance(101, 122), CCountry::ProvinceDistance(101, 142));

  us->AttackEnemyVassals();
  ASSERT_EQ(declarations.size(), 1u);
  EXPECT_EQ(declarations[0], (CDeclaration{1278, 1080, 0, 0}));

  // An enemy of the same faith gives no such target.
  enemy->GetRuler()->religion = RELIGION_ORTHODOX;
  us->AttackEnemyVassals();
  EXPECT_EQ(declarations.size(), 1u);
}

TEST_F(Diplomacy, ARebelDeclaresOnlyOnADrawBelowHisIntrigue) {
  // The vassal has no capital, so his day draws nothing before the rebellion's draw.
  CCountry* kingdom = Land(1300, 131, 0, GetKingdomTier());
  auto* rebel = Land<CAICountry>(1149, 0);
  SetLiege(rebel->GetRuler(), kingdom->GetRuler());
  SetAttributes(rebel->GetRuler(), 5, 5, 15, 5);
  SetDay(1149 % 10);

  int declared = 0, refused = 0;
  for (float loyalty : {0.05f, 0.1f}) {
    rebel->GetRuler()->SetLoyalty(loyalty);
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      CRandom probe;
      probe.Seed(seed);
      const bool expected = loyalty < 0.1f && probe.Next() % 100 < 15;
      GameRandom().Seed(seed);
      declarations.clear();
      DiplomaticAI(*rebel);
      SCOPED_TRACE(testing::Message() << loyalty << " " << seed);
      if (expected) {
        ASSERT_EQ(declarations.size(), 1u);
        EXPECT_EQ(declarations[0], (CDeclaration{1149, 1300, 0, 0}));
        ++declared;
      } else {
        EXPECT_TRUE(declarations.empty());
        ++refused;
      }
    }
  }
  EXPECT_GT(declared, 0);
  EXPECT_GT(refused, 30);
}

TEST_F(Diplomacy, ArmiesLootOnlyWhereTheRulesAllow) {
  auto* us = Land<CAICountry>(1278, 101, 0, GetKingdomTier());
  CCountry* enemy = Land(1149, 105);
  CCountry* neutral = Land(1080, 121);
  AtWar(us, enemy);
  for (uint32_t county : {105u, 106u, 107u, 102u}) CTitle::Get(county)->SetHolder(enemy->GetRuler());
  CTitle::Get(121)->SetHolder(neutral->GetRuler());
  CTitle::Get(101)->SetHolder(us->GetRuler());
  for (uint32_t id : {105u, 106u, 107u, 121u, 101u}) GetProvince(int32_t(id))->SetControllerRecord(us);
  GetProvince(102)->SetControllerRecord(enemy);
  GetProvince(106)->GetEffectSet().Add(0);  // looted already
  Claim(us->GetRuler(), CTitle::Get(107));

  std::vector<uint32_t> looted;
  AIChoiceHooks().issueAddProvinceEffect = [&](CCountry& country, CProvince& province, int32_t effect) {
    EXPECT_EQ(&country, us);
    EXPECT_EQ(effect, 0);
    looted.push_back(province.GetId());
  };
  // 105 is looted; 106 holds the effect; 107 is claimed; 121's owner is at peace with us; 101 is ours;
  // 102 is not under our control.
  for (uint32_t at : {105u, 106u, 107u, 121u, 101u, 102u}) Army(us, at);
  SetDay(1278 % 3);
  DiplomaticAI(*us);
  EXPECT_EQ(looted, std::vector<uint32_t>{105});
  SetDay(1278 % 3 + 1);
  DiplomaticAI(*us);
  EXPECT_EQ(looted.size(), 1u) << "only on the 3-day cycle";
}

TEST_F(Diplomacy, GrabbingSpendsTheBudgetInTitleOrder) {
  auto* us = Land<CAICountry>(1278, 101, 0, GetKingdomTier());
  CCountry* enemy = Land(1300, 131, 0, GetKingdomTier());
  CCharacter* king = enemy->GetRuler();
  for (uint32_t title : {1240u, 131u, 132u, 133u}) CTitle::Get(title)->SetHolder(king);
  // In list order: the kingdom 1300 (30), the duchy 1240 (50), then the counties 131 (10), 132 (10,
  // claimed) and 133 (20).
  const std::pair<uint32_t, float> costs[] = {{1300, 30}, {1240, 50}, {131, 10}, {132, 10}, {133, 20}};
  for (const auto& [title, cost] : costs) Facts(CTitle::Get(title)).grabCost = cost;
  Claim(us->GetRuler(), CTitle::Get(132));

  auto grabbed = [] {
    std::vector<uint32_t> titles;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue())
      if (event->GetType() == _CQZEVT_GRABTITLE_) {
        CObjectId title;
        std::memcpy(&title, event->GetPayload() + 32, sizeof title);
        for (uint32_t id : {1300u, 1240u, 131u, 132u, 133u})
          if (CTitle::Get(id)->GetHandle() == title) titles.push_back(id);
      }
    return titles;
  };
  EXPECT_FLOAT_EQ(us->GrabTitlesFrom(*enemy, 45.0f), 5.0f);
  EXPECT_EQ(grabbed(), (std::vector<uint32_t>{1300, 131}));

  EXPECT_FLOAT_EQ(us->GrabTitlesFrom(*enemy, 200.0f), 90.0f);
  EXPECT_EQ(grabbed(), (std::vector<uint32_t>{1300, 1240, 131, 133}));

  EXPECT_EQ(us->GrabTitlesFrom(*enemy, -0.5f), -1.0f);
  EXPECT_EQ(us->GrabTitlesFrom(*Land(1422, 0), 20.0f), 20.0f) << "no real country";
  EXPECT_TRUE(grabbed().empty());
}

TEST_F(Diplomacy, AMongolHordeAtWarTurnsOnItsNeighbours) {
  auto* horde = Land<CAICountry>(1347, 101, RELIGION_PAGAN, GetKingdomTier());
  CCountry* enemy = Land(1300, 131, 0, GetKingdomTier());
  CCountry* vassal = Land(1149, 102);  // a vassal of the enemy
  CCountry* free = Land(1080, 104);    // independent
  SetLiege(vassal->GetRuler(), enemy->GetRuler());
  for (CCountry* other : {vassal, free}) other->neighbourFlags[1347] = 1;
  AtWar(horde, enemy);
  CUnit* army = Army(horde, 101, 12000.0f);
  SetDay(1347 % 5 + 1);  // off the 5-day cycle of the war on enemy vassals

  struct Case {
    float men;
    bool vassalTruce;
    uint32_t target;  // 0: none
  };
  const Case cases[] = {
      {12000.0f, false, 1149},  // the enemy's vassal, not yet at war
      {12000.0f, true, 0},      // under a truce it is passed over; the free realm needs a greater horde
      {16000.0f, true, 1080},
      {9000.0f, false, 0},  // too small a horde
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.men << " " << c.vassalTruce);
    CMilitaryComposition strength;
    strength.AddToType(TroopMilitia, c.men);
    army->GetDivisions().Begin().GetElement()->SetStrength(strength);
    horde->truceWith[1149] = c.vassalTruce ? 1 : 0;
    declarations.clear();
    DiplomaticAI(*horde);
    if (c.target == 0) {
      EXPECT_TRUE(declarations.empty());
    } else {
      ASSERT_EQ(declarations.size(), 1u);
      EXPECT_EQ(declarations[0], (CDeclaration{1347, c.target, 0, 0}));
    }
  }
  // Only while at war.
  horde->atWar = 0;
  DiplomaticAI(*horde);
  EXPECT_TRUE(declarations.empty());
}

TEST_F(Diplomacy, ALiegeStepsIntoAVassalsWarWithAStrongerOutsiderHeCanTakeOn) {
  auto* liege = Land<CAICountry>(1278, 101, 0, GetKingdomTier());
  CCountry* vassal = Land(1149, 105);
  CCountry* outsider = Land(1080, 121);
  SetLiege(vassal->GetRuler(), liege->GetRuler());
  liege->RebuildVassals();
  AtWar(vassal, outsider);
  liege->realmLevies = 100.0f;
  vassal->realmLevies = 10.0f;

  struct Case {
    bool vassalAttacks;
    float outsiderLevy;  // its realm's and its top realm's
    bool truce;
    bool joins;
  };
  const Case cases[] = {
      {true, 50.0f, false, true},    // stronger than the vassal, weaker than us
      {false, 50.0f, false, true},   // the same as the defender's liege
      {true, 500.0f, false, false},  // too strong for us
      {false, 5.0f, false, false},   // the vassal can hold his own
      {true, 50.0f, true, false},    // a truce holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vassalAttacks << " " << c.outsiderLevy << " " << c.truce);
    GetWarList().DestroyAll();
    if (c.vassalAttacks)
      War(vassal, outsider);
    else
      War(outsider, vassal);
    outsider->realmLevies = outsider->topRealmLevies = c.outsiderLevy;
    liege->truceWith[1080] = c.truce ? 1 : 0;
    declarations.clear();
    liege->InterveneInRealmWars();
    if (c.joins) {
      ASSERT_EQ(declarations.size(), 1u);
      EXPECT_EQ(declarations[0], (CDeclaration{1278, 1080, 1, 0}));
    } else {
      EXPECT_TRUE(declarations.empty());
    }
  }
}

TEST_F(Diplomacy, ThePapacysControllerExcommunicatesBothEnemies) {
  auto* rome = Land<CAICountry>(1323, 399, 0, GetKingdomTier());
  CCharacter* weakest = Land(1149, 102)->GetRuler();
  CCharacter* worst = Land(1080, 121)->GetRuler();
  CCharacter* pope = rome->GetRuler();
  CCharacter* controller = pope;
  CountryHooks().pope = [&] { return pope; };
  CountryHooks().papalController = [&] { return controller; };
  rome->SetWeakestEnemy(weakest);
  rome->SetWorstEnemy(worst);
  SetDay(1323 % 10 + 1);  // enemies kept: no new choice today

  auto excommunications = [] {
    int count = 0;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue())
      count += event->GetType() == _CQZEVT_ADD_TRAIT_ ? 1 : 0;
    return count;
  };
  DiplomaticAI(*rome);
  EXPECT_EQ(excommunications(), 2);
  worst->GainTrait(TRAIT_EXCOMMUNICATED);
  DiplomaticAI(*rome);
  EXPECT_EQ(excommunications(), 1) << "once is enough";
  controller = weakest;
  DiplomaticAI(*rome);
  EXPECT_EQ(excommunications(), 0) << "only the papacy's controller";
}

TEST_F(Diplomacy, AChristianRulerGrabsTitlesFromEnemiesUnlessMuslimsAreNear) {
  auto* us = Land<CAICountry>(1278, 101, 0, GetKingdomTier());
  CCountry* enemy = Land(1300, 131, RELIGION_ORTHODOX, GetKingdomTier());
  CCountry* weak = Land(1149, 102);
  CCountry* worst = Land(1182, 104, RELIGION_PAGAN);
  AtWar(us, enemy);
  us->SetWeakestEnemy(weak->GetRuler());
  us->SetWorstEnemy(worst->GetRuler());
  us->GetRuler()->score = CScoreTriple(0.0f, 100.0f, 0.0f);
  for (uint32_t title : {1300u, 1149u, 1182u}) Facts(CTitle::Get(title)).grabCost = 30.0f;

  auto grabbed = [] {
    int count = 0;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue())
      count += event->GetType() == _CQZEVT_GRABTITLE_ ? 1 : 0;
    return count;
  };
  // The enemy at war and the weakest enemy; the worst enemy is pagan.
  us->GrabEnemyTitles();
  EXPECT_EQ(grabbed(), 2);

  // A muslim realm that sees us as its neighbour, or has its capital in our region, stops it all.
  CCountry* muslim = Land(1395, 761, RELIGION_MUSLIM);
  us->GrabEnemyTitles();
  EXPECT_EQ(grabbed(), 2) << "far away";
  muslim->neighbourFlags[1278] = 1;
  us->GrabEnemyTitles();
  EXPECT_EQ(grabbed(), 0);
  muslim->neighbourFlags[1278] = 0;
  muslim->capital = 113;
  CapitalChanged();
  us->GrabEnemyTitles();
  EXPECT_EQ(grabbed(), 0);
  // A conversion counts from the day it happens.
  muslim->GetRuler()->religion = RELIGION_CATHOLIC;
  FaithChanged();
  us->GrabEnemyTitles();
  EXPECT_EQ(grabbed(), 2) << "no muslim left";
  muslim->GetRuler()->religion = RELIGION_MUSLIM;
  FaithChanged();
  us->GrabEnemyTitles();
  EXPECT_EQ(grabbed(), 0) << "a muslim again";

  // Without targets the war flags alone name the enemy; a war whose flag went back to 0 counts no more.
  muslim->capital = 761;
  CapitalChanged();
  us->SetWeakestEnemy(nullptr);
  us->SetWorstEnemy(nullptr);
  us->GrabEnemyTitles();
  EXPECT_EQ(grabbed(), 1);
  us->atWarWith[1300] = 0;
  us->GrabEnemyTitles();
  EXPECT_EQ(grabbed(), 0) << "the war has ended";
  us->atWarWith[1300] = 1;

  // Only a catholic or orthodox ruler grabs.
  us->GetRuler()->religion = RELIGION_JEWISH;
  us->GrabEnemyTitles();
  EXPECT_EQ(grabbed(), 0);
}

TEST_F(Diplomacy, AHumanOfIllReputeIsAWorstEnemyCandidateWhereverHisCapitalLies) {
  // Both coastal, in other regions, neither counting the other as a neighbour.
  auto* us = Land<CAICountry>(1278, 101, 0, GetKingdomTier());
  CCountry* human = Land(1080, 121);
  auto* computer = Land<CAICountry>(1182, 122);
  us->coastal = human->coastal = computer->coastal = 1;
  ASSERT_LT(CCountry::ProvinceDistance(101, 121), 50.0f);

  struct Case {
    float humanBadboy, computerBadboy;
    CCountry* worst;
  };
  const Case cases[] = {
      {25.0f, 30.0f, human},  // the computer's reputation does not count
      {24.9f, 30.0f, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.humanBadboy);
    human->badboy = c.humanBadboy;
    computer->badboy = c.computerBadboy;
    us->ChooseTargets();
    EXPECT_EQ(us->GetWorstEnemy(), c.worst ? c.worst->GetRuler() : nullptr);
  }
}

}  // namespace diplomatic_ai_test
}  // namespace
