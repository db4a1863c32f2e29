/*
 * Pins down which character ResolveEffectTarget gives for a target keyword in a given context. The
 * fixture builds small families, courts, realms and borders; Resolve then turns the answer into a
 * character, and Draws collects the answers of a random keyword over many seeds. Titles,
 * countries, hooks and the random generator are global, so a test sets them up before it resolves.
 * Court and vassal lists are derived data and are rebuilt after the persons, traits or titles
 * behind them change. The last part runs one neighbour scenario over a table in which a row alters
 * a single condition.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "character/character.h"
#include "character/relation.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "core/keyword_ids.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "map/province.h"
#include "map/territory_block.h"
#include "platform/random.h"
#include "scriptevents/effect.h"
#include "scriptevents/evaluation_context.h"
#include "scriptevents/script_world.h"

namespace {
namespace effect_target_test {

namespace {

// A character whose opinions of others the test sets; 0.5 of anyone else.
class CJudge : public CCharacter {
public:
  // Uses find because the method is const and a lookup must not add an entry. With opinions[4] =
  // 0.95, character 4 gets 0.95 and an unlisted character 3 gets 0.5.
  float GetOpinionOf(const CCharacter& other) const override {
    const auto it = opinions.find(other.GetId().id);
    return it == opinions.end() ? 0.5f : it->second;
  }
  std::map<uint32_t, float> opinions;
};

// Builds the people and lands the target keywords look at. JudgeRuler, Child and Capital each set
// several linked records, because the keywords reach a person by different ways: ids, child lists,
// titles or the map.
class TargetWorld : public ScriptWorld {
protected:
  // The provinces point to blocks that blocks_ owns. This body runs before the members are
  // destroyed, so the pointers are cleared while the blocks still exist. The range has to cover
  // each province passed to Capital.
  ~TargetWorld() override {
    for (int id = 0; id <= 6; ++id)
      if (CProvince* p = GetProvince(id)) p->SetTerritoryBlock(nullptr);
  }

  // The judging character, in the list of all characters, at the court of the country (none: 0).
  CJudge* Judge(uint32_t id, uint32_t countryId = 0) {
    auto* c = new CJudge;
    // Resolve gets an object id back and looks the character up by it, so a judge has to be
    // registered to be found.
    c->Register(CObjectId(ObjectKind::Character, id));
    c->birthDate = CDate(0, 0, 1060);
    AllCharacters()->Add(c);
    if (countryId) c->SetCountry(Country(countryId));
    return c;
  }
  // The judge as the ruler of the country, holding its title.
  CJudge* JudgeRuler(uint32_t id, uint32_t countryId) {
    CJudge* c = Judge(id, countryId);
    // The ruler record and the title are separate facts. HeirsAndSons later takes away the title
    // alone and the heir is gone.
    Country(countryId)->SetRulerRecord(c);
    CTitle::Get(countryId)->SetHolder(c);
    return c;
  }
  CCharacter* Child(uint32_t id, CCharacter* father, int year, bool daughter = false) {
    CCharacter* c = Person(id, 0, daughter);
    c->birthDate = CDate(0, 0, year);
    // The link is made on both sides: the child stores the father's id, and the father's list of
    // children gains the child.
    c->father = father->GetId();
    father->AddChild(*c);
    return c;
  }
  // The country's capital is the province, alone in a land block of its own.
  CTerritoryBlock* Capital(uint32_t countryId, int32_t province) {
    blocks_.push_back(std::make_unique<CTerritoryBlock>(CTerritoryBlock::Land));
    // Stays valid when the vector grows, since that moves the owning pointers and not the blocks.
    CTerritoryBlock* block = blocks_.back().get();
    CProvince* p = GetProvince(province);
    block->AddProvince(p);
    p->SetTerritoryBlock(block);
    p->SetControllerRecord(Country(countryId));
    // The capital is kept as a province number, and 0 means that the country has none.
    Country(countryId)->capital = uint32_t(province);
    return block;
  }
  // Call this after the courtiers and their traits and birth dates are set; the character list is
  // rebuilt before the court.
  static void RebuildCourtOf(CCountry* country) {
    country->RebuildCharacterList();
    country->RebuildCourt();
  }
  // A null id comes back as nullptr, which the tests read as nobody.
  static CCharacter* Resolve(const CEvaluationContext& context, uint32_t keyword) {
    return CCharacter::FromObjectId(ResolveEffectTarget(context, keyword));
  }
  // The characters the keyword gives over many seeds.
  static std::set<CCharacter*> Draws(const CEvaluationContext& context, uint32_t keyword) {
    std::set<CCharacter*> seen;
    for (uint32_t seed = 1; seed <= 64; ++seed) {
      GameRandom().Seed(seed);
      seen.insert(Resolve(context, keyword));
    }
    return seen;
  }

  std::vector<std::unique_ptr<CTerritoryBlock>> blocks_;
};

using TargetTest = TargetWorld;

TEST_F(TargetTest, FamilyOfficesAndPapacy) {
  CCharacter* king = Ruler(2, 3);
  CCharacter* queen = Person(3, 3, true);
  CCharacter* c = Child(1, king, 1070);
  c->mother = queen->GetId();
  c->SetCountry(Country(3));
  CCharacter* wife = Person(4, 3, true);
  c->AddRelation(*wife, RelationKind::Marriage);
  CCharacter* steward = Person(5, 3);
  Country(3)->SetCourtPosition(Court::Steward, steward);
  CCharacter* pope = Person(6);
  CCharacter* controller = Person(7);
  // The pope and the papal controller come from hooks, not from c's own record, so neither needs a
  // country here.
  CountryHooks().pope = [pope] { return pope; };
  CountryHooks().papalController = [controller] { return controller; };
  CCharacter* owner = Ruler(8, 6);
  // The crusade names a province, 5, and its owner is found through the title, so the title must
  // have a holder.
  CTitle::Get(5)->SetHolder(owner);
  CountryHooks().crusadeTarget = [] { return 5; };
  CCharacter* saved = Person(9);

  CEvaluationContext parent(king);
  // Nested in the king's context, so previous_char is the king while this is c.
  const CEvaluationContext context(parent, c);
  // The target is saved on the root and still found from the inner context, so load_target looks
  // there.
  context.GetRoot()->SetSavedTarget(saved);
  struct Case {
    uint32_t keyword;
    CCharacter* expected;
  } cases[] = {
      {KW_THIS, c},
      {KW_PREVIOUS_CHAR, king},
      {KW_LOAD_TARGET, saved},
      {KW_SPOUSE, wife},
      {KW_FATHER, king},
      {KW_MOTHER, queen},
      {KW_RULER, king},
      {KW_LIEGE, nullptr},
      {KW_STEWARD, steward},
      {KW_MARSHAL, nullptr},
      {KW_PAPACY, pope},
      {KW_CONTROLLER, controller},
      {KW_CRUSADE_TARGET_OWNER, owner},
      {KW_PRIMARY_HEIR, nullptr},
      {KW_VALUE, nullptr},
  };
  // An office nobody holds, a missing liege or heir, and a keyword that names no target such as
  // value all give nobody.
  for (const Case& k : cases) EXPECT_EQ(Resolve(context, k.keyword), k.expected) << k.keyword;

  // A crusade whose target has no owner, or names no province, gives nobody.
  CountryHooks().crusadeTarget = [] { return 4; };
  EXPECT_EQ(Resolve(context, KW_CRUSADE_TARGET_OWNER), nullptr);
  CountryHooks().crusadeTarget = [] { return 0; };
  EXPECT_EQ(Resolve(context, KW_CRUSADE_TARGET_OWNER), nullptr);
}

TEST_F(TargetTest, HeirsAndSons) {
  CJudge* c = JudgeRuler(1, 3);
  CCharacter* first = Child(2, c, 1080);
  const CEvaluationContext context(c);
  EXPECT_EQ(Resolve(context, KW_PRIMARY_HEIR), first);
  // With a single heir there is no other one to choose, and the primary heir is not used in his
  // place.
  EXPECT_EQ(Resolve(context, KW_OTHER_HEIR), nullptr) << "one heir";

  CCharacter* second = Child(3, c, 1082);
  EXPECT_EQ(Draws(context, KW_OTHER_HEIR), (std::set<CCharacter*>{first, second})) << "the primary heir included";
  // Of two sons of equal opinion, the first both ways; then by opinion.
  EXPECT_EQ(Resolve(context, KW_WORST_SON), first);
  EXPECT_EQ(Resolve(context, KW_BEST_SON), first);
  // Son 2 now stands at 0.9 and son 3 at the default 0.5, so best stays with the first and worst
  // moves to the second.
  c->opinions[2] = 0.9f;
  EXPECT_EQ(Resolve(context, KW_WORST_SON), second);
  EXPECT_EQ(Resolve(context, KW_BEST_SON), first);

  // Without a title there are no heirs to speak of.
  CTitle::Get(3)->SetHolder(nullptr);
  // The ruler record still names c and both sons live, so the missing title alone decides this.
  EXPECT_EQ(Resolve(context, KW_PRIMARY_HEIR), nullptr);
}

TEST_F(TargetTest, RandomSonWithOnlyDaughtersDrawsNothing) {
  CJudge* c = Judge(1, 3);
  Child(2, c, 1080, true);
  Child(3, c, 1082, true);
  const CEvaluationContext context(c);
  // The generator must still be in this state at the end. A draw made for an empty list would
  // shift every random result after it, even though the answer is nobody either way.
  GameRandom().Seed(77);
  for (uint32_t keyword : {KW_RANDOM_SON, KW_WORST_SON, KW_BEST_SON}) EXPECT_EQ(Resolve(context, keyword), nullptr);
  EXPECT_EQ(GameRandom().State(), 77u);
}

TEST_F(TargetTest, CourtiersVassalsAndKnights) {
  CJudge* c = Judge(1, 3);
  Ruler(2, 3);
  CCharacter* knight = Person(3, 3);
  CCharacter* lady = Person(4, 3, true);
  CCharacter* boy = Person(5, 3);
  // Too young to be a knight but still a courtier: he is in the courtier draw below and missing
  // from the knights, as is the lady.
  boy->birthDate = CDate(0, 0, 1090);
  CCharacter* fosterling = Person(6, 3);
  fosterling->GainTrait(TRAIT_FOSTERLING);
  // c carries the trait too, so the fosterling draw shows that he is left out of his own choice
  // and not merely lacking the trait.
  c->GainTrait(TRAIT_FOSTERLING);
  // Has to follow the traits and the birth date above, so that the lists are built from the final
  // records.
  RebuildCourtOf(Country(3));
  const CEvaluationContext context(c);

  // c thinks least of himself: worst_courtier may answer him, random_courtier never.
  c->opinions[1] = 0.1f;
  c->opinions[4] = 0.95f;
  // c has 0.1 of himself, the lady 0.95 and the others 0.5, which leaves one clear worst and one
  // clear best.
  EXPECT_EQ(Resolve(context, KW_WORST_COURTIER), c);
  EXPECT_EQ(Resolve(context, KW_BEST_COURTIER), lady);
  EXPECT_EQ(Draws(context, KW_RANDOM_COURTIER), (std::set<CCharacter*>{knight, lady, boy, fosterling}));
  EXPECT_EQ(Draws(context, KW_RANDOM_FOSTERLING), (std::set<CCharacter*>{fosterling}));
  // Here c may be drawn himself, unlike in the two draws above. The ruler, character 2, is in none
  // of the three.
  EXPECT_EQ(Draws(context, KW_KNIGHT), (std::set<CCharacter*>{c, knight, fosterling}));

  // Vassals: worst_vassal weighs the women too, random_vassal takes men only.
  CJudge* lord = JudgeRuler(10, 4);
  CCharacter* man = Ruler(11, 5);
  CCharacter* woman = Ruler(12, 6);
  woman->female = 1;
  Vassal(5, 4);
  Vassal(6, 4);
  // The list of vassals is kept on the liege's country, so it is rebuilt once both titles are
  // under it.
  Country(4)->RebuildVassals();
  // The extremes 0 and 1 make the woman the worst vassal and the man the best, so a search that
  // skipped women would give the wrong worst one.
  lord->opinions[12] = 0.0f;
  lord->opinions[11] = 1.0f;
  const CEvaluationContext ofLord(lord);
  EXPECT_EQ(Resolve(ofLord, KW_WORST_VASSAL), woman);
  EXPECT_EQ(Resolve(ofLord, KW_BEST_VASSAL), man);
  EXPECT_EQ(Draws(ofLord, KW_RANDOM_VASSAL), (std::set<CCharacter*>{man}));
  EXPECT_EQ(Resolve(CEvaluationContext(man), KW_LIEGE), lord);
}

TEST_F(TargetTest, EnemiesAreTheOtherSideOfEachWar) {
  CCharacter* c = Ruler(1, 3);
  CCharacter* attacked = Person(2);
  CCharacter* attacker = Person(3);
  struct War {
    CCharacter* attacker;
    CCharacter* defender;
  } wars[] = {{c, attacked}, {attacker, c}, {c, nullptr}};
  CountryHooks().wars = [&wars] {
    std::vector<CWar*> list;
    // These pointers merely carry the local records through the hooks. The two hooks below cast
    // them back to War, so they must not be used as real CWar objects.
    for (War& w : wars) list.push_back(reinterpret_cast<CWar*>(&w));
    return list;
  };
  CountryHooks().warAttacker = [](const CWar* w) { return reinterpret_cast<const War*>(w)->attacker; };
  CountryHooks().warDefender = [](const CWar* w) { return reinterpret_cast<const War*>(w)->defender; };
  const CEvaluationContext context(c);
  EXPECT_EQ(Draws(context, KW_ANY_ENEMY), (std::set<CCharacter*>{attacked, attacker}));
  EXPECT_EQ(Draws(context, KW_RANDOM_ENEMY), (std::set<CCharacter*>{attacked, attacker}));
}

TEST_F(TargetTest, WithoutACharacterEveryKeywordIsNull) {
  CCharacter* someone = Ruler(1, 3);
  // With a pope at hand, papacy would have an answer, so its null below comes from the missing
  // character alone.
  CountryHooks().pope = [someone] { return someone; };
  const uint32_t keywords[] = {KW_THIS,
                               KW_PREVIOUS_CHAR,
                               KW_LOAD_TARGET,
                               KW_SPOUSE,
                               KW_FATHER,
                               KW_MOTHER,
                               KW_RULER,
                               KW_LIEGE,
                               KW_PRIMARY_HEIR,
                               KW_OTHER_HEIR,
                               KW_ANY_ENEMY,
                               KW_RANDOM_ENEMY,
                               KW_RANDOM_SON,
                               KW_WORST_SON,
                               KW_BEST_SON,
                               KW_RANDOM_VASSAL,
                               KW_WORST_VASSAL,
                               KW_BEST_VASSAL,
                               KW_RANDOM_COURTIER,
                               KW_WORST_COURTIER,
                               KW_BEST_COURTIER,
                               KW_RANDOM_FOSTERLING,
                               KW_KNIGHT,
                               KW_STEWARD,
                               KW_MARSHAL,
                               KW_SPYMASTER,
                               KW_CHAPLAIN,
                               KW_CHANCELLOR,
                               KW_PAPACY,
                               KW_CONTROLLER,
                               KW_CRUSADE_TARGET_OWNER,
                               KW_RANDOM_NEIGHBOR,
                               KW_WORST_NEIGHBOR,
                               KW_BEST_NEIGHBOR};
  // One context is empty and the other has a province but no character; a province's owner is not
  // taken in place of the character.
  for (const CEvaluationContext& context : {CEvaluationContext(), CEvaluationContext(GetProvince(2))})
    for (uint32_t keyword : keywords) EXPECT_TRUE(ResolveEffectTarget(context, keyword).IsNull()) << keyword;
}

// Neighbours: c rules country 3 from province 1; the other realm's ruler rules from province 2, whose
// block borders c's unless the case says otherwise. Each case changes one thing.
struct NeighbourCase {
  const char* what;
  uint32_t otherCountry;
  // A plain function pointer, so the lambdas in the table can't capture. They reach titles and
  // countries through the globals.
  void (*change)(CCharacter& c, CCharacter& other);
  bool adjacent;
  bool worstFinds;   // worst_neighbor and best_neighbor
  // Kept apart from worstFinds because the random search does not ask for adjacent blocks, as the
  // row without a border shows.
  bool randomFinds;  // random_neighbor
};

// One run per row, each in a world of its own, so a change to titles or capitals in one row is not
// meant to reach the next.
class NeighbourTest : public TargetWorld, public testing::WithParamInterface<NeighbourCase> {};

TEST_P(NeighbourTest, OnlyRulersOfOtherRealmsNextDoorOfTheSameFaith) {
  const NeighbourCase& k = GetParam();
  CJudge* c = JudgeRuler(1, 3);
  CCharacter* other = Ruler(2, k.otherCountry);
  CTerritoryBlock* own = Capital(3, 1);
  CTerritoryBlock* theirs = Capital(k.otherCountry, 2);
  if (k.adjacent) theirs->AdjustNeighbour(own, +1);
  // Runs last, so that a row can undo what the helpers set up, such as the capital of country 3 or
  // the title of country 4.
  k.change(*c, *other);
  const CEvaluationContext context(c);
  // There is a single possible neighbour, so worst and best must agree whatever c thinks of him.
  CCharacter* expected = k.worstFinds ? other : nullptr;
  EXPECT_EQ(Resolve(context, KW_WORST_NEIGHBOR), expected);
  EXPECT_EQ(Resolve(context, KW_BEST_NEIGHBOR), expected);
  GameRandom().Seed(3);
  EXPECT_EQ(Resolve(context, KW_RANDOM_NEIGHBOR), k.randomFinds ? other : nullptr);
  if (!k.randomFinds) {
    // The seed is unchanged when the list of candidates is empty, as with the sons above.
    EXPECT_EQ(GameRandom().State(), 3u) << "no candidate, no draw";
  }
}

// The first row is the plain case where all three keywords find the neighbour; the others are read
// against it. A row that expects nobody still has a border, so the border can't be the reason for
// the refusal.
const NeighbourCase NeighbourCases[] = {
    {"next door", 4, [](CCharacter&, CCharacter&) {}, true, true, true},
    {"catholic and orthodox are one faith", 4, [](CCharacter&, CCharacter& o) { o.religion = 1; }, true, true, true},
    {"another faith", 4, [](CCharacter&, CCharacter& o) { o.religion = 2; }, true, false, false},
    {"same region, not adjacent", 4, [](CCharacter&, CCharacter&) {}, false, false, true},
    {"his vassal", 4,
     [](CCharacter&, CCharacter&) {
       // Puts title 4 under title 3, then rebuilds the vassals of country 3, the liege. The next
       // row does the same the other way round: neither a vassal nor a liege counts as a
       // neighbour.
       CTitle::Get(4)->SetLiegeTitle(CTitle::Get(3));
       Countries[3]->RebuildVassals();
     },
     true, false, false},
    {"his liege", 4,
     [](CCharacter&, CCharacter&) {
       CTitle::Get(3)->SetLiegeTitle(CTitle::Get(4));
       Countries[4]->RebuildVassals();
     },
     true, false, false},
    {"landless", 4, [](CCharacter&, CCharacter&) { CTitle::Get(4)->SetHolder(nullptr); }, true, false, false},
    {"the pope", 1323, [](CCharacter&, CCharacter&) {}, true, false, false},
    {"a knight-order master", 1349, [](CCharacter&, CCharacter&) {}, true, false, false},
    {"no capital of his own", 4, [](CCharacter&, CCharacter&) { Countries[3]->capital = 0; }, true, false, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, NeighbourTest, testing::ValuesIn(NeighbourCases),
                         [](const testing::TestParamInfo<NeighbourCase>& info) {
                           // Names come from the index because a googletest name can't hold the
                           // spaces in what. Counting starts at 0, so Case3 is "same region, not
                           // adjacent", and a row inserted in the middle renames those after it.
                           return "Case" + std::to_string(info.index);
                         });

}  // namespace

}  // namespace effect_target_test
}  // namespace
