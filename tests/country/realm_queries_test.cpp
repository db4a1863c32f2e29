// What a realm answers about itself, over the mini world.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>

#include "character/realm_epoch.h"
#include "core/culture.h"
#include "core/score_income.h"
#include "events/event_catalogue.h"
#include "events/simple_event.h"
#include "map/province_flags.h"
#include "realm_world.h"

namespace {
namespace realm_queries_test {

namespace {

using RealmQueries = RealmWorld;

std::vector<uint32_t> Ids(const CList<uint32_t>& list) {
  std::vector<uint32_t> ids;
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(it.GetElement());
  return ids;
}

TEST_F(RealmQueries, IdentityAndTierByIdOrByLiveCountry) {
  for (uint32_t id : {0u, realm::NONE, realm::REBE}) EXPECT_FALSE(IsRealCountry(id)) << id;
  for (uint32_t id : {1u, 999u, 1000u, 1400u, 1402u, 1421u}) EXPECT_TRUE(IsRealCountry(id)) << id;
  // Without a live country the id's range decides.
  EXPECT_TRUE(IsCountyCountry(999));
  EXPECT_TRUE(IsDuchyCountry(1000));
  EXPECT_TRUE(IsDuchyCountry(1262));
  EXPECT_TRUE(IsKingdomCountry(1263));
  // A live country answers by its tier.
  Populate();
  EXPECT_TRUE(IsDuchyCountry(realm::NORM));
  CCountry* upstart = Make(50);
  upstart->SetTier(GetKingdomTier());
  EXPECT_TRUE(IsKingdomCountry(50));
  EXPECT_FALSE(IsCountyCountry(50));

  EXPECT_FALSE(fran->IsMongol());
  king->culture = 36;
  EXPECT_TRUE(fran->IsMongol());
  EXPECT_TRUE(Make(1351)->IsMongol());
  EXPECT_TRUE(Make(1271)->IsByzantium());

  fran->AddStability(5.0f);
  EXPECT_EQ(fran->GetStability(), 3.0f);
  fran->AddStability(-7.5f);
  EXPECT_EQ(fran->GetStability(), -3.0f);
}

TEST_F(RealmQueries, NamesFollowTheMainTitleButRebelsKeepTheirs) {
  Populate();
  const std::string given = fran->displayName;
  // One message may ask for a country's name twice: the first answer stays readable.
  const char* first = fran->GetName();
  EXPECT_STREQ(fran->GetName(), "Realm of title 1278");
  EXPECT_STREQ(first, "Realm of title 1278");
  // Only one side of a network game may ask (a log, a tooltip): the answer is no name given.
  EXPECT_EQ(fran->displayName, given) << "asking stores nothing";
  fran->SetRulerRecord(nullptr);
  EXPECT_EQ(fran->GetName(), given) << "without ruler, the name given, asked before or not";
  fran->SetRulerRecord(king);
  EXPECT_STREQ(rebe->GetName(), GetCountryName(realm::REBE)) << "even with a ruler";
  none->SetName("Nobody's land");
  EXPECT_STREQ(none->GetName(), "Nobody's land") << "without ruler, the stored name";

  // The colour by the tag's colour index, red in the lowest byte.
  auto* tagRecord = const_cast<CCountryTag*>(GetCountryTag(1300));
  const uint32_t kept = tagRecord->colour;
  const std::pair<uint32_t, uint32_t> colours[] = {{0, 0x000000},  {3, 0xFFC060},  {7, 0x00FFFF}, {9, 0x00FFFF},
                                                   {11, 0x008C00}, {22, 0x00A0FF}, {23, 0x60C0FF}};
  for (const auto& [index, colour] : colours) {
    tagRecord->colour = index;
    EXPECT_EQ(GetCountryColor(1300), colour) << index;
  }
  tagRecord->colour = kept;
}

TEST_F(RealmQueries, DistancesWrapAroundTheMap) {
  EXPECT_FLOAT_EQ(CCountry::ProvinceDistance(700, 701), std::sqrt(172.0f * 172.0f + 300.0f * 300.0f) * 0.01f);
  EXPECT_EQ(CCountry::ProvinceDistance(101, 101), 0.0f);
  EXPECT_FLOAT_EQ(CCountry::ProvinceDistance(701, 700), CCountry::ProvinceDistance(700, 701));
  // The positions are read from their table, which follows the province's own.
  CProvince* far = GetProvince(701);
  const CPoint kept = far->GetSiegePosition();
  far->SetSiegePosition(CPoint{100, 800});
  EXPECT_FLOAT_EQ(CCountry::ProvinceDistance(700, 701), 3.0f);
  far->SetSiegePosition(kept);
  EXPECT_EQ(CCountry::ProvinceDistance(700, 9999), 0.0f) << "no such province";

  Populate();
  fran->capital = 101;
  norm->capital = 105;
  flan->capital = 101;
  fran->RebuildCapitalDistances();
  EXPECT_FLOAT_EQ(fran->capitalDistances[realm::NORM], CCountry::ProvinceDistance(101, 105));
  EXPECT_EQ(fran->capitalDistances[realm::FLAN], 0.0f) << "the same capital";
  EXPECT_EQ(fran->capitalDistances[realm::C107], 9999.0f) << "no capital";
  EXPECT_EQ(fran->capitalDistances[1300], 9999.0f) << "no country";

  // The capital counts while held; else the acting capital.
  fran->actingCapital = 103;
  EXPECT_EQ(fran->GetEffectiveCapital(), 101u);
  GetProvince(101)->LinkController(flan);
  EXPECT_EQ(fran->GetEffectiveCapital(), 103u);
  EXPECT_EQ(fran->GetCapitalProvince(), GetProvince(101));
}

TEST_F(RealmQueries, ASavedGamesCapitalInEffectGivesBackTheActingCapital) {
  Populate();
  const struct {
    const char* name;
    bool capitalLost;  // 101 held by FLAN
    uint32_t written;  // the header's capital in effect
    uint32_t acting;
  } cases[] = {
      {"lost, written held", true, 103, 103},  {"lost, written not held", true, 121, 101},
      {"held", false, 103, 101},              {"nothing written", true, 0, 101},
      {"off the map", true, 5000, 101},
  };
  for (const auto& c : cases) {
    fran->capital = fran->actingCapital = 101;
    GetProvince(101)->LinkController(c.capitalLost ? flan : fran);
    fran->RestoreActingCapital(c.written);
    EXPECT_EQ(fran->actingCapital, c.acting) << c.name;
  }
  GetProvince(101)->LinkController(fran);
}

TEST_F(RealmQueries, CourtVacanciesAndOffices) {
  Populate();
  for (int i = 0; i < 10; ++i) Character(realm::FRAN);
  fran->RebuildCharacterList();
  EXPECT_EQ(fran->GetCourtVacancies(), 0) << "ten adults in a kingdom leave no place, not -2";
  EXPECT_EQ(norm->GetCourtVacancies(), 5) << "a duchy, its duke the only adult";
  EXPECT_EQ(c107->GetCourtVacancies(), 3);

  EXPECT_FALSE(fran->HasChaplainCandidate());
  courtier->GainTrait(TRAIT_DETACHED_PRIEST);
  EXPECT_TRUE(fran->HasChaplainCandidate());

  SetAttributes(king, 5, 6, 7, 8);
  CCharacter* marshal = Character(realm::FRAN);
  SetAttributes(marshal, 4, 100, 100, 100);
  CCharacter* chancellor = Character(realm::FRAN);
  SetAttributes(chancellor, 100, 3, 100, 100);
  fran->SetCourtPosition(Court::Marshal, marshal);
  fran->SetCourtPosition(Court::Chancellor, chancellor);
  const CCourtAttributes a = fran->GetGovernmentAttributes();
  EXPECT_EQ(a.martial, 9);
  EXPECT_EQ(a.diplomacy, 9);
  EXPECT_EQ(a.intrigue, 7);
  EXPECT_EQ(a.stewardship, 8);
}

TEST_F(RealmQueries, CourtPositionsGoToTheFittest) {
  Populate();
  auto courtierWith = [&](uint32_t position, std::vector<float> aptitude) {
    CCharacter* c = Character(realm::FRAN);
    c->courtPosition = position;
    Facts(c).aptitude = aptitude;
    return c;
  };
  // The present chancellor is more apt than anybody else: he stays, and nothing is posted for him.
  CCharacter* chancellor = courtierWith(Court::Chancellor, {0, 0, 0.9f, 0, 0, 0, 0});
  fran->SetCourtPosition(Court::Chancellor, chancellor);
  CCharacter* rival = courtierWith(Court::Courtier, {0, 0, 0.8f, 0, 0, 0, 0});
  // A steward is the best spymaster, but as holder of another position he scores a thousandth there.
  CCharacter* steward = courtierWith(Court::Steward, {0, 0, 0, 0.1f, 0, 0.9f, 0});
  fran->SetCourtPosition(Court::Steward, steward);
  CCharacter* spy = courtierWith(Court::Courtier, {0, 0, 0, 0, 0, 0.2f, 0});
  // A titled courtier is never chosen.
  CCharacter* lord = courtierWith(Court::Courtier, {0, 0, 0, 0, 0.99f, 0, 0});
  lord->AddTitle(Title(113, GetCountyTier()));
  CCharacter* soldier = courtierWith(Court::Courtier, {0, 0, 0, 0, 0.5f, 0, 0});
  // Unfit for all posts but one: he gets that one; unfit for all, nothing.
  CCharacter* priest = courtierWith(Court::Courtier, {0, 0, -1, -1, -1, -1, 0.1f});
  CCharacter* unfit = courtierWith(Court::Courtier, {0, 0, -1, -1, -1, -1, -1});
  fran->RebuildCharacterList();
  fran->RebuildCourt();
  Facts(courtier).aptitude = {0, 0, 0, 0, 0, 0, 0};
  Facts(child).aptitude = {0, 0, 0, 0, 0, 0, 0};

  fran->AssignCourtPositions();
  EXPECT_EQ(Facts(chancellor).postedPosition, -1);
  EXPECT_EQ(Facts(rival).postedPosition, -1);
  EXPECT_EQ(Facts(steward).postedPosition, -1) << "keeps his own office";
  EXPECT_EQ(Facts(spy).postedPosition, int(Court::Spymaster));
  EXPECT_EQ(Facts(lord).postedPosition, -1);
  EXPECT_EQ(Facts(soldier).postedPosition, int(Court::Marshal));
  EXPECT_EQ(Facts(priest).postedPosition, int(Court::Chaplain));
  EXPECT_EQ(Facts(unfit).postedPosition, -1);
}

// A holder is weighed at his own aptitude whether he stands later in the court than his rival or
// outside it altogether (a holder who left keeps the office until it is filled).
TEST_F(RealmQueries, AHolderKeepsHisOfficeAgainstALessAptRivalWhereverHeStands) {
  const struct {
    bool atCourt;
    float holderAptitude;
    bool rivalTakesIt;
  } cases[] = {{true, 0.9f, false}, {true, 0.5f, true}, {false, 0.9f, false}, {false, 0.5f, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "at court " << k.atCourt << ", holder " << k.holderAptitude);
    Populate();
    CCharacter* rival = Character(realm::FRAN);
    rival->courtPosition = Court::Courtier;
    CCharacter* holder = Character(k.atCourt ? realm::FRAN : realm::NORM);
    holder->courtPosition = Court::Chancellor;
    fran->SetCourtPosition(Court::Chancellor, holder);
    fran->RebuildCharacterList();
    fran->RebuildCourt();
    ASSERT_EQ(fran->GetCourt().Contains(holder), k.atCourt);
    // The records of a case may stand where those of the one before stood: their facts start afresh.
    for (auto it = fran->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement()) Facts(it.GetElement()) = {};
    Facts(holder) = {};
    Facts(rival).aptitude = {0, 0, 0.8f, 0, 0, 0, 0};
    Facts(holder).aptitude = {0, 0, k.holderAptitude, 0, 0, 0, 0};

    fran->AssignCourtPositions();
    EXPECT_EQ(Facts(rival).postedPosition, k.rivalTakesIt ? int(Court::Chancellor) : -1);
    EXPECT_EQ(Facts(holder).postedPosition, -1);
    Depopulate();
  }
}

// The game's start fills each council once, where the game's orders are judged: on the host, which
// sends the changes to the clients, or in single play. A client's orders for other realms' courts
// would only be refused by the host.
TEST_F(RealmQueries, TheCouncilIsFilledAtTheGamesStartOnTheHostAlone) {
  const struct {
    const char* machine;
    bool session;
    bool host;
    bool fills;
  } cases[] = {{"single play", false, false, true}, {"host", true, true, true}, {"client", true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    Populate();
    EventHooks().sessionExists = [&c] { return c.session; };
    EventHooks().sessionActive = [&c] { return c.session; };
    EventHooks().sessionIsHost = [&c] { return c.host; };
    CCharacter* soldier = Character(realm::FRAN);
    soldier->courtPosition = Court::Courtier;
    fran->RebuildCharacterList();
    fran->RebuildCourt();
    for (auto it = fran->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement()) Facts(it.GetElement()) = {};
    Facts(soldier).aptitude = {0, 0, 0, 0, 0.5f, 0, 0};

    CSimpleEvent started(_CQZEVT_GAME_STARTED_, fran->GetId());
    fran->OnGameStarted(started);
    EXPECT_EQ(Facts(soldier).postedPosition, c.fills ? int(Court::Marshal) : -1);
    EventHooks().sessionExists = nullptr;
    EventHooks().sessionActive = nullptr;
    EventHooks().sessionIsHost = nullptr;
    Depopulate();
  }
}

TEST_F(RealmQueries, VassalsWarsAndClaims) {
  Populate();
  world->vassalListsRebuilt = 0;  // the grants of the titles rebuilt them already
  fran->RebuildVassals();
  EXPECT_EQ(Ids(fran->vassals), std::vector<uint32_t>{realm::NORM});
  EXPECT_EQ(world->vassalListsRebuilt, 1);
  EXPECT_FALSE(fran->GetCourt().Contains(king));
  EXPECT_TRUE(fran->GetCourt().Contains(courtier));
  EXPECT_EQ(norm->GetVassals().Count(), 1u) << "built on first use";

  struct War {
    CCharacter* attacker;
    CCharacter* defender;
  };
  War a{king, flanders}, b{duke, rebel}, c{flanders, king};
  std::vector<War*> list{&a, &b, &c};
  CountryHooks().wars = [&] {
    std::vector<CWar*> wars;
    for (War* w : list) wars.push_back(reinterpret_cast<CWar*>(w));
    return wars;
  };
  CountryHooks().warAttacker = [](const CWar* w) { return reinterpret_cast<const War*>(w)->attacker; };
  CountryHooks().warDefender = [](const CWar* w) { return reinterpret_cast<const War*>(w)->defender; };
  EXPECT_EQ(fran->GetWars(), (std::vector<CWar*>{reinterpret_cast<CWar*>(&a), reinterpret_cast<CWar*>(&c)}));
  EXPECT_EQ(fran->FindWarWith(realm::FLAN), reinterpret_cast<CWar*>(&a));
  EXPECT_EQ(fran->FindWarWith(realm::NORM), nullptr);
  EXPECT_EQ(fran->FindWarWith(1300), nullptr);

  CTitle* flemish = world->GetTitle(121);
  Claim(king, flemish);
  Claim(king, world->GetTitle(114));
  EXPECT_EQ(fran->GetClaimsOn(realm::FLAN), std::vector<CTitle*>{flemish});
  EXPECT_TRUE(fran->HasClaimOn(realm::FLAN));
  EXPECT_FALSE(fran->HasClaimOn(realm::NORM)) << "a vacant title belongs to nobody";
  EXPECT_FALSE(rebe->HasClaimOn(realm::FLAN));
}

TEST_F(RealmQueries, NeighboursAreWeighedByBorder) {
  Populate();
  fran->RebuildNeighbours();
  // Borders from the demesne: 101-107, 102-106, 102-107, 103-121.
  EXPECT_EQ(Ids(fran->neighbours), (std::vector<uint32_t>{realm::C107, realm::NORM, realm::FLAN}));
  EXPECT_FLOAT_EQ(fran->borderWeights[realm::C107], 0.5f);
  EXPECT_FLOAT_EQ(fran->borderWeights[realm::NORM], 0.25f);
  EXPECT_FLOAT_EQ(fran->borderWeights[realm::FLAN], 0.25f);
  EXPECT_TRUE(fran->neighbourFlags[realm::FLAN]);

  // Bordering only its own land and provinces without owner leaves every weight 0.
  CCountry* hill = Realm(1300, GetDuchyTier(), {109, 110});
  hill->borderWeights[realm::FRAN] = 0.7f;
  hill->RebuildNeighbours();
  EXPECT_TRUE(hill->neighbours.IsEmpty());
  EXPECT_EQ(std::accumulate(std::begin(hill->borderWeights), std::end(hill->borderWeights), 0.0f), 0.0f);
}

// A rebuild keeps the lists only while what they are built from stands: each change below is
// followed by the next rebuild.
TEST_F(RealmQueries, RebuiltNeighboursFollowOwnersDemesneTagAndMap) {
  Populate();
  using Weights = std::vector<std::pair<uint32_t, float>>;
  auto expect = [this](const char* step, const Weights& want) {
    fran->RebuildNeighbours();
    std::vector<uint32_t> ids;
    for (const auto& [id, weight] : want) {
      ids.push_back(id);
      EXPECT_FLOAT_EQ(fran->borderWeights[id], weight) << step << " " << id;
      EXPECT_TRUE(fran->neighbourFlags[id]) << step << " " << id;
    }
    EXPECT_EQ(Ids(fran->neighbours), ids) << step;
  };
  expect("first", {{realm::C107, 0.5f}, {realm::NORM, 0.25f}, {realm::FLAN, 0.25f}});
  expect("nothing changed", {{realm::C107, 0.5f}, {realm::NORM, 0.25f}, {realm::FLAN, 0.25f}});

  // 107 passes to Flanders: its owner changes.
  world->SetHolder(*world->GetTitle(107), flanders);
  world->RebuildCountyList(*flanders);
  world->RebuildCountyList(*count);
  expect("owner", {{realm::FLAN, 0.75f}, {realm::NORM, 0.25f}});
  EXPECT_FALSE(fran->neighbourFlags[realm::C107]);
  EXPECT_EQ(fran->borderWeights[realm::C107], 0.0f);

  // Flanders' country takes another tag: the same record, another id.
  constexpr uint32_t NewTag = 1300;
  flanders->SetCountryIndex(NewTag);
  Countries.Set(NewTag, flan);
  Countries.Set(realm::FLAN, nullptr);
  flan->SetId(CObjectId(ObjectKind::Country, int32_t(NewTag)));
  expect("tag", {{NewTag, 0.75f}, {realm::NORM, 0.25f}});
  EXPECT_FALSE(fran->neighbourFlags[realm::FLAN]);
  flanders->SetCountryIndex(realm::FLAN);
  Countries.Set(realm::FLAN, flan);
  Countries.Set(NewTag, nullptr);
  flan->SetId(CObjectId(ObjectKind::Country, int32_t(realm::FLAN)));

  // The king takes 106 from the duke: its borders with 105 and 121 join the demesne's.
  world->SetHolder(*world->GetTitle(106), king);
  world->RebuildCountyList(*king);
  world->RebuildCountyList(*duke);
  expect("demesne", {{realm::FLAN, 0.8f}, {realm::NORM, 0.2f}});

  // 101 borders 105 instead of 107.
  CProvince* p101 = GetProvince(101);
  std::vector<CAdjacency> kept;
  for (int32_t i = 0; i < p101->GetMovementNeighbourCount(); ++i) kept.push_back(p101->GetNeighbourRecord(i));
  for (int32_t i = 0; i < p101->GetMovementNeighbourCount(); ++i)
    if (kept[size_t(i)].neighbour == 107) p101->SetAdjacency(i, {105, 0, 0});
  expect("map", {{realm::NORM, 0.4f}, {realm::FLAN, 0.6f}});
  for (size_t i = 0; i < kept.size(); ++i) p101->SetAdjacency(int32_t(i), kept[i]);
}

TEST_F(RealmQueries, CoastAndInfidels) {
  Populate();
  for (CCountry* c : {fran, norm, c107, flan}) c->UpdateCoastalFlag();
  EXPECT_TRUE(fran->coastal) << "101 lies on the channel";
  EXPECT_TRUE(c107->coastal) << "its top liege's realm is";
  EXPECT_FALSE(flan->coastal);

  // A realm whose liege chain runs in a circle still ends.
  SetLiege(king, count);
  c107->UpdateCoastalFlag();

  GetProvince(111)->GetReligion();
  fran->CountInfidelDemesne();
  EXPECT_EQ(fran->infidelDemesne, 0u);
  king->religion = 2;
  fran->CountInfidelDemesne();
  EXPECT_EQ(fran->infidelDemesne, 0u) << "only a christian ruler counts infidel land";
}

// The infidel count is kept from day to day: a change of a faith or a county it is taken from has it
// counted again.
TEST_F(RealmQueries, TheInfidelCountFollowsEachOfItsSources) {
  Populate();
  auto infidels = [&] {
    fran->CountInfidelDemesne();
    return fran->infidelDemesne;
  };
  ASSERT_EQ(infidels(), 0u);
  GetProvince(111)->SetReligion(RELIGION_MUSLIM);
  GetProvince(112)->SetReligion(RELIGION_PAGAN);
  ProvinceFaithChanged();  // as every writer of a province's religion does
  EXPECT_EQ(infidels(), 2u) << "two counties' faiths";
  world->SetHolder(*world->GetTitle(112), duke);
  world->RebuildCountyList(*king);
  EXPECT_EQ(infidels(), 1u) << "a county given away";
  king->religion = RELIGION_ORTHODOX;
  FaithChanged();  // as every writer of a character's religion does
  EXPECT_EQ(infidels(), 1u) << "still christian";
  king->religion = RELIGION_MUSLIM;
  FaithChanged();
  EXPECT_EQ(infidels(), 0u) << "no longer christian";
  king->religion = RELIGION_CATHOLIC;
  FaithChanged();
  GetProvince(111)->SetReligion(RELIGION_CATHOLIC);
  GetProvince(112)->SetReligion(RELIGION_CATHOLIC);
  ProvinceFaithChanged();
}

// The coastal answer is kept while no realm or holdings change: a change of control reaches it.
TEST_F(RealmQueries, TheCoastalFlagFollowsTheControlOfProvinces) {
  Populate();
  flan->UpdateCoastalFlag();
  ASSERT_FALSE(flan->coastal);
  GetProvince(101)->LinkController(flan);
  flan->UpdateCoastalFlag();
  EXPECT_TRUE(flan->coastal) << "101 lies on the channel";
  GetProvince(101)->LinkController(fran);
  flan->UpdateCoastalFlag();
  EXPECT_FALSE(flan->coastal);
}

// The coastal answer is also kept while the vassal lists it read stand: a list written anew reaches the
// realm that gains the coast and the one that loses it, each through a list of its own realm.
TEST_F(RealmQueries, TheCoastalFlagFollowsTheVassalLists) {
  Populate();
  // Both coasts of the kingdom held two steps below the king.
  for (int32_t id : {101, 105}) GetProvince(id)->LinkController(c107);
  for (CCountry* c : {fran, flan}) c->UpdateCoastalFlag();
  ASSERT_TRUE(fran->coastal);
  ASSERT_FALSE(flan->coastal);
  count->SetLiege(flanders);
  norm->RebuildVassals();
  flan->RebuildVassals();
  ASSERT_FALSE(fran->IsRealmCoastal());
  ASSERT_TRUE(flan->IsRealmCoastal());
  for (CCountry* c : {fran, flan}) c->UpdateCoastalFlag();
  EXPECT_FALSE(fran->coastal) << "its duke's list lost the count";
  EXPECT_TRUE(flan->coastal) << "its own list gained him";
}

TEST_F(RealmQueries, BudgetLines) {
  Populate();
  // Each province pays 1 gold a line, and its crown duty follows the owner's level.
  CountryHooks().provinceIncome = [](CProvince* p) {
    CScoreIncome income;
    for (int32_t entry = 0; entry <= 5; ++entry) income.AddToEntry(entry, CScoreTriple(1.0f, 0.5f, 0.0f));
    if (const CCountry* owner = p->GetOwner()) income.AddToEntry(3, CScoreTriple(owner->budget[1], 0.0f, 0.0f));
    return income;
  };
  EXPECT_FLOAT_EQ(norm->GetScutage(), 0.5f * 6.5f) << "half of 107's gold, its count being NORM's vassal";
  EXPECT_EQ(c107->GetScutage(), 0.0f) << "a county";
  EXPECT_EQ(fran->GetScutage(), 0.5f * 2 * 6.5f) << "105 and 106 of its duke";
  GetProvince(105)->LinkController(flan);
  EXPECT_EQ(fran->GetScutage(), 0.5f * 6.5f) << "an occupied province pays nothing";

  fran->budget[1] = 0.25f;
  EXPECT_FLOAT_EQ(fran->GetCrownDuty(), 6 * 2.0f) << "at the full level";
  EXPECT_EQ(fran->budget[1], 0.25f) << "the level is put back";
  EXPECT_FLOAT_EQ(fran->GetCensusTax(), 6.0f);
  EXPECT_FLOAT_EQ(fran->GetDemesneIncome(), 12.0f);
  norm->budget[0] = 0.4f;
  fran->budget[0] = 0.4f;
  EXPECT_FLOAT_EQ(c107->GetDuty(), 6.5f * 0.4f);
  EXPECT_EQ(fran->GetDuty(), 0.0f) << "no liege";

  // A church and a cathedral under clergy privileges of 0.25.
  GetProvince(101)->GetImprovementSet().Add(26);
  GetProvince(101)->GetImprovementSet().Add(29);
  CCountry* one = Realm(1300, GetDuchyTier(), {108});
  GetProvince(108)->GetImprovementSet().Add(26);
  GetProvince(108)->GetImprovementSet().Add(29);
  EXPECT_FLOAT_EQ(one->GetChurchCost(), 7.875f);
  EXPECT_FLOAT_EQ(fran->GetChurchCost(), 7.875f + 5 * 1.5f * 0.25f);

  fran->budget[2] = 1.0f;
  fran->budget[5] = 1.0f;
  EXPECT_FLOAT_EQ(fran->GetBudgetLoyaltyEffect(0), -0.01f);
  EXPECT_FLOAT_EQ(fran->GetBudgetLoyaltyEffect(2), 0.01f);
  EXPECT_FLOAT_EQ(CCountry::BudgetLoyaltyEffect(3, 0.0f), 0.005f);
  EXPECT_EQ(CCountry::BudgetLoyaltyEffect(4, 1.0f), 0.0f);
}

TEST_F(RealmQueries, PietyStrengthAndRanking) {
  Populate();
  Facts(king).militaryWeight = 200.0f;
  CountryHooks().crusadeValue = [] { return 1000.0f; };
  EXPECT_FLOAT_EQ(fran->GetCrusadePiety(), 200.0f * 0.005f * 1000.0f * 0.0001f);
  king->GainTrait(TRAIT_CRUSADER);
  EXPECT_FLOAT_EQ(fran->GetCrusadePiety(), 0.5f);
  fran->infidelDemesne = 3;
  EXPECT_EQ(fran->GetCrusadePiety(), 0.0f) << "never below 0";
  king->religion = 1;
  fran->infidelDemesne = 0;
  EXPECT_EQ(fran->GetCrusadePiety(), 0.0f) << "catholics only";

  CountryHooks().unitDivisions = [](const CCountry&) {
    return std::vector<CDynamicObject*>{reinterpret_cast<CDynamicObject*>(1), reinterpret_cast<CDynamicObject*>(2)};
  };
  CountryHooks().divisionStrength = [](CDynamicObject* d) { return float(reinterpret_cast<uintptr_t>(d)) * 10.0f; };
  fran->ComputeMilitaryStrength();
  EXPECT_EQ(fran->militaryStrength, 30.0f);

  king->score = CScoreTriple(5, 40, 7);
  fran->RebuildVassals();
  EXPECT_EQ(fran->GetRankingScore(), 60.0f + 40 + 7 + 10);
}

}  // namespace

}  // namespace realm_queries_test
}  // namespace
