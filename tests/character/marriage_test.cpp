// Marriage: who may marry whom, what the wedding pays and triggers, where the couple lives; and what
// breaking a truce costs.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "character/marriage_suitor.h"
#include "app/game_hooks.h"
#include "character/character_hooks.h"
#include "character/people_world.h"
#include "character/trait_ids.h"
#include "military/military_hooks.h"
#include "military/war.h"
#include "military/war_list.h"

namespace {
namespace marriage_test {

namespace {

constexpr uint32_t FRAN = 1278, GERM = 1280, FLAN = 1080, NORM = 1149;

class Marriage : public PeopleWorld {
protected:
  Marriage() {
    // Triggered events are recorded here instead of being run, so a test can compare which ones
    // came, for whom and in what order.
    CharacterHooks().triggerCharacterEvent = [this](uint32_t id, CCharacter& c) { triggered.push_back({id, &c}); };
  }
  ~Marriage() override {
    // The hook above holds this fixture's address, so it must be replaced before the fixture is
    // gone.
    CharacterHooks() = CCharacterHooks();
    GetWarList().DestroyAll();
    MilitaryHooks() = CMilitaryHooks();
    GameHooks() = CGameHooks();
  }

  // New ids start at 101, clear of the low numbers the tests give their rulers.
  CCharacter* Woman(uint32_t countryId = 0) { return Person(++next, countryId, true); }
  CCharacter* Man(uint32_t countryId = 0) { return Person(++next, countryId); }
  static void Born(CCharacter* c, int year) { c->birthDate = CDate(0, 0, year); }
  // Writes the child's handles and nothing else; a test that needs the parent's list of children
  // fills it itself. A null parent leaves that handle as it was.
  static void Parents(CCharacter* c, const CCharacter* father, const CCharacter* mother) {
    if (father) c->father = father->GetId();
    if (mother) c->mother = mother->GetId();
  }
  // A marriage relation of the two, as a loaded game holds it.
  static CRelation* Wed(CCharacter* a, CCharacter* b) {
    // One record is shared by the relation list and both spouses, so ending it ends the marriage
    // for the two at once. No bar is tested and no wedding effect follows.
    auto* r = new CRelation(RelationKind::Marriage, a->GetId(), b->GetId());
    GetRelationList()->AddTail(r);
    a->AddRelationRecord(r);
    b->AddRelationRecord(r);
    return r;
  }
  static float Prestige(const CCharacter* c) { return c->GetScore().GetPrestige(); }
  static void SetPrestige(CCharacter* c, float p) { c->score = CScoreTriple(0.0f, p, 0.0f); }

  uint32_t next = 100;
  std::vector<std::pair<uint32_t, CCharacter*>> triggered;
};

TEST_F(Marriage, CanMarryTestsEachBarInTurn) {
  // The couple is built by a function, so people and governments come into being in their own
  // round and not while the table is filled.
  struct Case {
    const char* what;
    std::function<std::pair<CCharacter*, CCharacter*>()> make;
    bool may;
  };
  const Case cases[] = {
      {"a man and a woman of 40",
       [&] {
         return std::pair{Man(), Woman()};
       },
       true},
      {"a widow whose marriage has ended",
       [&] {
         CCharacter *widow = Woman(), *late = Man();
         // Ending the relation is what frees her; the next case keeps the death but not the ending
         // and is refused.
         Wed(late, widow)->End();
         late->deathDate = CDate(0, 0, 1099);
         return std::pair{Man(), widow};
       },
       true},
      {"a wife whose dead husband's marriage is still active",
       [&] {
         CCharacter *wife = Woman(), *late = Man();
         Wed(late, wife);
         late->deathDate = CDate(0, 0, 1099);
         return std::pair{Man(), wife};
       },
       false},
      {"a married man",
       [&] {
         CCharacter* husband = Man();
         Wed(husband, Woman());
         return std::pair{husband, Woman()};
       },
       false},
      {"a fosterling bride",
       [&] {
         CCharacter* bride = Woman();
         bride->GainTrait(TRAIT_FOSTERLING);
         return std::pair{Man(), bride};
       },
       false},
      {"two men",
       [&] {
         return std::pair{Man(), Man()};
       },
       false},
      {"a bride of 15",
       [&] {
         CCharacter* bride = Woman();
         // Born in 1085 she is 15 on the test's day in 1100; a year earlier makes her 16, the
         // youngest age allowed.
         Born(bride, 1085);
         return std::pair{Man(), bride};
       },
       false},
      {"a bride of 16",
       [&] {
         CCharacter* bride = Woman();
         Born(bride, 1084);
         return std::pair{Man(), bride};
       },
       true},
      {"a father and his daughter",
       [&] {
         CCharacter *father = Man(), *daughter = Woman();
         Parents(daughter, father, nullptr);
         return std::pair{father, daughter};
       },
       false},
      {"a son and his mother",
       [&] {
         CCharacter *mother = Woman(), *son = Man();
         Parents(son, nullptr, mother);
         return std::pair{son, mother};
       },
       false},
      {"half-siblings by the father",
       [&] {
         CCharacter *father = Man(), *a = Man(), *b = Woman();
         // Each child gets a fresh mother, so the father is the one parent they share.
         Parents(a, father, Woman());
         Parents(b, father, Woman());
         return std::pair{a, b};
       },
       false},
      {"half-siblings by the mother",
       [&] {
         CCharacter *mother = Woman(), *a = Man(), *b = Woman();
         Parents(a, Man(), mother);
         Parents(b, Man(), mother);
         return std::pair{a, b};
       },
       false},
      {"a father's handle that names no one, the same for both",
       [&] {
         CCharacter *a = Man(), *b = Woman();
         // Equal handles bar a marriage only if they name an existing person. Otherwise any two
         // people whose parent is not on record could count as siblings.
         a->father = b->father = CObjectId(ObjectKind::Character, 99999);
         return std::pair{a, b};
       },
       true},
      {"cousins",
       [&] {
         // The shared grandfather is two steps away, on the father's side for one and the mother's
         // for the other; just parents are compared, so cousins may marry.
         CCharacter *grandfather = Man(), *uncle = Man(), *aunt = Woman(), *a = Man(), *b = Woman();
         Parents(uncle, grandfather, nullptr);
         Parents(aunt, grandfather, nullptr);
         Parents(a, uncle, nullptr);
         Parents(b, nullptr, aunt);
         return std::pair{a, b};
       },
       true},
      {"two rulers",
       [&] {
         // Ruler makes a man, so the sex is changed by hand; otherwise the case would fail for
         // being two men and not for being two rulers.
         CCharacter* queen = Ruler(++next, GERM);
         queen->female = 1;
         return std::pair{Ruler(++next, FRAN), queen};
       },
       false},
      {"a ruler and a courtier",
       [&] {
         return std::pair{Ruler(++next, FRAN), Woman(GERM)};
       },
       true},
      {"the ruler of an ecclesiastical realm",
       [&] {
         // Records are not renewed between rounds, so the changed governments go to countries that
         // no other case in this table uses.
         Country(FLAN)->SetFormOfGovernment(2);
         return std::pair{Ruler(++next, FLAN), Woman()};
       },
       false},
      {"the bride rules a knight order",
       [&] {
         Country(NORM)->SetFormOfGovernment(3);
         CCharacter* master = Ruler(++next, NORM);
         master->female = 1;
         return std::pair{Man(), master};
       },
       false},
  };
  // Each pair is asked from both sides, since the answer may not depend on who proposes.
  for (const Case& c : cases) {
    const auto [a, b] = c.make();
    EXPECT_EQ(a->CanMarry(*b), c.may) << c.what;
    EXPECT_EQ(b->CanMarry(*a), c.may) << c.what << ", asked the other way";
    // The computer's walk over many brides for one suitor gives the same answers.
    const int32_t today = EventHooks().Today().ToDayNumber();
    // The suitor is handed the other person's age and ruler by its caller; someone without a
    // country has a null ruler.
    auto rulerOf = [](const CCharacter* c) { return c->GetCountry() ? c->GetCountry()->GetRuler() : nullptr; };
    EXPECT_EQ(CMarriageSuitor(*a, today).MayMarry(*b, b->GetAgeOn(today), rulerOf(b)), c.may) << c.what << ", suitor";
    EXPECT_EQ(CMarriageSuitor(*b, today).MayMarry(*a, a->GetAgeOn(today), rulerOf(a)), c.may)
        << c.what << ", suitor the other way";
  }
}

// Two realms with a ruler each, a groom at one court and a bride at the other. A wedding needs
// both rulers, as the test with the drifter shows.
class Wedding : public Marriage {
protected:
  Wedding() {
    king = Ruler(1, FRAN);
    kaiser = Ruler(2, GERM);
    groom = Man(FRAN);
    bride = Woman(GERM);
  }
  CCharacter *king, *kaiser, *groom, *bride;
};

TEST_F(Wedding, TheLandlessBrideJoinsTheGroomElseTheFirstCharacterMoves) {
  struct Case {
    const char* what;
    bool brideFirst;
    bool brideHoldsCounty;
    uint32_t courtAfter;
  };
  // With a landless bride the couple lives at FRAN whoever asks. If she holds a county, the one on
  // whom Marry is called moves: the groom goes to GERM when he asks, she goes to FRAN when she
  // does.
  const Case cases[] = {
      {"groom first, landless bride", false, false, FRAN},
      {"groom first, bride holding a county", false, true, GERM},
      {"bride first, landless", true, false, FRAN},
      {"bride first, holding a county", true, true, FRAN},
  };
  for (const Case& c : cases) {
    // Each round starts with fresh records, so the single relation counted below is this round's
    // wedding; the four people are made anew for the same reason.
    RenewRecords();
    king = Ruler(1, FRAN);
    kaiser = Ruler(2, GERM);
    groom = Man(FRAN);
    bride = Woman(GERM);
    if (c.brideHoldsCounty) CTitle::Get(107)->SetHolder(bride);
    c.brideFirst ? bride->Marry(*groom) : groom->Marry(*bride);
    EXPECT_EQ(groom->GetCountryIndex(), c.courtAfter) << c.what;
    EXPECT_EQ(bride->GetCountryIndex(), c.courtAfter) << c.what;
    EXPECT_EQ(groom->GetSpouseId(), bride->GetId()) << c.what;
    EXPECT_EQ(bride->GetSpouseId(), groom->GetId()) << c.what;
    ASSERT_EQ(RelationCount(), 1u) << c.what;
    EXPECT_EQ(GetRelationList()->GetHeadNode()->element->GetStartDate(), today);
    EXPECT_FALSE(groom->CanMarry(*Woman())) << "now married";
  }
}

TEST_F(Wedding, EachScoreIsTakenAfterTheGainsBeforeIt) {
  SetPrestige(king, 100);
  SetPrestige(kaiser, 50);
  // In numbers: groom 50 / 5 = 10; bride 50 / 5 + 10 / 5 = 12; king 100 + 5 + 1.2 = 106.2; kaiser
  // 50 + 10.62 + 1 = 61.62. Paying the bride before the groom would leave her at 10, so the order
  // is part of the result.
  groom->Marry(*bride);
  // The groom gains a fifth of the kaiser's; the bride a fifth of his and of the groom's new 10; the king
  // a tenth of the kaiser's and the bride's; the kaiser a tenth of the king's new 106.2 and the groom's.
  EXPECT_FLOAT_EQ(Prestige(groom), 10.0f);
  EXPECT_FLOAT_EQ(Prestige(bride), 12.0f);
  EXPECT_FLOAT_EQ(Prestige(king), 106.2f);
  EXPECT_NEAR(Prestige(kaiser), 50.0f + 11.62f, 1e-4);
}

TEST_F(Wedding, TheCountriesDrawCloserOnlyWhenASpouseRulesHisOwnCountry) {
  struct Case {
    const char* what;
    bool kingWeds;
    bool sameCountry;
    float relation;
  };
  // A ruler marrying abroad adds 25 to the relation in both directions, 10 + 25 = 35. Marrying
  // within his own country leaves it at 10, as does a wedding of two courtiers.
  const Case cases[] = {
      {"two courtiers", false, false, 10.0f},
      {"the king weds a courtier of the kaiser", true, false, 35.0f},
      {"the king weds his own courtier", true, true, 10.0f},
  };
  for (const Case& c : cases) {
    RenewRecords();
    king = Ruler(1, FRAN);
    kaiser = Ruler(2, GERM);
    CCharacter* a = c.kingWeds ? king : Man(FRAN);
    CCharacter* b = Woman(c.sameCountry ? FRAN : GERM);
    // Each country keeps its own value towards the other, so both are set and both are checked.
    Country(FRAN)->SetRelation(GERM, 10.0f);
    Country(GERM)->SetRelation(FRAN, 10.0f);
    a->Marry(*b);
    EXPECT_FLOAT_EQ(Country(FRAN)->GetRelation(GERM), c.relation) << c.what;
    EXPECT_FLOAT_EQ(Country(GERM)->GetRelation(FRAN), c.relation) << c.what;
  }
}

TEST_F(Wedding, RulersMarryingAndEldestDaughtersTriggerTheirEventsOnTheDecidingSideOnly) {
  using Triggered = std::vector<std::pair<uint32_t, CCharacter*>>;
  // The kaiser's daughters: the bride (1080), an elder one (1078) who may have died, none of his wives.
  struct Case {
    const char* what;
    bool kingWeds;
    bool elderSister;
    bool elderSisterDead;
    bool kaiserWidowed;
    bool client;
    int expected;  // 0 none, 1 king 1093, 2 kaiser 1094, 3 both
  };
  const Case cases[] = {
      {"two courtiers, the bride a younger daughter", false, true, false, false, false, 0},
      {"the eldest daughter weds a courtier", false, false, false, false, false, 2},
      {"the elder sister has died", false, true, true, false, false, 2},
      {"the kaiser has been married", false, false, false, true, false, 0},
      {"the king weds the eldest daughter", true, false, false, false, false, 3},
      {"the same on a client", true, false, false, false, true, 0},
  };
  for (const Case& c : cases) {
    RenewRecords();
    triggered.clear();
    king = Ruler(1, FRAN);
    kaiser = Ruler(2, GERM);
    CCharacter* daughter = Woman(GERM);
    Born(daughter, 1080);
    Parents(daughter, kaiser, nullptr);
    // The father's list has to hold the daughters as well as their own handles naming him, so that
    // an elder sister can be found from his side.
    kaiser->children.AddTail(daughter->GetId());
    if (c.elderSister) {
      CCharacter* elder = Woman(GERM);
      Born(elder, 1078);
      if (c.elderSisterDead) elder->deathDate = CDate(0, 0, 1090);
      kaiser->children.AddTail(elder->GetId());
    }
    // Even an ended marriage is enough to keep the kaiser's event from being triggered.
    if (c.kaiserWidowed) Wed(kaiser, Woman())->End();
    EventHooks().sessionExists = [] { return true; };
    // A session is active only in the client case, and this machine is not its host; there the
    // decision lies elsewhere and nothing may be triggered. In the other cases the game decides
    // for itself.
    EventHooks().sessionActive = [&c] { return c.client; };
    EventHooks().sessionIsHost = [] { return false; };
    CCharacter* a = c.kingWeds ? king : Man(FRAN);
    a->Marry(*daughter);
    Triggered expected;
    // The expected value is read as two bits, and the king's event is pushed first because the
    // vectors are compared in order.
    if (c.expected & 1) expected.push_back({1093, king});
    if (c.expected & 2) expected.push_back({1094, kaiser});
    EXPECT_EQ(triggered, expected) << c.what;
  }
}

TEST_F(Wedding, NothingHappensWhenEitherCountryHasNoRuler) {
  CCharacter* drifter = Man(NORM);
  // NORM has no ruler here although the bride's country has one; a single missing ruler stops the
  // wedding before any relation, move or event.
  drifter->Marry(*bride);
  EXPECT_EQ(RelationCount(), 0u);
  EXPECT_EQ(bride->GetCountryIndex(), GERM);
  EXPECT_TRUE(triggered.empty());
}

TEST_F(Wedding, BreakingATruceCostsTenWithAVassalAtWarWithHimElseAHundred) {
  CCharacter* duke = Ruler(3, NORM);
  // The duke is entered as the king's vassal, which alone costs nothing: the truce is still priced
  // at 100 until the duke is at war.
  king->vassals.AddTail(duke->GetId());
  FillWarSlots();
  EXPECT_EQ(king->GetTruceBreakCost(*kaiser).GetPrestige(), 0.0f) << "no truce";
  king->AddTruce(*kaiser);
  EXPECT_EQ(king->GetTruceBreakCost(*kaiser).GetPrestige(), 100.0f);
  EXPECT_FALSE(king->HasVassalAtWarWith(*kaiser));
  auto war = std::make_unique<CWar>(duke->GetId(), kaiser->GetId());
  war->RegisterNew();
  GetWarList().Add(std::move(war));
  // The war is built by hand, so the duchy's flag against GERM is set by hand too, in addition to
  // the entry in the war list.
  Country(NORM)->atWarWith[GERM] = 1;
  ASSERT_TRUE(king->HasVassalAtWarWith(*kaiser));
  // The truce is unchanged, but the vassal's war brings the price down from 100 to 10, paid in
  // prestige alone.
  const CScoreTriple cost = king->GetTruceBreakCost(*kaiser);
  EXPECT_EQ(cost.GetPrestige(), 10.0f);
  EXPECT_EQ(cost.GetGold(), 0.0f);
  EXPECT_EQ(cost.GetPiety(), 0.0f);
}

}  // namespace

}  // namespace marriage_test
}  // namespace
