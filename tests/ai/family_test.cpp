// The computer's partners and intrigue: whom it marries, allies with and pledges to, and whom it has
// killed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "ai/ai_realm_rows.h"
#include "app/shell.h"
#include "app/shell_slots.h"
#include "character/realm_epoch.h"
#include "character/relation.h"
#include "character/trait_ids.h"
#include "core/culture.h"
#include "core/settings.h"
#include "country/country_tag.h"
#include "country/globals.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "map/province.h"
#include "military/character_requests.h"
#include "platform/random.h"
#include "realm_choices_world.h"

namespace {
namespace family_test {

namespace {

using namespace payload_copy;

class Family : public RealmChoicesWorld {
protected:
  ~Family() override {
    Globals().EndOfGameCleanup();
    SettingsSlot().reset();
  }

  CCharacter* Person(CCountry* country, int age, bool female, int32_t attributes = 0) {
    CCharacter* c = Character(country->GetCountryId());
    c->female = female ? 1 : 0;
    c->birthDate = CDate(0, 0, int16_t(today.year - age));
    c->SetBaseAttributes(CAttributes(attributes, attributes, attributes, attributes, attributes, attributes));
    c->RecomputeAttributes();
    return c;
  }
  static void Child(CCharacter* parent, CCharacter* child) {
    child->father = parent->GetId();
    parent->AddChild(*child);
  }
  // Our ruler, born in 1026, and his father of 70 at our court; answers the father.
  CCharacter* FatherAtCourt(CCountry* us) {
    CCharacter* ruler = us->GetRuler();
    ruler->birthDate = CDate(0, 0, 1026);
    CCharacter* father = Person(us, 70, false);
    ruler->father = father->GetId();
    father->AddChild(*ruler);
    return father;
  }
  // DFRA seeking an alliance, with NORM and FLAN near it, all three with levies well within the bounds.
  struct SeekerAndRealms {
    RecordingAI* us;
    CCountry* norm;
    CCountry* flan;
  };
  SeekerAndRealms SeekerWithTwoRealmsNear() {
    auto* us = Land<RecordingAI>(CountryIdOfTag("DFRA"), 101);
    CCountry* norm = Land(CountryIdOfTag("NORM"), 105);
    CCountry* flan = Land(CountryIdOfTag("FLAN"), 121);
    us->realmLevies = norm->realmLevies = flan->realmLevies = 100.0f;
    return {us, norm, flan};
  }
  // The month's list of marriageable women made anew from the characters.
  static void MonthTurns() {
    Globals().RebuildCharacterTable();
    Globals().MonthlyUpdate();
  }
  // Each marriage offer queued since the last call: (recipient, ours, theirs).
  struct Offer {
    uint32_t recipient;
    CObjectId first, second;
    bool operator==(const Offer&) const = default;
  };
  std::vector<Offer> Marriages() {
    std::vector<Offer> offers;
    for (const Bytes& b : Sent(_CQZEVT_REQUEST_OFFER_MARRIGE_))
      offers.push_back({U32(b, 32), HandleAt(b, 44), HandleAt(b, 52)});
    return offers;
  }
  // Runs our marriage search from a known seed and checks that it drew `draws` times (one for each
  // listed woman of an open home) and asked for `chosen` (no one when null).
  void ExpectDrawsAndAsked(CAICountry& us, int draws, const CCharacter* chosen) {
    GameRandom().Seed(5);
    CRandom alone;
    alone.Seed(5);
    for (int i = 0; i < draws; ++i) alone.Next();
    us.ArrangeMarriages();
    EXPECT_EQ(GameRandom().State(), alone.State()) << "one draw for each listed woman of an open home";
    const std::vector<Offer> offers = Marriages();
    if (!chosen) {
      EXPECT_TRUE(offers.empty());
    } else {
      ASSERT_EQ(offers.size(), 1u);
      EXPECT_EQ(offers[0].second, chosen->GetId());
    }
  }
  // A neighbour of ill repute who has ordered two attempts, played by the player given.
  CCountry* Plotter(CCountry* us, const char* tag, uint32_t capital, uint32_t player) {
    CCountry* plotter = Land(CountryIdOfTag(tag), capital);
    PlayerType[plotter->GetCountryId()] = player;
    plotter->assassinationAttempts = 2;
    plotter->badboy = 2.0f * CCountry::GetMaxBadboy();
    Neighbours(us, plotter);
    return plotter;
  }
  std::vector<uint32_t> Recipients(uint32_t type) {
    std::vector<uint32_t> ids;
    for (const Bytes& b : Sent(type)) ids.push_back(U32(b, 32));
    return ids;
  }
};

bool Listed(const CCharacter* c) {
  const auto& list = Globals().GetMarriageableWomen();
  return std::find(list.begin(), list.end(), c) != list.end();
}

}  // namespace

TEST_F(Family, ARulerWithThreeSonsMarriesOffHisGrownSonBeforeHisFather) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("FRAN"), 101, 0, GetKingdomTier());
  CCharacter* ruler = us->GetRuler();
  FatherAtCourt(us);
  CCharacter* grown = Person(us, 20, false);
  for (CCharacter* son : {Person(us, 10, false), grown}) Child(ruler, son);
  CCountry* them = Land(CountryIdOfTag("NORM"), 105);
  CCharacter* bride = Person(them, 18, true, 5);
  us->RebuildCharacterList();
  us->RebuildCourt();
  MonthTurns();

  // Two sons: the ruler himself.
  us->ArrangeMarriages();
  EXPECT_EQ(Marriages(), (std::vector<Offer>{{them->GetCountryId(), ruler->GetId(), bride->GetId()}}));
  EXPECT_FALSE(Listed(bride));
  EXPECT_TRUE(us->WasProposedTo(them->GetCountryId()));
  us->ArrangeMarriages();
  EXPECT_TRUE(Marriages().empty()) << "no partner left: no offer";

  // A third son, a bastard: still the ruler. A third legitimate one, though dead: the grown son.
  CCharacter* third = Person(us, 5, false);
  Child(ruler, third);
  third->GainTrait(TRAIT_BASTARD);
  CCountry* others = Land(CountryIdOfTag("BOUR"), 108);
  CCharacter* second = Person(others, 19, true, 5);
  MonthTurns();
  us->ArrangeMarriages();
  EXPECT_EQ(Marriages(), (std::vector<Offer>{{others->GetCountryId(), ruler->GetId(), second->GetId()}}));
  third->LoseTrait(TRAIT_BASTARD);
  third->deathDate = CDate(0, 0, 1065);
  CCountry* thirdRealm = Land(CountryIdOfTag("ANJO"), 111);
  CCharacter* thirdBride = Person(thirdRealm, 19, true, 5);
  MonthTurns();
  us->ArrangeMarriages();
  EXPECT_EQ(Marriages(), (std::vector<Offer>{{thirdRealm->GetCountryId(), grown->GetId(), thirdBride->GetId()}}));
}

TEST_F(Family, TheFirstGrownUnmarriedChildAtCourtIsMarriedOffBeforeAnyOtherKin) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("FRAN"), 101, 0, GetKingdomTier());
  CCharacter* ruler = us->GetRuler();
  // In court order: his father (0.5), his brother (1), a married son, two unmarried grown sons (2 each)
  // and a young one.
  CCharacter* father = FatherAtCourt(us);
  CCharacter* brother = Person(us, 35, false);
  brother->father = father->GetId();
  CCharacter* married = Person(us, 22, false);
  CCharacter* first = Person(us, 20, false);
  CCharacter* second = Person(us, 19, false);
  for (CCharacter* son : {married, first, second, Person(us, 10, false)}) Child(ruler, son);
  CCountry* them = Land(CountryIdOfTag("NORM"), 105);
  CCharacter* wife = Person(them, 22, true);
  CCharacter* bride = Person(them, 18, true, 5);
  auto* wedding = new CRelation(RelationKind::Marriage, married->GetId(), wife->GetId());
  GetRelationList()->AddTail(wedding);
  married->AddRelationRecord(wedding);
  wife->AddRelationRecord(wedding);
  us->RebuildCharacterList();
  us->RebuildCourt();
  MonthTurns();

  us->ArrangeMarriages();
  EXPECT_EQ(Marriages(), (std::vector<Offer>{{them->GetCountryId(), first->GetId(), bride->GetId()}}));
}

TEST_F(Family, APartnersAgeWeighsAsTheRulesSay) {
  // Each case: the candidates' ages, in list order, and the age of the one chosen (0: none).
  const struct {
    std::vector<int> ages;
    int chosen;
  } cases[] = {
      {{16, 17}, 17},  // 17 to 24 triple; 16 loses 25 points and gets no factor
      {{16}, 16},
      {{24, 25}, 24},
      {{43}, 0},  // over 42: never
      {{42}, 42},
  };
  uint32_t realm = 0;
  const char* tags[] = {"FRAN", "DFRA", "BOUR", "ANJO", "FLAN"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    auto* us = Land<RecordingAI>(CountryIdOfTag(tags[realm++]), 101);
    us->GetRuler()->birthDate = CDate(0, 0, 1006);  // 60: no partner is older
    std::vector<CCharacter*> women;
    std::vector<CCountry*> homes;
    for (int age : c.ages) {
      CCountry* home = Land(1100 + uint32_t(homes.size()) + 10 * realm, 105);
      homes.push_back(home);
      women.push_back(Person(home, age, true, 30));
    }
    MonthTurns();
    us->ArrangeMarriages();
    const std::vector<Offer> offers = Marriages();
    if (c.chosen == 0) {
      EXPECT_TRUE(offers.empty());
    } else {
      ASSERT_EQ(offers.size(), 1u);
      int chosenAge = -1;
      for (size_t i = 0; i < women.size(); ++i)
        if (offers[0].second == women[i]->GetId()) chosenAge = c.ages[i];
      EXPECT_EQ(chosenAge, c.chosen);
    }
    for (CCharacter* woman : women) woman->female = 0;  // out of the next month's list
  }
}

TEST_F(Family, ARivalsWomenAreNeverAskedForAndAFriendsWeighDoubleWhoeverMadeTheTie) {
  // Two homes of one woman each; the plain one scores 30 to 37 before her factors, the fine one 48 to 55.
  // Each case ties one home's lord to our ruler, made by the side given, and names the home chosen.
  enum Tie { None, Friend, Rival };
  const struct {
    const char* name;
    Tie tie;
    bool onPlain;      // the tie is with the plain woman's lord, else with the fine one's
    bool oursMadeIt;   // our ruler made the tie, else their lord
    bool plainChosen;
  } cases[] = {
      {"no tie", None, false, true, false},
      {"plain lord a friend, ours made it", Friend, true, true, true},
      {"plain lord a friend, he made it", Friend, true, false, true},
      {"fine lord a rival, ours made it", Rival, false, true, true},
      {"fine lord a rival, he made it", Rival, false, false, true},
      {"plain lord a rival", Rival, true, false, false},
      {"fine lord a friend", Friend, false, true, false},
  };
  const char* tags[] = {"FRAN", "DFRA", "BOUR", "ANJO", "FLAN", "NORM", "BRET"};
  uint32_t realm = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* us = Land<RecordingAI>(CountryIdOfTag(tags[realm]), 101);
    CCharacter* ruler = us->GetRuler();
    ruler->birthDate = CDate(0, 0, 1036);
    CCountry* plainHome = Land(1200 + 2 * realm, 105);
    CCountry* fineHome = Land(1201 + 2 * realm, 105);
    ++realm;
    CCharacter* plain = Person(plainHome, 18, true, 5);
    CCharacter* fine = Person(fineHome, 18, true, 8);
    CCharacter* lord = (c.onPlain ? plainHome : fineHome)->GetRuler();
    CCharacter& maker = c.oursMadeIt ? *ruler : *lord;
    CCharacter& other = c.oursMadeIt ? *lord : *ruler;
    if (c.tie == Friend) maker.MakeFriend(other);
    if (c.tie == Rival) maker.MakeRival(other);
    MonthTurns();
    us->ArrangeMarriages();
    const CCountry* chosen = c.plainChosen ? plainHome : fineHome;
    const CCharacter* bride = c.plainChosen ? plain : fine;
    EXPECT_EQ(Marriages(), (std::vector<Offer>{{chosen->GetCountryId(), ruler->GetId(), bride->GetId()}}));
    for (CCharacter* woman : {plain, fine}) woman->female = 0;  // out of the next month's list
  }
}

TEST_F(Family, AnAllianceIsSoughtOnlyWithinTheLevyBoundsAndNeverWithAnEnemy) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("DFRA"), 101);
  us->realmLevies = 100.0f;
  const struct {
    const char* tag;
    uint32_t capital;
    float levy;
  } others[] = {{"NORM", 105, 9.9f}, {"BOUR", 108, 501.0f}, {"ANJO", 111, 300.0f}, {"FLAN", 121, 100.0f}};
  std::vector<CCountry*> made;
  for (const auto& o : others) {
    made.push_back(Land(CountryIdOfTag(o.tag), o.capital));
    made.back()->realmLevies = o.levy;
  }
  us->SetWorstEnemy(made[2]->GetRuler());  // ANJO: the strongest within bounds, but our enemy
  us->SeekAlliance();
  EXPECT_EQ(Recipients(_CQZEVT_REQUEST_OFFER_ALLIANCE_), std::vector<uint32_t>{CountryIdOfTag("FLAN")});
  EXPECT_TRUE(us->WasProposedTo(CountryIdOfTag("FLAN")));
  us->SeekAlliance();
  EXPECT_TRUE(Recipients(_CQZEVT_REQUEST_OFFER_ALLIANCE_).empty()) << "FLAN was asked lately";
}

TEST_F(Family, AnAllianceIsSoughtAsFarAsOurTierReachesAtEachSearch) {
  // A county reaches 10, a duchy 15, a kingdom 25; ANJO lies between the first two from our capital,
  // BOUR between the last two. Only our tier changes between the searches, nothing the rows hold.
  auto* us = Land<RecordingAI>(CountryIdOfTag("DFRA"), 101, 0, GetCountyTier());
  CCountry* anjo = Land(CountryIdOfTag("ANJO"), 110);
  CCountry* bour = Land(CountryIdOfTag("BOUR"), 136);
  us->realmLevies = anjo->realmLevies = bour->realmLevies = 100.0f;
  for (const auto& [realm, from, to] : {std::tuple{anjo, 10.0f, 15.0f}, {bour, 15.0f, 25.0f}}) {
    const float d = CCountry::ProvinceDistance(us->capital, realm->capital);
    ASSERT_TRUE(d > from && d <= to) << realm->GetName() << " at " << d;
  }
  const struct {
    const CTitleTier* tier;
    const char* offered;  // null: none; each one offered is asked lately at the next search
  } turns[] = {{GetCountyTier(), nullptr}, {GetDuchyTier(), "ANJO"}, {GetKingdomTier(), "BOUR"}};
  for (const auto& t : turns) {
    SCOPED_TRACE(t.offered ? t.offered : "none");
    us->SetTier(t.tier);
    us->SeekAlliance();
    EXPECT_EQ(Recipients(_CQZEVT_REQUEST_OFFER_ALLIANCE_),
              t.offered ? std::vector<uint32_t>{CountryIdOfTag(t.offered)} : std::vector<uint32_t>{});
  }
}

TEST_F(Family, ARealmWithoutLevyOffersNoAllianceAndDrawsNothing) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("DFRA"), 101);
  // Within the bounds of no levy of ours is NORM, of none, whose score would stay 0; FLAN is within
  // those of a levy of 1.
  for (const auto& [tag, capital, levy] : {std::tuple{"NORM", 105u, 0.0f}, {"FLAN", 121u, 1.0f}})
    Land(CountryIdOfTag(tag), capital)->realmLevies = levy;
  const struct {
    float ours;
    bool offered;
  } cases[] = {{0.0f, false}, {-0.0f, false}, {1.0f, true}};
  GameRandom().Seed(11);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ours);
    us->realmLevies = c.ours;
    const uint32_t before = GameRandom().State();
    us->SeekAlliance();
    EXPECT_EQ(Recipients(_CQZEVT_REQUEST_OFFER_ALLIANCE_).size(), c.offered ? 1u : 0u);
    if (!c.offered) {
      EXPECT_EQ(GameRandom().State(), before);
    }
  }
}

TEST_F(Family, AnAllianceIsNeverSoughtWithOurOwnVassalNorWithALoyalVassalOfAnotherRealm) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("DFRA"), 101);
  us->realmLevies = 100.0f;
  CCountry* kingdom = Land(1278, 131, 0, GetKingdomTier());  // no levy: out of bounds itself
  CCountry* theirs = Land(CountryIdOfTag("BOUR"), 108);
  CCountry* ours = Land(CountryIdOfTag("NORM"), 105);
  CCountry* free = Land(CountryIdOfTag("FLAN"), 121);
  for (CCountry* c : {theirs, ours, free}) c->realmLevies = 100.0f;
  SetLiege(theirs->GetRuler(), kingdom->GetRuler());
  SetLiege(ours->GetRuler(), us->GetRuler());
  theirs->GetRuler()->SetLoyalty(0.9f);
  ours->GetRuler()->SetLoyalty(0.3f);  // free to deal, but our vassal
  us->RebuildVassals();
  us->SeekAlliance();
  EXPECT_EQ(Recipients(_CQZEVT_REQUEST_OFFER_ALLIANCE_), std::vector<uint32_t>{CountryIdOfTag("FLAN")});

  // FLAN was asked lately; BOUR, once independent, is the one left.
  SetLiege(theirs->GetRuler(), nullptr);
  us->SeekAlliance();
  EXPECT_EQ(Recipients(_CQZEVT_REQUEST_OFFER_ALLIANCE_), std::vector<uint32_t>{CountryIdOfTag("BOUR")});
}

TEST_F(Family, AnAllianceIsSoughtWithinOurFaithAsTheRulersHoldItNow) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("DFRA"), 101);
  us->realmLevies = 100.0f;
  std::vector<CCountry*> others;
  for (const auto& [tag, capital] : {std::pair{"NORM", 105u}, {"BOUR", 108u}, {"FLAN", 121u}}) {
    others.push_back(Land(CountryIdOfTag(tag), capital));
    others.back()->realmLevies = 100.0f;
    others.back()->GetRuler()->culture = us->GetRuler()->GetCulture();  // before the rows are taken
  }
  auto convert = [](CCountry* c, uint32_t religion) {
    CCharacterReligionEvent event(c->GetRuler()->GetId(), religion, c->GetRuler()->GetId());
    c->GetRuler()->HandleEvent(event);
    ASSERT_EQ(c->GetRuler()->GetReligion(), religion);
  };
  convert(us, RELIGION_CATHOLIC);
  // Another faith weighs a tenth, which no draw makes up for at these distances; the orthodox count as
  // of ours. Each offered realm was asked lately when the next turns.
  const struct {
    uint32_t norm, bour, flan;
    const char* offered;
  } cases[] = {{RELIGION_MUSLIM, RELIGION_ORTHODOX, RELIGION_JEWISH, "BOUR"},
               {RELIGION_CATHOLIC, RELIGION_ORTHODOX, RELIGION_JEWISH, "NORM"},
               {RELIGION_CATHOLIC, RELIGION_ORTHODOX, RELIGION_ORTHODOX, "FLAN"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offered);
    convert(others[0], c.norm);
    convert(others[1], c.bour);
    convert(others[2], c.flan);
    us->SeekAlliance();
    EXPECT_EQ(Recipients(_CQZEVT_REQUEST_OFFER_ALLIANCE_), std::vector<uint32_t>{CountryIdOfTag(c.offered)});
  }
}

TEST_F(Family, AnAllianceSearchMeetsTheNewRulerOfARealmNearThatItPassedOverBefore) {
  const auto [us, norm, flan] = SeekerWithTwoRealmsNear();
  norm->GetRuler()->culture = 36;  // a mongol: never asked, and so out of what our search kept
  const struct {
    const char* what;
    std::function<void()> change;
    const char* offered;  // each one offered is asked lately at the next search
  } turns[] = {
      {"NORM ruled by a mongol", [] {}, "FLAN"},
      {"NORM's new ruler", [&] { Character(norm->GetCountryId(), 0, 1, norm); }, "NORM"},
  };
  for (const auto& t : turns) {
    SCOPED_TRACE(t.what);
    t.change();
    us->SeekAlliance();
    EXPECT_EQ(Recipients(_CQZEVT_REQUEST_OFFER_ALLIANCE_), std::vector<uint32_t>{CountryIdOfTag(t.offered)});
  }
}

TEST_F(Family, AnAllianceIsNeverSoughtWithARealmWeFightOrAreAlliedWith) {
  const auto [us, norm, flan] = SeekerWithTwoRealmsNear();
  const uint32_t n = norm->GetCountryId(), f = flan->GetCountryId();
  const struct {
    uint8_t warWithNorm, alliedWithFlan;
    const char* offered;  // null: none; each one offered is asked lately at the next search
  } turns[] = {{1, 1, nullptr}, {0, 1, "NORM"}, {0, 0, "FLAN"}};
  for (const auto& t : turns) {
    SCOPED_TRACE(t.offered ? t.offered : "none");
    us->atWarWith[n] = t.warWithNorm;
    us->alliedWith[f] = t.alliedWithFlan;
    us->SeekAlliance();
    EXPECT_EQ(Recipients(_CQZEVT_REQUEST_OFFER_ALLIANCE_),
              t.offered ? std::vector<uint32_t>{CountryIdOfTag(t.offered)} : std::vector<uint32_t>{});
  }
}

TEST_F(Family, ARealmOfAnotherFaithIsAskedOnlyWhenIndependentAndInOurOwnRegion) {
  // Each case one seeker and one realm to ask, free or the vassal of a kingdom without levy, but free
  // to deal (he may accept vassalization); both leave the levy bounds of the later cases after their turn. Without a
  // capital, both at a distance of 1, neither is of a region.
  CCountry* kingdom = Land(1278, 131, 0, GetKingdomTier());
  ASSERT_EQ(GetProvince(105)->GetRegion(), GetProvince(101)->GetRegion());
  ASSERT_NE(GetProvince(121)->GetRegion(), GetProvince(101)->GetRegion());
  const struct {
    uint32_t ourCapital, theirCapital, religion;
    bool vassal, offered;
  } cases[] = {
      {101, 105, RELIGION_CATHOLIC, false, true},  {101, 105, RELIGION_MUSLIM, false, true},
      {101, 105, RELIGION_MUSLIM, true, false},    {101, 105, RELIGION_CATHOLIC, true, true},
      {101, 121, RELIGION_MUSLIM, false, false},   {101, 121, RELIGION_CATHOLIC, false, true},
      {0, 0, RELIGION_MUSLIM, false, false},       {0, 0, RELIGION_CATHOLIC, false, true},  // no capital: no region
  };
  uint32_t id = 1220;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ourCapital << " " << c.theirCapital << " " << c.religion << " " << c.vassal);
    auto* us = Land<RecordingAI>(id++, c.ourCapital, RELIGION_CATHOLIC);
    CCountry* other = Land(id++, c.theirCapital, c.religion);
    us->realmLevies = other->realmLevies = 100.0f;
    if (c.vassal) {
      SetLiege(other->GetRuler(), kingdom->GetRuler());
      world->Facts(*other->GetRuler()).mayAcceptVassalization = true;
    }
    us->SeekAlliance();
    EXPECT_EQ(Recipients(_CQZEVT_REQUEST_OFFER_ALLIANCE_),
              c.offered ? std::vector<uint32_t>{other->GetCountryId()} : std::vector<uint32_t>{});
    us->realmLevies = other->realmLevies = 0.0f;
  }
}

TEST_F(Family, AnAllianceIsSoughtAlikeWhetherTheTopLiegesAreKnownBeforeOrWalkedDuringTheSearch) {
  // Each case one seeker and one realm to ask in the same region, both of a levy of 100; either may be
  // the vassal of a kingdom without levy, the same one when both are. Each case is played twice: once
  // with no top liege known, once with every one walked before the search.
  CCountry* kingdom = Land(1278, 131, 0, GetKingdomTier());
  const struct {
    bool weVassal, theyVassal, theyMayAccept;
    uint32_t religion;
    bool offered;
  } cases[] = {
      {false, false, false, RELIGION_CATHOLIC, true},  // free
      {false, true, false, RELIGION_CATHOLIC, false},  // a loyal vassal of another realm
      {false, true, true, RELIGION_CATHOLIC, true},    // a disloyal one
      {false, true, true, RELIGION_MUSLIM, false},     // of another faith: only when independent
      {false, false, false, RELIGION_MUSLIM, true},
      {true, true, false, RELIGION_CATHOLIC, true},    // a loyal vassal of our own liege
      {true, false, false, RELIGION_CATHOLIC, true},
  };
  uint32_t id = 1220;
  for (const auto& c : cases) {
    std::vector<uint32_t> offered[2];
    uint32_t states[2];
    for (bool known : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.weVassal << c.theyVassal << c.theyMayAccept << " " << c.religion << " "
                                      << known);
      auto* us = Land<RecordingAI>(id++, 101, RELIGION_CATHOLIC);
      CCountry* other = Land(id++, 105, c.religion);
      us->realmLevies = other->realmLevies = 100.0f;
      if (c.weVassal) {
        SetLiege(us->GetRuler(), kingdom->GetRuler());
        us->GetRuler()->SetLoyalty(0.3f);  // else we would not seek at all
        world->Facts(*us->GetRuler()).mayAcceptVassalization = true;
      }
      if (c.theyVassal) {
        SetLiege(other->GetRuler(), kingdom->GetRuler());
        world->Facts(*other->GetRuler()).mayAcceptVassalization = c.theyMayAccept;
      }
      if (known)
        for (CCountry* realm : {kingdom, static_cast<CCountry*>(us), other}) realm->GetTopLiege();
      GameRandom().Seed(3);
      us->SeekAlliance();
      states[known] = GameRandom().State();
      offered[known] = Recipients(_CQZEVT_REQUEST_OFFER_ALLIANCE_);
      EXPECT_EQ(offered[known], c.offered ? std::vector<uint32_t>{other->GetCountryId()} : std::vector<uint32_t>{});
      us->realmLevies = other->realmLevies = 0.0f;
    }
    EXPECT_EQ(states[0], states[1]) << "the same draws";
  }
}

TEST_F(Family, ARealmOurRulerClaimsFromWeighsAFifthAndLosesToAnyOtherOfItsLevy) {
  // Levies of 500 against our 100: a fifth of the claimed one's score stays below the least the
  // other's draw can give, whatever the distances.
  CCountry* norm = Land(CountryIdOfTag("NORM"), 105);
  CCountry* flan = Land(CountryIdOfTag("FLAN"), 121);
  norm->realmLevies = flan->realmLevies = 500.0f;
  const struct {
    CCountry* claimed;
    const char* offered;
  } cases[] = {{norm, "FLAN"}, {flan, "NORM"}};
  uint32_t id = 1220;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offered);
    auto* us = Land<RecordingAI>(id++, 101);
    us->realmLevies = 100.0f;
    Claim(us->GetRuler(), CTitle::Get(c.claimed->GetCountryId()));
    ASSERT_TRUE(us->HasClaimOn(c.claimed->GetCountryId()));
    us->SeekAlliance();
    EXPECT_EQ(Recipients(_CQZEVT_REQUEST_OFFER_ALLIANCE_), std::vector<uint32_t>{CountryIdOfTag(c.offered)});
    us->realmLevies = 0.0f;  // out of the next seeker's bounds
  }
}

TEST_F(Family, AVassalOfAnotherRealmIsAskedOnceHisLoyaltyLetsAndNoLongerOnceItHoldsHimAgain) {
  // Two vassals of a kingdom without levy, the top lieges known before every search: only their
  // loyalty (and NORM's levy) changes between the searches, nothing of who rules whom.
  auto* us = Land<RecordingAI>(CountryIdOfTag("DFRA"), 101);
  CCountry* kingdom = Land(1278, 131, 0, GetKingdomTier());
  CCountry* bour = Land(CountryIdOfTag("BOUR"), 108);
  CCountry* norm = Land(CountryIdOfTag("NORM"), 105);
  us->realmLevies = bour->realmLevies = norm->realmLevies = 100.0f;
  for (CCountry* vassal : {bour, norm}) SetLiege(vassal->GetRuler(), kingdom->GetRuler());
  const struct {
    bool bourMayAccept, normMayAccept;
    float normLevy;
    const char* offered;  // null: none
  } turns[] = {
      {false, false, 100.0f, nullptr},
      {true, true, 1000.0f, "BOUR"},   // NORM free to deal, but beyond the levy bounds
      {false, false, 100.0f, nullptr},  // BOUR asked lately, NORM loyal again
      {false, true, 100.0f, "NORM"},
  };
  for (const auto& t : turns) {
    SCOPED_TRACE(testing::Message() << t.bourMayAccept << t.normMayAccept << " " << t.normLevy);
    world->Facts(*bour->GetRuler()).mayAcceptVassalization = t.bourMayAccept;
    world->Facts(*norm->GetRuler()).mayAcceptVassalization = t.normMayAccept;
    norm->realmLevies = t.normLevy;
    for (CCountry* realm : {kingdom, static_cast<CCountry*>(us), bour, norm}) realm->GetTopLiege();
    us->SeekAlliance();
    EXPECT_EQ(Recipients(_CQZEVT_REQUEST_OFFER_ALLIANCE_),
              t.offered ? std::vector<uint32_t>{CountryIdOfTag(t.offered)} : std::vector<uint32_t>{});
  }
}

TEST_F(Family, APledgeGoesToTheLastAcceptableLordAndNeverFromAKingdom) {
  auto* us = Land<RecordingAI>(111, 111, 0, GetCountyTier());
  us->GetRuler()->score = CScoreTriple(0.0f, 10.0f, 0.0f);
  std::vector<CCountry*> lords;
  for (const char* tag : {"NORM", "BOUR", "DFRA"}) {
    CCountry* lord = Land(CountryIdOfTag(tag), tag[0] == 'N' ? 105 : tag[0] == 'B' ? 108 : 101);
    lord->GetRuler()->score = CScoreTriple(0.0f, 100.0f, 0.0f);
    Neighbours(us, lord);
    us->SetRelation(lord->GetCountryId(), 200.0f);
    lords.push_back(lord);
  }
  lords[2]->GetRuler()->score = CScoreTriple(0.0f, 5.0f, 0.0f);  // DFRA: less prestige than ours
  us->ConsiderPledge();
  const uint32_t highest = std::max(lords[0]->GetCountryId(), lords[1]->GetCountryId());
  EXPECT_EQ(Recipients(_CQZEVT_REQUEST_PLEDGE_ALLEGIENCE_), std::vector<uint32_t>{highest});

  auto* kingdom = Land<RecordingAI>(CountryIdOfTag("FRAN"), 114, 0, GetKingdomTier());
  kingdom->GetRuler()->score = CScoreTriple(0.0f, 1.0f, 0.0f);
  for (CCountry* lord : lords) kingdom->SetRelation(lord->GetCountryId(), 200.0f);
  kingdom->ConsiderPledge();
  EXPECT_TRUE(Recipients(_CQZEVT_REQUEST_PLEDGE_ALLEGIENCE_).empty());
}

TEST_F(Family, AtLowDifficultyOnlyAGrudgeIsAvengedAndTheOrderClearsIt) {
  SettingsSlot() = std::make_unique<CSettings>();
  GetSettings()->record.difficulty = 2;
  auto* us = Land<RecordingAI>(CountryIdOfTag("DFRA"), 101);
  CCountry* plotter = Plotter(us, "NORM", 105, Player::LocalHuman);
  for (int run = 0; run < 50; ++run) us->ConsiderAssassinations();
  EXPECT_TRUE(Sent(_CQZEVT_ASSASSINATE_).empty()) << "a human of ill repute, but no grudge";

  us->lastPlotterCountry = plotter->GetCountryId();
  int runs = 0;
  while (us->lastPlotterCountry != 0 && runs < 200) {
    us->ConsiderAssassinations();
    ++runs;
  }
  EXPECT_EQ(us->lastPlotterCountry, 0u);
  const std::vector<Bytes> orders = Sent(_CQZEVT_ASSASSINATE_);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(HandleAt(orders[0], 28), plotter->GetRuler()->GetId());
}

TEST_F(Family, AWomanWhoTakesOurFaithAfterTheMonthsListIsWeighed) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("FRAN"), 101);
  us->GetRuler()->birthDate = CDate(0, 0, 1036);
  CCountry* them = Land(CountryIdOfTag("NORM"), 105);
  CCharacter* bride = Person(them, 18, true, 5);
  bride->religion = 3;
  MonthTurns();
  us->ArrangeMarriages();
  EXPECT_TRUE(Marriages().empty()) << "another faith";
  CCharacterReligionEvent turned(bride->GetId(), 0, bride->GetId());
  bride->HandleEvent(turned);
  us->ArrangeMarriages();
  EXPECT_EQ(Marriages(), (std::vector<Offer>{{them->GetCountryId(), us->GetRuler()->GetId(), bride->GetId()}}));
}

TEST_F(Family, AWomanIsWeighedUntilTheDayShePassesFortyTwoAndOnAnyDayBefore) {
  // Two realms of one faith ask on the days given; she turns 43 on the day after the first. The first
  // realm has proposed to her home already: it meets her but makes no offer.
  auto* us = Land<RecordingAI>(CountryIdOfTag("FRAN"), 101);
  auto* other = Land<RecordingAI>(CountryIdOfTag("BOUR"), 108);
  for (CCountry* realm : {static_cast<CCountry*>(us), static_cast<CCountry*>(other)})
    realm->GetRuler()->birthDate = CDate(0, 0, 1006);  // 60: she is never older
  CCountry* them = Land(CountryIdOfTag("NORM"), 105);
  CCharacter* bride = Person(them, 42, true, 30);
  const int32_t day = today.ToDayNumber();
  bride->birthDate.SetFromDayNumber(day - 43 * CDate::DaysPerYear + 1);
  MonthTurns();
  us->RememberProposal(them->GetCountryId());
  const struct {
    RecordingAI* asker;
    int32_t day;
    bool offered;
  } steps[] = {{us, day, false}, {other, day + 1, false}, {other, day + 2, false}, {other, day, true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.day - day);
    today.SetFromDayNumber(step.day);
    step.asker->ArrangeMarriages();
    EXPECT_EQ(Marriages().size(), step.offered ? 1u : 0u);
  }
}

TEST_F(Family, AFosterlingGoesToTheNearestCourtOfOurFaithThatIsNotAskedAlready) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("FRAN"), 101);
  // Our faith weighs 100 against a draw below 30, and the distance divides: ANJO (about 3.8 away), then
  // NORM (5.6), then BOUR (8.4); SAXO, nearer than all but of another faith, never.
  CCountry* anjo = Land(CountryIdOfTag("ANJO"), 111);
  CCountry* bour = Land(CountryIdOfTag("BOUR"), 108);
  CCountry* norm = Land(CountryIdOfTag("NORM"), 105);
  Land(CountryIdOfTag("SAXO"), 104, RELIGION_MUSLIM);
  CCharacter* child = Person(us, 8, false);
  Child(us->GetRuler(), child);
  std::vector<uint32_t> asked;
  for (int call = 0; call < 4; ++call) {
    us->OfferFosterling();
    // The offer waits for its answer in our list: the court asked is passed over next time.
    for (uint32_t id : Recipients(CSendFosterlingRequest::EventType)) {
      asked.push_back(id);
      us->AddPendingRequest(std::make_unique<CSendFosterlingRequest>(us->GetCountryId(), id, child->GetId()));
    }
  }
  EXPECT_EQ(asked, (std::vector<uint32_t>{anjo->GetCountryId(), norm->GetCountryId(), bour->GetCountryId()}));
}

TEST_F(Family, AFartherCourtTakesTheFosterlingOnlyWhenItScoresMoreThanEveryNearerOne) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("FRAN"), 101);
  CCharacter* child = Person(us, 8, false);
  Child(us->GetRuler(), child);
  // ANJO lies about 3.8 away, BOUR 8.4. With our religion BOUR scores at least 120 / 8.4, more than
  // ANJO can reach without it, (29 + 20 + 20) / 3.8; with our religion ANJO outscores BOUR whatever the
  // draws. Both may take the child either way: two draws each time.
  CCountry* anjo = Land(CountryIdOfTag("ANJO"), 111, RELIGION_ORTHODOX);
  CCountry* bour = Land(CountryIdOfTag("BOUR"), 108, RELIGION_CATHOLIC);
  auto expectOfferTo = [&](const CCountry* court) {
    for (uint32_t seed : {7u, 1066u}) {
      SCOPED_TRACE(seed);
      GameRandom().Seed(seed);
      us->OfferFosterling();
      EXPECT_EQ(Recipients(CSendFosterlingRequest::EventType), std::vector<uint32_t>{court->GetCountryId()});
      EXPECT_EQ(GameRandom().State(), CRandom::StateAfter(seed, 2));
    }
  };
  expectOfferTo(bour);
  CCharacterReligionEvent turned(anjo->GetRuler()->GetId(), RELIGION_CATHOLIC, anjo->GetRuler()->GetId());
  anjo->GetRuler()->HandleEvent(turned);
  expectOfferTo(anjo);
}

TEST_F(Family, TheNearestCourtTakesTheFosterlingWhereverItsSquareOfTheMapLies) {
  // Courts near ours are looked for square by square of the map, the squares as wide as the reach of
  // the first walk (600 in siege points). Our capital lies by a corner of its square. A court of our
  // faith next to it (1 away at most) outscores any other court of our faith from 2.25 away or
  // farther, whatever the draws and cultures: 100 / 1 > (29 + 20 + 100) / 2.25. The other court, in
  // our own square 2.3 away, scores more than any court beyond the reach could:
  // 100 / 2.3 > (29 + 20 + 100 + 50 + 20) / 6. So the court next to us wins, in whichever square.
  constexpr uint32_t Ours = 101, Next = 105, Other = 108;
  std::vector<std::pair<CProvince*, CPoint>> was;
  for (uint32_t id : {Ours, Next, Other})
    was.push_back({GetProvince(int32_t(id)), GetProvince(int32_t(id))->GetSiegePosition()});
  auto* us = Land<RecordingAI>(CountryIdOfTag("FRAN"), Ours);
  Child(us->GetRuler(), Person(us, 8, false));
  CCountry* next = Land(CountryIdOfTag("ANJO"), Next);
  Land(CountryIdOfTag("BOUR"), Other);
  // The squares run from 600 to 1199 and from 1200 on, both ways.
  const struct {
    const char* where;
    CPoint ours, next, other;
  } cases[] = {{"in our own square", {1190, 1190}, {1195, 1130}, {960, 1190}},
               {"in the next strip", {1190, 1190}, {1230, 1130}, {960, 1190}},
               {"in the next square down", {1190, 1190}, {1130, 1230}, {960, 1190}},
               {"in the square across the corner", {1190, 1190}, {1230, 1230}, {960, 1190}},
               {"in the square up and back across the corner", {1210, 1210}, {1170, 1170}, {1440, 1210}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    GetProvince(Ours)->SetSiegePosition(c.ours);
    GetProvince(Next)->SetSiegePosition(c.next);
    GetProvince(Other)->SetSiegePosition(c.other);
    CapitalChanged();
    for (uint32_t seed : {7u, 1066u}) {
      GameRandom().Seed(seed);
      us->OfferFosterling();
      EXPECT_EQ(Recipients(CSendFosterlingRequest::EventType), std::vector<uint32_t>{next->GetCountryId()});
    }
  }
  for (const auto& [province, at] : was) province->SetSiegePosition(at);
  CapitalChanged();
}

TEST_F(Family, TheFosterlingWalkAsksTheRealmsAsTheyAreAtEachCall) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("FRAN"), 101);
  CCharacter* child = Person(us, 8, false);
  Child(us->GetRuler(), child);
  CCountry* anjo = Land(CountryIdOfTag("ANJO"), 111);
  CCountry* bour = Land(CountryIdOfTag("BOUR"), 108);
  auto expectOfferTo = [&](const CCountry* court, std::initializer_list<uint32_t> seeds, uint32_t draws) {
    for (uint32_t seed : seeds) {
      SCOPED_TRACE(seed);
      GameRandom().Seed(seed);
      us->OfferFosterling();
      EXPECT_EQ(Recipients(CSendFosterlingRequest::EventType), std::vector<uint32_t>{court->GetCountryId()});
      EXPECT_EQ(GameRandom().State(), CRandom::StateAfter(seed, draws));
    }
  };
  expectOfferTo(anjo, {7u}, 2);
  // ANJO's court moves far off: BOUR is the nearer now, whatever the draws.
  anjo->capital = 762;
  CapitalChanged();
  expectOfferTo(bour, {7u, 1066u}, 2);
  // ANJO's new ruler is our weakest enemy: only BOUR may take the child now.
  us->SetWeakestEnemy(Character(anjo->GetCountryId(), RELIGION_CATHOLIC, 1, anjo));
  expectOfferTo(bour, {7u}, 1);
}

TEST_F(Family, TheFosterlingWalkDrawsOnceForEachCourtThatMayTakeTheChildAndForNoOther) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("FRAN"), 101);
  CCharacter* child = Person(us, 8, false);
  Child(us->GetRuler(), child);
  enum Bar { Open, AtWarWithUs, OurOtherSon, MongolRuler, WeakestEnemy };
  const struct {
    const char* tag;
    uint32_t capital, religion;
    Bar bar;
  } courts[] = {{"ANJO", 111, RELIGION_CATHOLIC, Open},        {"BOUR", 108, RELIGION_ORTHODOX, Open},
                {"SAXO", 104, RELIGION_MUSLIM, Open},          {"NORM", 105, RELIGION_CATHOLIC, AtWarWithUs},
                {"FLAN", 121, RELIGION_CATHOLIC, OurOtherSon}, {"DFRA", 114, RELIGION_CATHOLIC, MongolRuler},
                {"BYZA", 107, RELIGION_CATHOLIC, WeakestEnemy}};
  int open = 0;  // the orthodox court counts as one of our faith; the muslim one does not
  for (const auto& c : courts) {
    CCountry* court = Land(CountryIdOfTag(c.tag), c.capital, c.religion);
    open += c.bar == Open && c.religion != RELIGION_MUSLIM;
    if (c.bar == AtWarWithUs) AtWar(us, court);
    if (c.bar == OurOtherSon) Child(us->GetRuler(), Person(court, 10, false));
    if (c.bar == MongolRuler) court->GetRuler()->culture = 36;
    if (c.bar == WeakestEnemy) us->SetWeakestEnemy(court->GetRuler());
  }
  GameRandom().Seed(7);
  CRandom alone;
  alone.Seed(7);
  for (int i = 0; i < open; ++i) alone.Next();
  us->OfferFosterling();
  EXPECT_EQ(GameRandom().State(), alone.State()) << "one draw for each open court of our faith";
  EXPECT_EQ(Recipients(CSendFosterlingRequest::EventType).size(), 1u);
}

TEST_F(Family, AtHighDifficultyEachRunOrdersOneAttemptAtMostAmongThePlottersOfEveryPlayerButTheComputer) {
  SettingsSlot() = std::make_unique<CSettings>();
  GetSettings()->record.difficulty = 3;
  auto* us = Land<RecordingAI>(CountryIdOfTag("DFRA"), 101);
  // Each plotter of ill repute: a person's, a remote person's, the rebels', and the computer's (never).
  const struct {
    const char* tag;
    uint32_t capital, player;
    bool target;
  } plotters[] = {{"NORM", 105, Player::LocalHuman, true},
                  {"BOUR", 108, Player::RemoteHuman, true},
                  {"ANJO", 111, Player::Rebels, true},
                  {"FLAN", 121, Player::Computer, false}};
  std::vector<CObjectId> targets, spared;
  for (const auto& p : plotters)
    (p.target ? targets : spared).push_back(Plotter(us, p.tag, p.capital, p.player)->GetRuler()->GetId());
  std::vector<CObjectId> struck;
  for (int run = 0; run < 100; ++run) {
    us->ConsiderAssassinations();
    const std::vector<Bytes> orders = Sent(_CQZEVT_ASSASSINATE_);
    ASSERT_LE(orders.size(), 1u) << "run " << run;
    for (const Bytes& order : orders) struck.push_back(HandleAt(order, 28));
  }
  for (const CObjectId& id : targets) EXPECT_NE(std::find(struck.begin(), struck.end(), id), struck.end());
  for (const CObjectId& id : spared) EXPECT_EQ(std::find(struck.begin(), struck.end(), id), struck.end());
}

TEST_F(Family, TheMarriageWalkDrawsOnceForEachWomanWhoMayMarryAndAsksEachHomeAnewAtEachCall) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("FRAN"), 101);
  CCharacter* ruler = us->GetRuler();
  ruler->birthDate = CDate(0, 0, 1036);
  CCharacter* father = Person(us, 70, false);
  Child(father, ruler);
  // Each home's women: how many may marry him, and how many may not (a fosterling, his half-sister).
  enum Bar { Open, Proposed, Rival };
  const struct {
    const char* tag;
    uint32_t capital;
    Bar bar;
    int open, barred;
    int32_t attributes;
  } homes[] = {{"ANJO", 111, Open, 2, 1, 8},
               {"BOUR", 108, Open, 1, 1, 5},
               {"NORM", 105, Proposed, 2, 0, 9},
               {"FLAN", 121, Rival, 1, 0, 9}};
  CCountry* fine = nullptr;
  for (const auto& h : homes) {
    CCountry* home = Land(CountryIdOfTag(h.tag), h.capital);
    if (!fine) fine = home;
    for (int i = 0; i < h.open; ++i) Person(home, 18, true, h.attributes);
    for (int i = 0; i < h.barred; ++i) {
      CCharacter* woman = Person(home, 18, true, h.attributes);
      if (i == 0 && h.open == 2)
        woman->GainTrait(TRAIT_FOSTERLING);
      else
        Child(father, woman);
    }
    if (h.bar == Proposed) us->RememberProposal(home->GetCountryId());
    if (h.bar == Rival) ruler->MakeRival(*home->GetRuler());
  }
  MonthTurns();
  // The first call weighs the three open women of the two open homes and asks the finer home; the
  // second, the same day, only the other home's woman.
  for (int draws : {3, 1}) {
    SCOPED_TRACE(draws);
    GameRandom().Seed(11);
    CRandom alone;
    alone.Seed(11);
    for (int i = 0; i < draws; ++i) alone.Next();
    us->ArrangeMarriages();
    EXPECT_EQ(GameRandom().State(), alone.State()) << "one draw for each woman who may marry him";
    const std::vector<Offer> offers = Marriages();
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].recipient, draws == 3 ? fine->GetCountryId() : uint32_t(CountryIdOfTag("BOUR")));
  }
}

TEST_F(Family, WomenWhoLeaveTheMonthsListTogetherAreAllPassedOverAndTheRestWeighedInOrder) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("FRAN"), 101);
  us->GetRuler()->birthDate = CDate(0, 0, 1036);
  // One woman to a home, the finer the later; the third and the sixth of another faith.
  std::vector<CCharacter*> women;
  for (uint32_t i = 0; i < 8; ++i) {
    CCharacter* woman = Person(Land(1100 + i, 105), 18, true, 5 + 3 * int32_t(i));
    if (i == 2 || i == 5) woman->religion = 3;
    women.push_back(woman);
  }
  MonthTurns();
  // Each step: the women taken off the list first, the draws made and the woman asked for (the
  // one asked leaves the list too).
  const struct {
    std::vector<size_t> forgotten;
    int draws, chosen;
  } steps[] = {{{}, 6, 7},         // 0, 1, 3, 4, 6, 7
               {{0, 4, 5}, 3, 6},  // the first, one between and one of the other faith gone: 1, 3, 6
               {{3, 1}, 0, -1}};   // the last two gone, named out of order: none left
  for (const auto& step : steps) {
    SCOPED_TRACE(step.draws);
    for (size_t i : step.forgotten) Globals().ForgetMarriageable(women[i]);
    ExpectDrawsAndAsked(*us, step.draws, step.chosen < 0 ? nullptr : women[size_t(step.chosen)]);
  }
}

TEST_F(Family, AWomanAskedForIsWeighedByNoLaterWalkTillTheMonthsTurnBringsHerBack) {
  // Two realms of one faith; one woman to a home, the finer the later, and a groom for the first. A
  // walk on a day before the last one asked weighs her faith's women anew from the month's list.
  auto* us = Land<RecordingAI>(CountryIdOfTag("FRAN"), 101);
  auto* other = Land<RecordingAI>(CountryIdOfTag("BOUR"), 108);
  for (CCountry* realm : {static_cast<CCountry*>(us), static_cast<CCountry*>(other)})
    realm->GetRuler()->birthDate = CDate(0, 0, 1036);
  std::vector<CCharacter*> women;
  for (uint32_t i = 0; i < 3; ++i) women.push_back(Person(Land(1100 + i, 105), 18, true, 5 + 3 * int32_t(i)));
  CCharacter* groom = Person(Land(1110, 105), 30, false);
  MonthTurns();
  const int32_t day = today.ToDayNumber();
  const struct {
    RecordingAI* asker;
    int32_t day;
    bool firstWeds;  // and the month turns
    int draws, chosen;
  } steps[] = {{us, day, false, 3, 2},         // all three: the finest asked for
               {other, day, true, 2, 2},       // the month's list without the bride, but with her back
               {other, day - 1, false, 1, 1},  // the day before: without her again
               {us, day + 1, false, 0, -1}};   // her home asked already: none
  for (const auto& step : steps) {
    SCOPED_TRACE(step.draws);
    today.SetFromDayNumber(step.day);
    if (step.firstWeds) {
      auto* wedding = new CRelation(RelationKind::Marriage, groom->GetId(), women[0]->GetId());
      GetRelationList()->AddTail(wedding);
      groom->AddRelationRecord(wedding);
      women[0]->AddRelationRecord(wedding);
      MonthTurns();
    }
    ExpectDrawsAndAsked(*step.asker, step.draws, step.chosen < 0 ? nullptr : women[size_t(step.chosen)]);
  }
}

TEST_F(Family, AWomanWhoLeavesTheMonthsListIsNoLongerWeighedAndTheMonthsTurnBringsBackTheRest) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("FRAN"), 101);
  us->GetRuler()->birthDate = CDate(0, 0, 1036);
  // One woman to a home, the finer the later; one of another faith among them, never weighed.
  std::vector<CCharacter*> women;
  for (uint32_t i = 0; i < 6; ++i) {
    CCharacter* woman = Person(Land(1100 + i, 105), 18, true, 5 + 3 * int32_t(i));
    if (i == 3) woman->religion = 3;
    women.push_back(woman);
  }
  MonthTurns();
  // Each step: the woman taken off the list first (-1: none), whether the month turns, the draws made
  // and the woman asked for. A home asked is not asked again.
  const struct {
    int forgotten;
    bool monthTurns;
    int draws, chosen;
  } steps[] = {{-1, false, 5, 5},   // all of our faith: 0, 1, 2, 4, 5
               {0, false, 3, 4},    // the first gone: 1, 2, 4
               {2, false, 1, 1},    // the middle one of those left gone: 1
               {-1, false, 0, -1},  // none left
               {-1, true, 2, 2}};   // all back, but the homes asked: 0, 2
  for (const auto& step : steps) {
    SCOPED_TRACE(step.draws);
    if (step.forgotten >= 0) Globals().ForgetMarriageable(women[size_t(step.forgotten)]);
    if (step.monthTurns) MonthTurns();
    ExpectDrawsAndAsked(*us, step.draws, step.chosen < 0 ? nullptr : women[size_t(step.chosen)]);
  }
}

}  // namespace family_test
}  // namespace
