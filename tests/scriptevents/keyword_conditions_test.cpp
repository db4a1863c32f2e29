/*
 * Reads script condition blocks such as "type = age value = 16" and checks what they answer for
 * chosen characters, provinces and province pairs. The fixture builds one small realm; a test
 * adjusts it, wraps characters or provinces in evaluation contexts, has ReadFor parse a block for
 * a scope, and evaluates the result. Most blocks run through tables that pair a context for which
 * the block must hold with one for which it must fail, so a condition that gives one constant
 * answer cannot pass. The realm's numbers, dates and ids are tuned to the thresholds in those
 * tables, so a change to the fixture can shift expectations in several tests at once.
 */
#include "scriptevents/keyword_conditions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "character/character.h"
#include "character/relation.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "core/culture.h"
#include "core/keyword_dictionary.h"
#include "core/keyword_table.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "map/province.h"
#include "map/province_table.h"
#include "military/division.h"
#include "military/unit.h"
#include "military/war.h"
#include "platform/message_box.h"
#include "scriptevents/condition.h"
#include "scriptevents/effect_support.h"
#include "scriptevents/keyword_tables.h"

namespace {
namespace keyword_conditions_test {

namespace {

using namespace keyword_tables;

// A small realm for the keyword conditions. The king (10) rules the kingdom 1278 from province 1 and
// holds province 2 too; the duke (20) of 1041 is his vassal in province 3, the count (30) of 50 the
// duke's in province 4; the countess (40) of 60 rules province 5 alone. Province 6 has no owner. The
// king has a queen, a son of exactly 16, a daughter of 15, a dead son and four forefathers; his court
// holds a steward and a fosterling.
class KeywordConditionWorld : public ProbeWorld {
protected:
  // Builds the realm in dependency order: the province table first, then rulers and vassal links,
  // then land and capitals, then family and court. The derived lists (vassals, characters, court)
  // are rebuilt only after the links they are built from have been set.
  KeywordConditionWorld() {
    RegisterKeywordConditions();
    CloseProvinceTable();
    std::string rows;
    // The row index is the province id. The tests lean on these rows: only 2 has hills, only 4
    // lies in britain, and only 3 and 6 share the area schelde.
    const char* layout[][3] = {{"france", "seine", "plains"},       {"france", "seine", "plains"},
                               {"france", "seine", "hills"},        {"germany", "schelde", "forest"},
                               {"britain", "scotland", "mountain"}, {"france", "seine", "plains"},
                               {"germany", "schelde", "plains"}};
    for (int id = 0; id <= 6; ++id) rows += ProvinceRow(id, layout[id][0], layout[id][1], layout[id][2]);
    // The table is closed before its file is written and opened again afterwards, so the rows read
    // next are these seven and not those of an earlier table.
    dir.Write("db/province.csv", "id;name;label;region;area;port;terrain;climate;culture;value\r\n" + rows);
    OpenProvinceTable();
    ReadProvinceRows();

    king = Ruler(10, 1278);
    duke = Ruler(20, 1041);
    count = Ruler(30, 50);
    countess = Ruler(40, 60);
    countess->female = 1;
    Vassal(1041, 1278);
    Vassal(50, 1041);
    // Each holding is recorded in three places that have to agree: the title's holder, the
    // province's controller and the country's list of controlled provinces.
    for (auto [province, holder] : {std::pair{1, king}, {2, king}, {3, duke}, {4, count}, {5, countess}}) {
      CTitle::Get(province)->SetHolder(holder);
      GetProvince(province)->SetControllerRecord(holder->GetCountry());
      holder->GetCountry()->controlledProvinces.AddTail(uint32_t(province));
    }
    // Province 6 gets the countess's country as controller but its title gets no holder. The tests
    // use it as the province without an owner, for instance in the same_ruler case with province
    // 0.
    GetProvince(6)->SetControllerRecord(Country(60));
    Country(1278)->capital = 1;
    Country(1041)->capital = 3;
    Country(50)->capital = 4;
    Country(60)->capital = 5;
    for (uint32_t id : {1278u, 1041u, 50u, 60u}) Country(id)->GetRuler()->RebuildVassalList();

    queen = Person(11, 1278, true);
    king->AddRelation(*queen, RelationKind::Marriage);
    // The order of these three calls is the order of the king's children, and the save_target test
    // counts on the princess being the last living one. The birth years give ages 16 and 15, so
    // the pair straddles a threshold of 16.
    prince = Child(12, 1084, false);
    princess = Child(13, 1085, true);
    deadSon = Child(14, 1080, false);
    // A death date is what makes this son dead. He remains in both parents' child lists, which
    // lets the tests tell counts that include the dead from counts that do not.
    deadSon->deathDate = CDate(0, 0, 1090);
    CCharacter* son = king;
    // Each pass hangs a new father on the previous man: 9 is the king's father, then 8, 7 and 6.
    // So forefathers[0] is generation 1 as seen from the king and forefathers[3] is generation 4,
    // the end of the line.
    for (uint32_t id = 9; id >= 6; --id) {
      CCharacter* father = Person(id);
      son->father = father->GetId();
      son = father;
      forefathers.push_back(father);
    }
    steward = Person(15, 1278);
    // The post is written on both sides, in the country's record and on the character, before the
    // character list and the court are rebuilt below.
    Country(1278)->SetCourtPosition(Court::Steward, steward);
    steward->SetCourtPosition(Court::Steward);
    fosterling = Person(16, 1278);
    fosterling->GainTrait(TRAIT_FOSTERLING);
    Country(1278)->RebuildCharacterList();
    Country(1278)->RebuildCourt();
  }
  // The countries' unit lists hold raw pointers to units owned by the units vector. They are
  // emptied first, so that no list is left pointing at a destroyed unit once the vector is
  // cleared.
  ~KeywordConditionWorld() override {
    for (uint32_t id : {1278u, 1041u, 50u, 60u}) Country(id)->GetUnits().RemoveAll();
    units.clear();
    wars.clear();
  }

  // Makes a child of the king and queen born at the start of the given year. The link is stored
  // both ways, as parent ids on the child and as an entry with each parent, because conditions go
  // up the family (father) as well as down it (any_child).
  CCharacter* Child(uint32_t id, int year, bool daughter) {
    CCharacter* c = Person(id, 1278, daughter);
    c->birthDate = CDate(0, 0, year);
    c->father = king->GetId();
    c->mother = queen->GetId();
    king->AddChild(*c);
    queen->AddChild(*c);
    return c;
  }

  // The character leads a division of a unit of his country standing in the province.
  CUnit* Lead(CCharacter* c, uint32_t province, bool mercenaries = false) {
    auto unit = std::make_unique<CUnit>(c->GetCountry());
    unit->RegisterNew();
    unit->SetLocation(province);
    auto division = std::make_unique<CDivision>();
    division->RegisterNew();
    division->mercenaries = mercenaries ? 1 : 0;
    // The command is stored as the id of the division, not of the unit. It has to be read here,
    // after RegisterNew and before the division is moved into the unit on the next line.
    c->SetCommandedUnit(division->GetId());
    unit->AddDivision(std::move(division));
    c->GetCountry()->GetUnits().AddTail(unit.get());
    units.push_back(std::move(unit));
    return units.back().get();
  }

  // A war of the attacker's ruler against the defender's, through the country hooks.
  void War(CCharacter* attacker, CCharacter* defender) {
    // The pairs pile up in sides, and the whole list goes to InstallWars at each call, so a second
    // war is installed together with the first.
    sides.push_back({attacker, defender});
    InstallWars(wars, sides);
  }

public:
  // Wraps the text as the body of one condition statement, moves the parser past the opening and
  // reads the block for the given scope. It is public because the free function Check calls it
  // from outside the class. The caller owns the condition it returns.
  std::unique_ptr<CCondition> ReadFor(const std::string& block, uint32_t scope) {
    return ReadConditionBlock(ParserAfterFirstStatement("condition = { " + block + " }"), scope);
  }

protected:
  CCharacter* king = nullptr;
  CCharacter* duke = nullptr;
  CCharacter* count = nullptr;
  CCharacter* countess = nullptr;
  CCharacter* queen = nullptr;
  CCharacter* prince = nullptr;
  CCharacter* princess = nullptr;
  CCharacter* deadSon = nullptr;
  CCharacter* steward = nullptr;
  CCharacter* fosterling = nullptr;
  std::vector<CCharacter*> forefathers;  // father, grandfather, ...
  // Owns the units made by Lead; the countries refer to them by raw pointer, which is why the
  // destructor empties those lists first.
  std::vector<std::unique_ptr<CUnit>> units;
  std::vector<std::unique_ptr<CWar>> wars;
  std::vector<std::pair<CCharacter*, CCharacter*>> sides;
};

using KeywordConditionTest = KeywordConditionWorld;

// One case: the block holds for the first context and fails for the second.
struct Case {
  std::string block;
  // Both pointers refer to contexts that are locals of the test, so the contexts have to be
  // declared before the table and outlive the call that walks it.
  const CEvaluationContext* holds;
  const CEvaluationContext* fails;
};

// Reads each block once and evaluates that one condition for both contexts, so an answer
// remembered from the first evaluation would show up in the second. A block that cannot be read
// ends Check at the assertion, but control returns to the calling test, whose clean-up after the
// call still runs.
void Check(KeywordConditionWorld& world, const std::vector<Case>& cases, uint32_t scope,
           std::set<std::string>* keywords = nullptr) {
  for (const Case& c : cases) {
    const auto condition = world.ReadFor(c.block, scope);
    ASSERT_NE(condition, nullptr) << c.block;
    EXPECT_TRUE(condition->Evaluate(*c.holds)) << c.block;
    EXPECT_FALSE(condition->Evaluate(*c.fails)) << c.block;
    if (keywords) keywords->insert(c.block.substr(7, c.block.find(' ', 7) - 7));
  }
}

TEST_F(KeywordConditionTest, CharacterTestsHoldForOneCharacterAndFailForAnother) {
  // Tag lookup is replaced by a hook that knows only FRAN, the king's country, and gives 0 for
  // other tags. The test takes the hook off again at its end.
  SetTagToIdHook([](const char* tag) { return std::string(tag) == "FRAN" ? 1278u : 0u; });
  // As the cases below show, the order is martial, diplomacy, intrigue, stewardship, health,
  // fertility. All six values differ, so a condition that reads the wrong attribute with a higher
  // threshold than its value fails its case.
  CAttributes attributes(8, 7, 6, 5, 4, 3);
  king->SetBaseAttributes(attributes);
  king->RecomputeAttributes();
  king->AddScore(CScoreTriple(100.0f, 50.0f, 20.0f));
  // The trait is for the father_trait case: the prince passes because his father has it, while the
  // duke, who was given no father, fails.
  king->GainTrait(TRAIT_FOSTERLING);
  king->MakeFriend(*duke);
  king->MakeRival(*countess);
  king->allies.AddTail(countess);
  king->warOpponents.AddTail(countess);
  queen->impregnationDate = CDate(0, 0, 1099);
  duke->religion = RELIGION_ORTHODOX;
  duke->culture = uint32_t(CultureIndexByName("saxon"));
  // The two loyalties lie on either side of the tested 0.5, so the duke passes with 0.6 and the
  // count fails with 0.2.
  duke->SetLoyalty(0.6f);
  count->SetLoyalty(0.2f);
  countess->religion = RELIGION_MUSLIM;
  // No character in this realm has the id 999. The has_claims case therefore shows that an entry
  // in the list is enough, even if it names nobody here.
  duke->claims.AddTail(CObjectId(ObjectKind::Character, 999));
  Country(1278)->stability = 2.0f;
  Country(1278)->badboy = 3.0f;
  Country(1278)->atWar = 1;
  // Laws, governments, effects and advances are set here by index and asked for below by name: law
  // 2 is salic_consanguinity_law, government 1 republican, effect 1 heretic and advance 0
  // shortbow. If the order of those names changes, these indexes have to follow.
  Country(1278)->EnactLaw(2);
  Country(1041)->government = 1;
  Country(1041)->SetRelation(1278, 20.0f);
  PlayerType[1041] = Player::LocalHuman;
  GetProvince(1)->AddEffect(1);
  // The advance is in province 2 and the effect in province 1, yet the king passes both cases. The
  // character conditions thus look beyond his capital, which is province 1.
  GetProvince(2)->AddAdvance(0);
  const uint32_t posts[] = {Court::Marshal, Court::Spymaster, Court::Chaplain, Court::Chancellor};
  CCharacter* holders[4] = {};
  for (int i = 0; i < 4; ++i) {
    holders[i] = Person(21 + uint32_t(i), 1278);
    holders[i]->SetCourtPosition(posts[i]);
  }
  // The four new holders enter the lists only through these rebuilds. They raise num_courtiers
  // from the 6 of the plain realm to 10, and the king's court from 4 to 8.
  Country(1278)->RebuildCharacterList();
  Country(1278)->RebuildCourt();
  Lead(duke, 3);
  // units.back() is the duke's unit only until the next Lead call, so the combat has to be started
  // here. The count also leads a unit but is in no combat, which makes him the failing side of
  // that case.
  units.back()->CombatStarted(CObjectId(30, 1), true);
  Lead(count, 4);
  // The siege condition is tested on the count, whose unit stands in the besieged province 4; the
  // duke's unit stands in province 3, which has no siege progress.
  GetProvince(4)->SetSiegeProgress(0.5f);
  // The mercenary flag is set on the countess's division because enemy_has_mercenaries is asked of
  // the king, who is at war with her.
  Lead(countess, 5, true);
  War(king, countess);
  CCharacter* controller = countess;
  CountryHooks().papalController = [controller] { return controller; };
  CountryHooks().crusadeActive = [] { return true; };
  // The crusade aims at province 5, which the countess holds, and the king is at war with her, so
  // on_crusade holds for him. The edge cases ask the same of him without this setup and expect it
  // to fail.
  CountryHooks().crusadeTarget = [] { return 5; };
  Country(1278)->atWarWith[60] = 1;

  const CEvaluationContext K(king), D(duke), C(count), L(countess), Q(queen), P(prince), S(princess), X(deadSon),
      T(steward), F(fosterling);
  const CEvaluationContext M(holders[0]), Y(holders[1]), H(holders[2]), N(holders[3]);
  // These contexts are derived from the king's: the vassal or countess is the one tested and the
  // king is the outer character. Conditions about two people need this, so relation holds for the
  // duke seen from the king and fails for the duke on his own.
  const CEvaluationContext dukeForKing(K, duke), countForKing(K, count), countessForKing(K, countess);
  // Numeric cases compare with "at least", and the thresholds mostly equal the exact value, so an
  // off-by-one or a strict comparison would fail the holding side. The spelling form_of_goverment
  // is the keyword itself and must stay as it is.
  const std::vector<Case> cases = {
      {"type = is_alive", &K, &X},
      {"type = is_married", &K, &P},
      {"type = is_vassal", &D, &K},
      {"type = is_independent", &K, &D},
      {"type = ruler", &D, &P},
      {"type = pregnant", &Q, &S},
      {"type = command", &D, &K},
      {"type = combat", &D, &C},
      {"type = siege", &C, &D},
      {"type = ruler_child", &P, &T},
      {"type = age value = 16", &P, &S},
      {"type = gender value = female", &S, &P},
      {"type = religion value = orthodox", &D, &K},
      {"type = culture value = saxon", &D, &K},
      {"type = trait value = fosterling", &F, &D},
      {"type = father_trait value = fosterling", &P, &D},
      {"type = martial value = 8", &K, &D},
      {"type = diplomacy value = 7", &K, &D},
      {"type = intrigue value = 6", &K, &D},
      {"type = stewardship value = 5", &K, &D},
      {"type = health value = 4", &K, &D},
      {"type = fertility value = 3", &K, &D},
      {"type = loyalty value = 0.5", &D, &C},
      {"type = gold value = 100", &K, &D},
      {"type = prestige value = 50", &K, &D},
      {"type = piety value = 20", &K, &D},
      {"type = relation value = 20", &dukeForKing, &D},
      {"type = stability value = 2", &K, &D},
      {"type = badboy value = 3", &K, &D},
      {"type = atwar", &K, &P},
      {"type = ai", &K, &D},
      {"type = form_of_goverment value = republican", &D, &K},
      {"type = region value = britain", &C, &K},
      {"type = has_advance value = shortbow", &K, &D},
      {"type = has_province_effect value = { heretic = yes }", &K, &D},
      {"type = has_law value = { salic_consanguinity_law = yes }", &K, &D},
      {"type = has_fosterling", &K, &D},
      {"type = court value = 8", &K, &D},
      {"type = num_courtiers value = 10", &P, &D},
      {"type = size_of_demesne value = 2", &K, &D},
      {"type = county", &C, &D},
      {"type = duchy", &D, &C},
      {"type = kingdom", &K, &D},
      {"type = title value = FRAN", &K, &P},
      {"type = num_king_titles value = 1", &K, &D},
      {"type = num_duke_titles value = 1", &D, &C},
      {"type = has_claims", &D, &K},
      {"type = has_vassal", &K, &C},
      {"type = num_total_vassals value = 1", &D, &C},
      {"type = num_count_vassals value = 1", &D, &K},
      {"type = num_duke_vassals value = 1", &K, &D},
      {"type = num_of_children value = 3", &K, &D},
      {"type = num_of_sons value = 1", &K, &D},
      {"type = num_of_daughters value = 1", &Q, &D},
      {"type = num_friends value = 1", &K, &C},
      {"type = num_rivals value = 1", &K, &C},
      {"type = num_allies value = 1", &K, &C},
      {"type = num_enemies value = 1", &K, &D},
      {"type = is_friend", &dukeForKing, &countForKing},
      {"type = is_rival", &countessForKing, &dukeForKing},
      {"type = steward", &T, &K},
      {"type = marshal", &M, &T},
      {"type = spymaster", &Y, &T},
      {"type = chaplain", &H, &T},
      {"type = chancellor", &N, &T},
      {"type = papacy", &L, &K},
      {"type = on_crusade", &K, &D},
      {"type = same_religion", &C, &D},
      {"type = ruler_religion value = catholic", &C, &K},
      {"type = enemy_same_religion", &D, &K},
      {"type = enemy_has_mercenaries", &K, &D},
  };
  Check(*this, cases, SCOPE_CHARACTER);
  // The player type, the tag hook and the combat are undone by hand. The combat is ended with the
  // same id it was started with, on units.front(), which is the duke's unit because his was the
  // first Lead call.
  PlayerType[1041] = Player::Computer;
  SetTagToIdHook(nullptr);
  units.front()->CombatEnded(CObjectId(30, 1));
}

TEST_F(KeywordConditionTest, CharacterEdgeCases) {
  // The context none has no character at all. It is not a uniform failure: is_alive fails for it,
  // but same_religion and enemy_same_religion hold.
  const CEvaluationContext K(king), P(prince), S(princess), none;
  // The rows fix exact borders: a court of 4 passes 4 and fails 5, and a son of 16 fails 17. A
  // count of 3 children holds, so the dead son is included there, while a count of 2 sons fails,
  // so he is left out there. Even a relation threshold of -1000 fails for the king, because his
  // context names no other character.
  struct Edge {
    const char* block;
    const CEvaluationContext* context;
    bool holds;
  } edges[] = {
      {"type = age value = 17", &P, false},
      {"type = gender value = male", &P, true},
      {"type = gender value = woman", &S, true},
      {"type = num_of_children value = 3", &K, true},
      {"type = num_of_sons value = 2", &K, false},
      {"type = court value = 4", &K, true},
      {"type = court value = 5", &K, false},
      {"type = num_courtiers value = 6", &K, true},
      {"type = same_religion", &none, true},
      {"type = enemy_same_religion", &none, true},
      {"type = is_alive", &none, false},
      {"type = relation value = -1000", &K, false},
      {"type = on_crusade", &K, false},
      {"type = form_of_goverment value = monarchy", &K, true},
      {"type = is_primary_heir", &K, false},
  };
  for (const Edge& e : edges) {
    const auto condition = ReadFor(e.block, SCOPE_CHARACTER);
    ASSERT_NE(condition, nullptr) << e.block;
    EXPECT_EQ(condition->Evaluate(*e.context), e.holds) << e.block;
  }

  // The heirs as the king's laws give them: the first is the primary heir, the others are other heirs.
  CList<CObjectId> heirs;
  king->GetHeirs(heirs);
  ASSERT_FALSE(heirs.IsEmpty());
  const auto primary = ReadFor("type = is_primary_heir", SCOPE_CHARACTER);
  const auto other = ReadFor("type = is_other_heir", SCOPE_CHARACTER);
  bool first = true;
  // The flag is cleared in the loop's own step, which continue also runs. If the first entry
  // cannot be resolved to a character, the next heir is therefore still not taken for the primary
  // one.
  for (auto it = heirs.Begin(); !it.IsEnd(); it.PostIncrement(), first = false) {
    CCharacter* heir = CCharacter::FromObjectId(it.GetElement());
    if (!heir) continue;
    const CEvaluationContext context(heir);
    // Being first in the list is not enough: the expected answer also requires the heir to be the
    // king's own child. An heir from another branch of the family must fail both conditions.
    EXPECT_EQ(primary->Evaluate(context), first && heir->GetFatherId() == king->GetId()) << heir->GetId().id;
    EXPECT_EQ(other->Evaluate(context), !first && heir->GetFatherId() == king->GetId()) << heir->GetId().id;
  }

  // Efficiency compares with the demesne efficiency as it is.
  const float efficiency = Country(1278)->GetDemesneEfficiency(0.0f);
  EXPECT_TRUE(
      ReadFor("type = efficiency value = " + std::to_string(efficiency - 0.001f), SCOPE_CHARACTER)->Evaluate(K));
  EXPECT_FALSE(
      ReadFor("type = efficiency value = " + std::to_string(efficiency + 0.001f), SCOPE_CHARACTER)->Evaluate(K));
}

TEST_F(KeywordConditionTest, ScopeChangesTestTheirBlockForTheirSubject) {
  CountryHooks().pope = [this] { return countess; };
  CountryHooks().papalController = [this] { return duke; };
  Country(1278)->SetCourtPosition(Court::Marshal, fosterling);
  Country(1041)->neighbours.AddTail(60);
  // Only the king's country gets this neighbouring realm, yet the case asks it of the count and
  // expects it to hold. The list is thus that of the count's realm ruler and not his own.
  Country(1278)->neighbourRealms.AddTail(1041);
  king->MakeFriend(*duke);
  king->MakeRival(*countess);
  king->allies.AddTail(countess);
  War(king, countess);
  // The duke and province 3 both get culture 3, so that the same-culture searches have a match
  // that the duke passes and the king fails.
  duke->culture = 3;
  countess->religion = RELIGION_MUSLIM;
  GetProvince(5)->SetReligion(RELIGION_MUSLIM);
  GetProvince(3)->SetCulture(3);
  // The count owns province 4 but his unit stands in 2. The location case therefore shows that
  // location follows the unit he leads and not his home.
  Lead(count, 2);
  Country(1278)->SetCourtPosition(Court::Chancellor, queen);
  Country(1278)->SetCourtPosition(Court::Spymaster, steward);
  Country(1278)->SetCourtPosition(Court::Chaplain, princess);
  const CEvaluationContext K(king), D(duke), C(count), L(countess), P(prince), none;
  CEvaluationContext targetSet(prince);
  targetSet.SetSavedTarget(duke);
  // In this context the duke is the one tested, the prince remains the event's own character and
  // the duke is the saved target. Hence is_target holds and is_receiver fails, while the prince's
  // plain context gives the opposite for both.
  const CEvaluationContext Dsub(targetSet, duke);
  // A row without an inner block asks only whether the subject exists. The searches among rulers
  // include the one who asks: the countess passes any_same_religion_ruler with a female test,
  // although she is the only woman among the four rulers. Rows that fail for none search or name
  // something that does not depend on the king, so only a context without a character makes them
  // fail.
  const std::vector<Case> cases = {
      {"type = father condition = { type = ruler }", &P, &K},
      {"type = mother condition = { type = gender value = female }", &P, &K},
      {"type = spouse condition = { type = gender value = female }", &K, &P},
      {"type = liege condition = { type = kingdom }", &D, &C},
      {"type = primary_heir condition = { type = gender value = male }", &K, &P},
      {"type = ruler_csc condition = { type = kingdom }", &P, &D},
      {"type = realm_ruler condition = { type = kingdom }", &C, &L},
      {"type = steward_csc condition = { type = is_alive }", &P, &D},
      {"type = marshal_csc condition = { type = trait value = fosterling }", &P, &D},
      {"type = chancellor_csc", &K, &D},
      {"type = spymaster_csc", &K, &D},
      {"type = chaplain_csc", &K, &D},
      {"type = papacy_csc condition = { type = religion value = muslim }", &K, &none},
      {"type = controller_csc condition = { type = duchy }", &K, &none},
      {"type = target_csc condition = { type = duchy }", &Dsub, &K},
      {"type = capital condition = { type = province value = 1 }", &P, &D},
      {"type = realm_capital condition = { type = province value = 1 }", &C, &L},
      {"type = location condition = { type = province value = 2 }", &C, &K},
      {"type = province province = 5 condition = { type = religion value = muslim }", &K, &none},
      {"type = any_vassal condition = { type = duchy }", &K, &D},
      {"type = any_child condition = { type = gender value = female }", &K, &D},
      {"type = any_courtier condition = { type = age value = 16 }", &P, &D},
      {"type = any_friend", &K, &C},
      {"type = any_rival condition = { type = religion value = muslim }", &K, &D},
      {"type = any_allied_ruler", &K, &D},
      {"type = any_enemy condition = { type = religion value = muslim }", &K, &D},
      {"type = random_enemy", &K, &D},
      {"type = any_ruler condition = { type = religion value = muslim }", &K, &none},
      {"type = any_same_culture_ruler condition = { type = duchy }", &D, &K},
      {"type = any_same_religion_ruler condition = { type = gender value = female }", &L, &K},
      {"type = any_neighbour condition = { type = religion value = muslim }", &D, &K},
      {"type = any_neighbour_realm condition = { type = duchy }", &C, &L},
      {"type = any_precursor max = 2 condition = { type = ruler }", &P, &K},
      {"type = any_demesne_province condition = { type = province value = 2 }", &K, &D},
      {"type = any_province condition = { type = province value = 6 }", &K, &none},
      {"type = any_same_religion_province condition = { type = province value = 5 }", &L, &K},
      {"type = any_same_culture_province condition = { type = province value = 3 }", &D, &K},
      {"type = save_target", &K, &K},
      {"type = has_target", &Dsub, &K},
      {"type = is_target", &Dsub, &P},
      {"type = is_receiver", &P, &Dsub},
  };
  // Check cannot take this table, because the save_target row names the king on both sides and the
  // condition holds for him.
  for (const Case& c : cases) {
    if (c.block == "type = save_target") continue;  // always holds; shown by what it stores
    const auto condition = ReadFor(c.block, SCOPE_CHARACTER);
    ASSERT_NE(condition, nullptr) << c.block;
    EXPECT_TRUE(condition->Evaluate(*c.holds)) << c.block;
    EXPECT_FALSE(condition->Evaluate(*c.fails)) << c.block;
  }
}

TEST_F(KeywordConditionTest, ScopeChangeEdgeCases) {
  const CEvaluationContext K(king), D(duke), C(count), P(prince);
  // An empty "and" holds by itself, so the count's failure with it shows that any_vassal needs a
  // candidate and not just a block that holds. Likewise max = 0 visits nobody, although the prince
  // has a father. The is_receiver rows show that any_courtier and any_same_culture_ruler try the
  // asking character too.
  struct Edge {
    const char* block;
    const CEvaluationContext* context;
    bool holds;
  } edges[] = {
      {"type = father", &P, true},
      {"type = father", &D, false},
      {"type = any_vassal", &C, false},
      {"type = any_vassal", &D, true},
      {"type = any_vassal condition = { type = and }", &C, false},
      {"type = any_precursor max = 0", &P, false},
      {"type = any_precursor", &P, true},
      {"type = any_courtier condition = { type = is_receiver }", &P, true},
      {"type = any_same_culture_ruler condition = { type = is_receiver }", &K, true},
      // Inside the block the relation and previous character are the outer character.
      {"type = any_vassal condition = { type = liege condition = { type = is_receiver } }", &K, true},
  };
  for (const Edge& e : edges) {
    const auto condition = ReadFor(e.block, SCOPE_CHARACTER);
    ASSERT_NE(condition, nullptr) << e.block;
    EXPECT_EQ(condition->Evaluate(*e.context), e.holds) << e.block;
  }

  // any_precursor walks at most max generations, clamped to 50: the trait on the king's great-grand-
  // father is found with max 3 from the king, not with 2; a line of 60 is searched only 50 deep.
  forefathers[2]->GainTrait(TRAIT_FOSTERLING);
  const char* precursor = "type = any_precursor max = %d condition = { type = trait value = fosterling }";
  auto Precursor = [&](int max) {
    char block[160];
    std::snprintf(block, sizeof block, precursor, max);
    return ReadFor(block, SCOPE_CHARACTER);
  };
  EXPECT_TRUE(Precursor(3)->Evaluate(K));
  EXPECT_FALSE(Precursor(2)->Evaluate(K));
  // The trait has to go before the long-line checks, or the search would already succeed at
  // generation 3 and say nothing about the limit of 50.
  forefathers[2]->LoseTrait(TRAIT_FOSTERLING);
  // The 60 new men continue from the oldest forefather, who is generation 4 from the king, so the
  // first of them is generation 5. The whole line reaches generation 64, well past the limit.
  CCharacter* son = forefathers.back();
  std::vector<CCharacter*> line;
  for (uint32_t id = 100; id < 160; ++id) {
    CCharacter* father = Person(id);
    son->father = father->GetId();
    son = father;
    line.push_back(father);
  }
  // From the king the line's n-th member (from 0) is generation 5 + n, his father being the first.
  line[45]->GainTrait(TRAIT_FOSTERLING);  // generation 50
  EXPECT_TRUE(Precursor(80)->Evaluate(K));
  line[45]->LoseTrait(TRAIT_FOSTERLING);
  line[46]->GainTrait(TRAIT_FOSTERLING);  // generation 51
  EXPECT_FALSE(Precursor(80)->Evaluate(K));
  EXPECT_FALSE(Precursor(-4)->Evaluate(P));

  // save_target stores what it was reached with: a later failing condition keeps it, and in an
  // iteration the last candidate tried remains.
  {
    CEvaluationContext root(king);
    const auto trigger = ReadFor(
        "type = and condition = { type = save_target } condition = { type = is_alive } "
        "condition = { type = duchy }",
        SCOPE_CHARACTER);
    // The first two conditions hold and the third fails, as the king holds a kingdom and not a
    // duchy. The block as a whole is false, yet the target stored on the way stays in the context.
    EXPECT_FALSE(trigger->Evaluate(root));
    EXPECT_EQ(root.GetSavedTarget(), king);
  }
  {
    CEvaluationContext root(king);
    const auto trigger = ReadFor("type = any_child condition = { type = save_target } condition = { type = is_vassal }",
                                 SCOPE_CHARACTER);
    // Neither child is a vassal, so the search runs through both and each overwrites the target
    // left by the one before.
    EXPECT_FALSE(trigger->Evaluate(root));
    EXPECT_EQ(root.GetSavedTarget(), princess);  // the living children in order: the prince, the princess
  }
  {
    CEvaluationContext root(king);
    const auto trigger =
        ReadFor("type = any_vassal condition = { type = save_target } condition = { type = duchy }", SCOPE_CHARACTER);
    // The king's only direct vassal is the duke, who also passes the second condition, so he is
    // the one stored. The same context is then reused, which shows that the target lasts from one
    // evaluated condition to the next.
    EXPECT_TRUE(trigger->Evaluate(root));
    EXPECT_EQ(root.GetSavedTarget(), duke);
    EXPECT_TRUE(ReadFor("type = has_target", SCOPE_CHARACTER)->Evaluate(root));
    EXPECT_TRUE(ReadFor("type = target_csc condition = { type = is_target }", SCOPE_CHARACTER)->Evaluate(root));
  }
  // is_receiver inside any_vassal compares the vassal with the event's own character.
  const CEvaluationContext dukeRoot(duke);
  EXPECT_FALSE(ReadFor("type = any_vassal condition = { type = is_receiver }", SCOPE_CHARACTER)->Evaluate(K));
  // From the duke the block goes up to his liege, the king, and down again to the king's vassals.
  // It finds the duke, who is still the event's own character two scope changes deep.
  EXPECT_TRUE(
      ReadFor("type = liege condition = { type = any_vassal condition = { type = is_receiver } }", SCOPE_CHARACTER)
          ->Evaluate(dukeRoot));
  // The relation inside a block is that of the vassal towards the outer character.
  Country(1041)->SetRelation(1278, 30.0f);
  EXPECT_TRUE(ReadFor("type = any_vassal condition = { type = relation value = 30 }", SCOPE_CHARACTER)->Evaluate(K));
  EXPECT_FALSE(ReadFor("type = any_vassal condition = { type = relation value = 31 }", SCOPE_CHARACTER)->Evaluate(K));
}

TEST_F(KeywordConditionTest, ProvinceAndPairTestsHoldForOneProvinceAndFailForAnother) {
  SetTagToIdHook([](const char* tag) { return std::string(tag) == "FRAN" ? 1278u : 0u; });
  king->SetBaseAttributes(CAttributes(8, 7, 6, 5, 4, 3));
  king->RecomputeAttributes();
  king->AddScore(CScoreTriple(100.0f, 50.0f, 20.0f));
  king->GainTrait(TRAIT_FOSTERLING);
  king->culture = uint32_t(CultureIndexByName("frankish"));
  duke->religion = RELIGION_ORTHODOX;
  duke->culture = uint32_t(CultureIndexByName("saxon"));
  GetProvince(3)->SetCulture(CultureIndexByName("saxon"));
  GetProvince(4)->SetReligion(RELIGION_PAGAN);
  GetProvince(5)->SetReligion(RELIGION_MUSLIM);
  GetProvince(4)->SetSiegeProgress(0.5f);
  PlayerType[1041] = Player::LocalHuman;
  Lead(duke, 3);
  // Province 2 stores only the division's id, while the division itself belongs to this local
  // pointer and has to live as long as the conditions are evaluated.
  auto levy = std::make_unique<CDivision>();
  levy->RegisterNew();
  GetProvince(2)->SetDivisionId(levy->GetId());
  // The order is peasants, burghers, clergy, nobles. These four add up to 1, so each share of the
  // sum equals the value written here, and the thresholds 0.1 to 0.4 are met exactly. Province 2
  // gets all zeros and must fail all eight power and loyalty cases.
  GetProvince(1)->SetPrivileges(CFourEstates(0.1f, 0.2f, 0.3f, 0.4f));
  GetProvince(1)->SetLoyalty(CFourEstates(0.1f, 0.2f, 0.3f, 0.4f));
  GetProvince(2)->SetPrivileges(CFourEstates(0.0f, 0.0f, 0.0f, 0.0f));
  GetProvince(2)->SetLoyalty(CFourEstates(0.0f, 0.0f, 0.0f, 0.0f));
  GetProvince(1)->GetImprovementSet().Add(0);
  GetProvince(2)->AddAdvance(0);
  GetProvince(1)->AddEffect(1);
  // Province 2 gets a single adjacency, leading to province 1, which carries the heretic effect.
  // Province 3 gets none and is the failing side of neighbor_province_effect.
  GetProvince(2)->SetNeighbourCount(1, 1);
  GetProvince(2)->SetAdjacency(0, CAdjacency{1, 0, 0});
  Country(1278)->EnactLaw(2);
  // All three focuses of the duke's country are moved away from shortbow, because one focus left
  // on it could make advance_focus hold for province 3.
  Country(1041)->warfareFocus = Country(1041)->productionFocus = Country(1041)->cultureFocus = 99;

  const CEvaluationContext P1(GetProvince(1)), P2(GetProvince(2)), P3(GetProvince(3)), P4(GetProvince(4)),
      P5(GetProvince(5)), P6(GetProvince(6));
  // The value of area is a province id and not an area name: 3 stands for the area of province 3,
  // so province 6 passes as well. The ruler conditions and ai are answered by the province's
  // owner, which is why setup on the king and duke shows up at provinces 1 and 3.
  const std::vector<Case> province = {
      {"type = province value = 3", &P3, &P4},
      {"type = area value = 3", &P6, &P1},
      {"type = region value = britain", &P4, &P1},
      {"type = terrain value = hills", &P2, &P1},
      {"type = religion value = muslim", &P5, &P1},
      {"type = culture value = saxon", &P3, &P1},
      {"type = is_besieged", &P4, &P1},
      {"type = capital value = yes", &P1, &P2},
      {"type = realm_capital", &P1, &P3},
      {"type = demesne value = FRAN", &P1, &P3},
      {"type = ai", &P1, &P3},
      {"type = regiment_mobilized", &P2, &P1},
      {"type = realm_regiments value = 1", &P3, &P1},
      {"type = peasant_power value = 0.1", &P1, &P2},
      {"type = burgher_power value = 0.2", &P1, &P2},
      {"type = clergy_power value = 0.3", &P1, &P2},
      {"type = noble_power value = 0.4", &P1, &P2},
      {"type = peasant_loyalty value = 0.1", &P1, &P2},
      {"type = burgher_loyalty value = 0.2", &P1, &P2},
      {"type = clergy_loyalty value = 0.3", &P1, &P2},
      {"type = noble_loyalty value = 0.4", &P1, &P2},
      {"type = has_improvement value = { fishing_wharf = yes }", &P1, &P2},
      {"type = has_advance value = { shortbow = yes }", &P2, &P1},
      {"type = has_province_effect value = { heretic = yes }", &P1, &P2},
      {"type = neighbor_province_effect value = { heretic = yes }", &P2, &P3},
      {"type = has_law value = { salic_consanguinity_law = yes }", &P1, &P3},
      {"type = advance_focus value = shortbow", &P1, &P3},
      {"type = trait value = fosterling", &P1, &P3},
      {"type = ruler_religion value = orthodox", &P3, &P1},
      {"type = ruler_culture value = saxon", &P3, &P1},
      {"type = ruler_martial value = 8", &P1, &P3},
      {"type = ruler_diplomacy value = 7", &P1, &P3},
      {"type = ruler_intrigue value = 6", &P1, &P3},
      {"type = ruler_stewardship value = 5", &P1, &P3},
      {"type = ruler_gold value = 100", &P1, &P3},
      {"type = ruler_prestige value = 50", &P1, &P3},
      {"type = ruler_piety value = 20", &P1, &P3},
      {"type = same_religion", &P1, &P4},
      {"type = same_culture", &P1, &P3},
      {"type = owner condition = { type = kingdom }", &P1, &P3},
  };
  Check(*this, province, SCOPE_PROVINCE);

  // The first province is the from side and the second the to side, so A12 and A21 differ only in
  // direction. Provinces 6 and 0 both lack a holder, and same_ruler holds for such a pair.
  const CEvaluationContext A12(GetProvince(1), GetProvince(2)), A13(GetProvince(1), GetProvince(3)),
      A15(GetProvince(1), GetProvince(5)), A21(GetProvince(2), GetProvince(1)), A34(GetProvince(3), GetProvince(4)),
      A60(GetProvince(6), GetProvince(0));
  // Provinces 3 and 4 have different rulers but belong to one realm, so they fail same_ruler and
  // pass same_realm. Provinces 1 and 2, both the king's own, are expected to fail same_realm.
  const std::vector<Case> pair = {
      {"type = same_culture", &A12, &A13},
      {"type = same_religion", &A12, &A15},
      {"type = same_ruler", &A12, &A13},
      {"type = same_ruler", &A60, &A34},
      {"type = same_realm", &A34, &A12},
      {"type = from condition = { type = province value = 1 }", &A12, &A21},
      {"type = to condition = { type = province value = 1 }", &A21, &A12},
  };
  Check(*this, pair, SCOPE_PROVINCE_PAIR);

  // capital = no holds for every owned province but its owner's capital; area = 3 covers province 3's
  // area, 3 itself included.
  const auto notCapital = ReadFor("type = capital value = no", SCOPE_PROVINCE);
  const auto area = ReadFor("type = area value = 3", SCOPE_PROVINCE);
  // The loop stops at 5 because province 6 has no owner and also lies in the area of province 3.
  // Of the five owned provinces only 2 is not a capital.
  for (int id = 1; id <= 5; ++id) {
    const CEvaluationContext context(GetProvince(id));
    EXPECT_EQ(notCapital->Evaluate(context), id == 2) << id;
    EXPECT_EQ(area->Evaluate(context), id == 3) << id;
  }
  // An empty list of effects asks for nothing and so holds, even for province 3, which failed the
  // same condition when an effect was named.
  EXPECT_TRUE(ReadFor("type = neighbor_province_effect value = { }", SCOPE_PROVINCE)->Evaluate(P3));
  // Privileges are compared as shares of their sum, clamped first; asking leaves them as they are.
  GetProvince(2)->SetPrivileges(CFourEstates(2.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(ReadFor("type = peasant_power value = 0.5", SCOPE_PROVINCE)->Evaluate(P2));
  EXPECT_FALSE(ReadFor("type = peasant_power value = 0.51", SCOPE_PROVINCE)->Evaluate(P2));
  EXPECT_EQ(GetProvince(2)->GetRawPrivileges().GetPeasants(), 2.0f);
  PlayerType[1041] = Player::Computer;
  SetTagToIdHook(nullptr);
}

TEST_F(KeywordConditionTest, ProvinceIdsOutsideTheMapAreReportedAndFail) {
  const CEvaluationContext K(king), P1(GetProvince(1));
  for (const auto& [block, scope] : {std::pair{"type = province province = 1004", SCOPE_CHARACTER},
                                     {"type = province province = -1", SCOPE_CHARACTER},
                                     {"type = area value = 5000", SCOPE_PROVINCE}}) {
    // The recorder keeps the last message, so it is emptied before each read; otherwise the text
    // of the previous block would satisfy the check.
    NullPlatformMessageBox().ResetRecord();
    const auto condition = ReadFor(block, scope);
    ASSERT_NE(condition, nullptr) << block;
    // The message is checked before Evaluate is called, so the report has to come from reading the
    // block. Reading still yields a condition, and that condition then fails instead of looking up
    // the id.
    EXPECT_NE(NullPlatformMessageBox().LastText().find("invalid province id"), std::string::npos) << block;
    EXPECT_FALSE(condition->Evaluate(scope == SCOPE_CHARACTER ? K : P1)) << block;
  }
  NullPlatformMessageBox().ResetRecord();
  const auto focus = ReadFor("type = advance_focus value = nonsense", SCOPE_PROVINCE);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("Unknown advance type"), std::string::npos);
  EXPECT_FALSE(focus->Evaluate(P1));
}

TEST_F(KeywordConditionTest, TheFactoryMakesEachKeywordInTheScopesThatListIt) {
  // The sizes are fixed on purpose as a tripwire: adding or removing a keyword fails here until
  // the number is changed as well.
  EXPECT_EQ(CharacterKeywords.size(), 115u);
  EXPECT_EQ(ProvinceKeywords.size(), 40u);
  // Scope 4 and any other value know none of them.
  ExpectMadeExactlyWhereListed(
      {&CharacterKeywords, &ProvinceKeywords, nullptr, &PairKeywords}, 4,
      [](uint32_t scope, uint32_t keyword) { return CreateCondition(scope, keyword) != nullptr; });
}

}  // namespace

}  // namespace keyword_conditions_test
}  // namespace
