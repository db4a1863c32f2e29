// The tests of the character scope that keep the scope: who the context's character is, what he has,
// his family, titles, court post, realm and wars.

#include <cstdint>
#include <vector>

#include "character/character.h"
#include "character/law.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "map/province.h"
#include "map/province_sets.h"
#include "military/division.h"
#include "military/unit.h"
#include "military/war.h"
#include "scriptevents/condition_kinds.h"
#include "scriptevents/keyword_conditions.h"

namespace {

using namespace condition_kinds;

// The callers below test the result for null before using it.
CCharacter* Resolve(const CObjectId& id) { return CCharacter::FromObjectId(id); }

// A father without titles has nothing to pass on and gives false. With heirs A, B, C in that
// order, A is the primary heir, and B and C are the other heirs; the head is left out of the
// second answer.
bool FirstHeirIs(CCharacter& father, const CCharacter& c, bool primary) {
  if (LiveCount(father.GetTitles()) == 0) return false;
  CList<CObjectId> heirs;
  father.GetHeirs(heirs);
  if (heirs.IsEmpty()) return false;
  // The cast selects GetId of CIdentifiedObject, whose result can be compared with the ids in the
  // heir list.
  const CObjectId own = static_cast<const CIdentifiedObject&>(c).GetId();
  const bool first = heirs.GetHeadNode()->element == own;
  return primary ? first : !first && heirs.Contains(own);
}

// True when this parent is alive, rules, and has the same country as c. The test for a country
// keeps two characters without one from matching as null with null.
bool RulingParentOf(const CObjectId& parentId, const CCharacter& c) {
  CCharacter* parent = Resolve(parentId);
  return parent && parent->IsRuler() && parent->IsAlive() && parent->GetCountry() &&
         parent->GetCountry() == c.GetCountry();
}

// Gives TitleIds::None without a primary title. IsCounty rules that value out by name; IsDuchy and
// IsKingdom rely on it lying outside their ranges.
uint32_t PrimaryTitleId(const CCharacter& c) {
  const CTitle* title = c.GetPrimaryTitle();
  return title ? title->GetId() : TitleIds::None;
}

// --- Tests of the character alone ---

bool IsAliveTest(CCharacter& c, const CEvaluationContext&) { return c.IsAlive(); }
// Holds while the spouse's id still finds a character; IsAlive is not asked here.
bool IsMarried(CCharacter& c, const CEvaluationContext&) { return Resolve(c.GetSpouseId()) != nullptr; }
bool IsVassalTest(CCharacter& c, const CEvaluationContext&) { return c.IsVassal(); }
// Both parts are needed: a character who is no vassal but does not rule is not independent.
bool IsIndependent(CCharacter& c, const CEvaluationContext&) { return c.IsRuler() && !c.IsVassal(); }
bool IsRulerTest(CCharacter& c, const CEvaluationContext&) { return c.IsRuler(); }
bool Pregnant(CCharacter& c, const CEvaluationContext&) { return c.IsPregnant(); }
bool Command(CCharacter& c, const CEvaluationContext&) { return FindDynamicObject(c.GetCommandedUnit()) != nullptr; }
bool Combat(CCharacter& c, const CEvaluationContext&) {
  const CUnit* unit = CommandedUnit(c);
  return unit && unit->IsInCombat();
}
// Reads the siege of the province where the commanded unit stands; which side the unit is on is
// not asked. No unit or no location gives false.
bool Siege(CCharacter& c, const CEvaluationContext&) {
  const CUnit* unit = CommandedUnit(c);
  const CProvince* location = unit ? unit->GetLocation() : nullptr;
  return location && location->GetSiegeProgress() > 0.0f;
}
// Inheritance is looked at from the father's side alone, so a father who cannot be found gives
// false.
bool IsPrimaryHeir(CCharacter& c, const CEvaluationContext&) {
  CCharacter* father = Resolve(c.GetFatherId());
  return father && FirstHeirIs(*father, c, true);
}
bool IsOtherHeir(CCharacter& c, const CEvaluationContext&) {
  CCharacter* father = Resolve(c.GetFatherId());
  return father && FirstHeirIs(*father, c, false);
}
// One ruling parent is enough, but a child who rules himself is out.
bool RulerChild(CCharacter& c, const CEvaluationContext&) {
  return !c.IsRuler() && (RulingParentOf(c.GetFatherId(), c) || RulingParentOf(c.GetMotherId(), c));
}
// True for rulers alone: a courtier in a country at war gets false.
bool AtWar(CCharacter& c, const CEvaluationContext&) { return c.IsRuler() && c.GetCountry()->atWar != 0; }
bool IsComputer(CCharacter& c, const CEvaluationContext&) {
  const CCountry* country = c.GetCountry();
  return country && PlayerType[country->GetCountryId()] == Player::Computer;
}
bool HasFosterling(CCharacter& c, const CEvaluationContext&) {
  const CCountry* country = c.GetCountry();
  return country && AnyOf(country->GetCourt(), [](CCharacter* x) { return x && x->HasTrait(TRAIT_FOSTERLING); });
}
// The title ids are grouped by rank: counties below FirstDuchy, duchies from there to below
// FirstKingdom, kingdoms from there to below Count. The rank tested is that of the primary title,
// so a character whose primary title is a kingdom fails here even if he also holds counties.
bool IsCounty(CCharacter& c, const CEvaluationContext&) {
  const uint32_t id = PrimaryTitleId(c);
  return id != TitleIds::None && id < TitleIds::FirstDuchy;
}
bool IsDuchy(CCharacter& c, const CEvaluationContext&) {
  const uint32_t id = PrimaryTitleId(c);
  return id >= TitleIds::FirstDuchy && id < TitleIds::FirstKingdom;
}
bool IsKingdom(CCharacter& c, const CEvaluationContext&) {
  const uint32_t id = PrimaryTitleId(c);
  return id >= TitleIds::FirstKingdom && id < TitleIds::Count;
}
bool HasClaims(CCharacter& c, const CEvaluationContext&) { return LiveCount(c.GetClaims()) > 0; }
bool HasVassal(CCharacter& c, const CEvaluationContext&) { return LiveCount(c.GetVassals()) > 0; }
// The direction matters: the list searched belongs to the root context's character, and c is
// looked for in it. c's own list is not read, and a missing root or a root without a character
// gives false.
bool IsFriend(CCharacter& c, const CEvaluationContext& context) {
  const CEvaluationContext* root = context.GetRoot();
  const CCharacter* receiver = root ? root->GetCharacter() : nullptr;
  return receiver && receiver->friends.Contains(&c);
}
// Same direction as IsFriend: the root character's rivals are searched for c.
bool IsRival(CCharacter& c, const CEvaluationContext& context) {
  const CEvaluationContext* root = context.GetRoot();
  const CCharacter* receiver = root ? root->GetCharacter() : nullptr;
  return receiver && receiver->rivals.Contains(&c);
}
// The post is a template argument because Flag takes a function without a value, so each post
// needs a function of its own.
template <uint32_t Position>
bool HoldsPost(CCharacter& c, const CEvaluationContext&) {
  return c.GetCourtPosition() == Position;
}
// The hook may be unset, which gives false; otherwise c himself must be the character it returns.
bool IsPapalController(CCharacter& c, const CEvaluationContext&) {
  const auto& controller = CountryHooks().papalController;
  return controller && controller() == &c;
}
// Being on crusade means here that c's country is at war with the owner of the crusade's target
// province. Both hooks must be filled, and a target without an owner gives false. crusadeActive is
// asked first, so crusadeTarget is not called without a crusade.
bool OnCrusade(CCharacter& c, const CEvaluationContext&) {
  const CCountryHooks& hooks = CountryHooks();
  const CCountry* country = c.GetCountry();
  if (!country || !hooks.crusadeActive || !hooks.crusadeActive() || !hooks.crusadeTarget) return false;
  const CProvince* target = GetProvince(hooks.crusadeTarget());
  const CCountry* owner = target ? target->GetOwner() : nullptr;
  return owner && country->atWarWith[owner->GetCountryId()] != 0;
}
// One division with mercenaries in one unit of one opponent's country is enough. Opponents without
// a country are passed over, as are null units and divisions.
bool EnemyHasMercenaries(CCharacter& c, const CEvaluationContext&) {
  for (const CCharacter* opponent : Opponents(c)) {
    const CCountry* country = opponent->GetCountry();
    if (!country) continue;
    const bool hired = AnyOf(country->GetUnits(), [](CUnit* unit) {
      return unit && AnyOf(unit->GetDivisions(), [](CDivision* d) { return d && d->mercenaries != 0; });
    });
    if (hired) return true;
  }
  return false;
}

// --- Tests against a value ---

bool AgeAtLeast(CCharacter& c, int32_t value) { return c.GetAge() >= value; }
// The value is 1 for women and 0 for men.
bool GenderIs(CCharacter& c, int32_t value) { return int32_t(c.IsFemale() ? 1 : 0) == value; }
bool ReligionIs(CCharacter& c, int32_t value) { return int32_t(c.GetReligion()) == value; }
bool CultureIs(CCharacter& c, int32_t value) { return int32_t(c.GetCulture()) == value; }
bool HasTraitTest(CCharacter& c, int32_t value) { return c.HasTrait(uint32_t(value)); }
bool FatherHasTrait(CCharacter& c, int32_t value) {
  const CCharacter* father = Resolve(c.GetFatherId());
  return father && father->HasTrait(uint32_t(value));
}
// badboy is compared as a float, so 4.9 does not pass a value of 5. Without a country even 0
// fails.
bool BadboyAtLeast(CCharacter& c, int32_t value) {
  const CCountry* country = c.GetCountry();
  return country && country->badboy >= float(value);
}
bool GovernmentIs(CCharacter& c, int32_t value) {
  const CCountry* country = c.GetCountry();
  return country && int32_t(country->GetFormOfGovernment()) == value;
}
bool DemesneInRegion(CCharacter& c, int32_t value) {
  const CCountry* country = c.GetCountry();
  if (!country) return false;
  for (uint32_t id : country->GetRulerDemesne())
    if (const CProvince* p = GetProvince(int32_t(id)); p && p->GetRegion() == value) return true;
  return false;
}
// A value outside 0..AdvanceCount-1 is refused before it reaches HasAdvance. The advance has to be
// known in one demesne province, not in all.
bool DemesneKnowsAdvance(CCharacter& c, int32_t value) {
  const CCountry* country = c.GetCountry();
  if (!country || value < 0 || value >= AdvanceCount) return false;
  for (uint32_t id : country->GetRulerDemesne())
    if (const CProvince* p = GetProvince(int32_t(id)); p && p->HasAdvance(value)) return true;
  return false;
}
bool AdultCourtAtLeast(CCharacter& c, int32_t value) {
  const CCountry* country = c.GetCountry();
  if (!country) return false;
  int32_t n = 0;
  // AnyOf serves as a plain loop: the callback returns false each time so that the walk goes
  // through the whole court. Counted are the living aged 16 or more.
  AnyOf(country->GetCourt(), [&n](CCharacter* x) {
    n += x && x->GetAge() >= 16 && x->IsAlive() ? 1 : 0;
    return false;
  });
  return n >= value;
}
bool CourtiersAtLeast(CCharacter& c, int32_t value) {
  const CCountry* country = c.GetCountry();
  return country && LiveCount(country->GetCourt()) >= value;
}
bool DemesneAtLeast(CCharacter& c, int32_t value) {
  const CCountry* country = c.GetCountry();
  // Widening to 64 bits keeps the comparison signed, so a negative value is simply met and not
  // read as a huge unsigned number.
  return country && int64_t(country->CountRulerDemesne()) >= value;
}
// Supplies the test CSubjectValueTest asks for; CTitleCondition overrides Evaluate and answers for
// the title keyword itself.
bool HoldsTitle(CCharacter& c, int32_t value) {
  // Negative values must not reach the cast, where they would turn into large ids.
  const CTitle* title = value >= 0 ? CTitle::Get(uint32_t(value)) : nullptr;
  return title && title->GetCurrentHolder() == &c;
}
bool KingTitlesAtLeast(CCharacter& c, int32_t value) { return c.CountKingdomTitles() >= value; }
bool DukeTitlesAtLeast(CCharacter& c, int32_t value) { return c.CountDuchyTitles() >= value; }
bool VassalsAtLeast(CCharacter& c, int32_t value) { return LiveCount(c.GetVassals()) >= value; }
// The country test makes a character without one fail even for a value of 0, while VassalsAtLeast
// asks for no country.
bool CountVassalsAtLeast(CCharacter& c, int32_t value) { return c.GetCountry() && c.CountVassalCounts() >= value; }
bool DukeVassalsAtLeast(CCharacter& c, int32_t value) { return c.GetCountry() && c.CountVassalDukes() >= value; }
bool ChildrenAtLeast(CCharacter& c, int32_t value) { return LiveCount(c.GetChildren()) >= value; }
// A child counts when he or she can be found, is of the asked sex and is alive. With two living
// daughters and a dead son, the sons count is 0 and the daughters count is 2.
template <bool Female>
bool LivingChildrenAtLeast(CCharacter& c, int32_t value) {
  int32_t n = 0;
  AnyOf(c.GetChildren(), [&n](const CObjectId& id) {
    CCharacter* child = Resolve(id);
    n += child && child->IsFemale() == Female && child->IsAlive() ? 1 : 0;
    return false;
  });
  return n >= value;
}
bool FriendsAtLeast(CCharacter& c, int32_t value) { return LiveCount(c.friends) >= value; }
bool RivalsAtLeast(CCharacter& c, int32_t value) { return LiveCount(c.rivals) >= value; }
bool AlliesAtLeast(CCharacter& c, int32_t value) { return LiveCount(c.allies) >= value; }
bool EnemiesAtLeast(CCharacter& c, int32_t value) { return LiveCount(c.warOpponents) >= value; }
// False without a liege, whatever the value, while CSameReligionCondition is true there.
bool LiegeReligionIs(CCharacter& c, int32_t value) {
  const CCharacter* upper = UpperLiege(c);
  return upper && int32_t(upper->GetReligion()) == value;
}

// --- Tests against a number ---

template <int Attribute>
bool AttributeAtLeast(CCharacter& c, float value, const CEvaluationContext&) {
  // Compared as float, so an attribute of 7 fails a value of 7.5.
  return float(c.GetAttributes().Get(Attribute)) >= value;
}
bool LoyaltyAtLeast(CCharacter& c, float value, const CEvaluationContext&) { return c.GetLoyalty() >= value; }
bool GoldAtLeast(CCharacter& c, float value, const CEvaluationContext&) { return c.GetScore().GetGold() >= value; }
bool PrestigeAtLeast(CCharacter& c, float value, const CEvaluationContext&) {
  return c.GetScore().GetPrestige() >= value;
}
bool PietyAtLeast(CCharacter& c, float value, const CEvaluationContext&) { return c.GetScore().GetPiety() >= value; }
// Takes the relation from c's country towards the country of the context's second character; if
// either country is lacking the test fails, even for a negative value.
bool RelationAtLeast(CCharacter& c, float value, const CEvaluationContext& context) {
  const CCountry* country = c.GetCountry();
  const CCharacter* second = context.GetSecondCharacter();
  const CCountry* other = second ? second->GetCountry() : nullptr;
  return country && other && country->GetRelation(other->GetCountryId()) >= value;
}
bool StabilityAtLeast(CCharacter& c, float value, const CEvaluationContext&) {
  const CCountry* country = c.GetCountry();
  return country && country->GetStability() >= value;
}
bool EfficiencyAtLeast(CCharacter& c, float value, const CEvaluationContext&) {
  const CCountry* country = c.GetCountry();
  return country && country->GetDemesneEfficiency(0.0f) >= value;
}

// --- Tests against a set ---

bool CapitalHasEffects(CCharacter& c, const CEffectSet& set) {
  // Without a country a null province goes to HasAllEffects, which then decides the answer.
  const CCountry* country = c.GetCountry();
  return HasAllEffects(country ? country->GetCapitalProvince() : nullptr, set);
}
bool LawsInForce(CCharacter& c, const CLawSet& set) { return HasAllLaws(c.GetCountry(), set); }

// The conditions that answer for a context without a character.

// c's religion is his liege's (or the liege's liege's); true without a character or a liege.
class CSameReligionCondition : public CCondition {
public:
  bool Evaluate(const CEvaluationContext& context) const override {
    const CCharacter* c = context.GetCharacter();
    if (!c) return true;
    const CCharacter* upper = UpperLiege(*c);
    return !upper || upper->GetReligion() == c->GetReligion();
  }
};

// No opponent in the wars of c's country is of another religion; true without a character.
class CEnemySameReligionCondition : public CCondition {
public:
  bool Evaluate(const CEvaluationContext& context) const override {
    CCharacter* c = context.GetCharacter();
    if (!c) return true;
    // The first opponent of another religion settles it; with no opponents the loop does not run
    // and the answer is true.
    for (const CCharacter* opponent : Opponents(*c))
      if (opponent->GetReligion() != c->GetReligion()) return false;
    return true;
  }
};

// c holds the title; a title without holder holds only for a context without a character.
class CTitleCondition : public CSubjectValueTest<CCharacter, ReadTag, HoldsTitle> {
public:
  // With a holder, the answer is whether he is the context's character, so a context without one
  // gives false. Without a holder it turns round: a character gives false, no character gives
  // true. A negative value or a title that cannot be found counts as having no holder.
  bool Evaluate(const CEvaluationContext& context) const override {
    const CTitle* title = value_ >= 0 ? CTitle::Get(uint32_t(value_)) : nullptr;
    const CCharacter* holder = title ? title->GetCurrentHolder() : nullptr;
    const CCharacter* c = context.GetCharacter();
    return holder ? holder == c : c == nullptr;
  }
};

// The aliases from here on wrap a plain function in a condition class, so the test is fixed at
// compile time and the makers table can name it in one row.
template <bool (*T)(CCharacter&, const CEvaluationContext&)>
using Flag = CSubjectTest<CCharacter, T>;
template <ValueReader R, bool (*T)(CCharacter&, int32_t)>
using Valued = CSubjectValueTest<CCharacter, R, T>;
// Valued with ReadInteger as the reader, for counts and other plain whole numbers.
template <bool (*T)(CCharacter&, int32_t)>
using Counted = CSubjectValueTest<CCharacter, ReadInteger, T>;
template <bool (*T)(CCharacter&, float, const CEvaluationContext&)>
using Number = CSubjectNumberTest<CCharacter, T>;

}  // namespace

// Ties script keywords to makers of their condition classes; a new test needs a function or class
// above and a row here. Sons and daughters share one template with a different argument, as do the
// attributes and the court posts. KW_RULER_RELIGION tests the religion of c's liege, not c's own,
// and KW_COURT counts living adults where KW_NUM_COURTIERS does not look at age.
void RegisterCharacterConditions() {
  const struct {
    uint32_t keyword;
    ConditionMaker maker;
  } makers[] = {
      {KW_IS_ALIVE, Make<Flag<IsAliveTest>>},
      {KW_IS_MARRIED, Make<Flag<IsMarried>>},
      {KW_IS_VASSAL, Make<Flag<IsVassalTest>>},
      {KW_IS_INDEPENDENT, Make<Flag<IsIndependent>>},
      {KW_RULER, Make<Flag<IsRulerTest>>},
      {KW_PREGNANT, Make<Flag<Pregnant>>},
      {KW_COMMAND, Make<Flag<Command>>},
      {KW_COMBAT, Make<Flag<Combat>>},
      {KW_SIEGE, Make<Flag<Siege>>},
      {KW_IS_PRIMARY_HEIR, Make<Flag<IsPrimaryHeir>>},
      {KW_IS_OTHER_HEIR, Make<Flag<IsOtherHeir>>},
      {KW_RULER_CHILD, Make<Flag<RulerChild>>},
      {KW_AGE, Make<Counted<AgeAtLeast>>},
      {KW_GENDER, Make<Valued<ReadGender, GenderIs>>},
      {KW_RELIGION, Make<Valued<ReadReligion, ReligionIs>>},
      {KW_CULTURE, Make<Valued<ReadCulture, CultureIs>>},
      {KW_TRAIT, Make<Valued<ReadTrait, HasTraitTest>>},
      {KW_FATHER_TRAIT, Make<Valued<ReadTrait, FatherHasTrait>>},
      {KW_MARTIAL, Make<Number<AttributeAtLeast<CAttributes::Martial>>>},
      {KW_DIPLOMACY, Make<Number<AttributeAtLeast<CAttributes::Diplomacy>>>},
      {KW_INTRIGUE, Make<Number<AttributeAtLeast<CAttributes::Intrigue>>>},
      {KW_STEWARDSHIP, Make<Number<AttributeAtLeast<CAttributes::Stewardship>>>},
      {KW_HEALTH, Make<Number<AttributeAtLeast<CAttributes::Health>>>},
      {KW_FERTILITY, Make<Number<AttributeAtLeast<CAttributes::Fertility>>>},
      {KW_LOYALTY, Make<Number<LoyaltyAtLeast>>},
      {KW_GOLD, Make<Number<GoldAtLeast>>},
      {KW_PRESTIGE, Make<Number<PrestigeAtLeast>>},
      {KW_PIETY, Make<Number<PietyAtLeast>>},
      {KW_RELATION, Make<Number<RelationAtLeast>>},
      {KW_STABILITY, Make<Number<StabilityAtLeast>>},
      {KW_EFFICIENCY, Make<Number<EfficiencyAtLeast>>},
      {KW_BADBOY, Make<Counted<BadboyAtLeast>>},
      {KW_ATWAR, Make<Flag<AtWar>>},
      {KW_AI, Make<Flag<IsComputer>>},
      {KW_FORM_OF_GOVERMENT, Make<Valued<ReadGovernment, GovernmentIs>>},
      {KW_REGION, Make<Valued<ReadRegion, DemesneInRegion>>},
      {KW_HAS_ADVANCE, Make<Valued<ReadAdvance, DemesneKnowsAdvance>>},
      {KW_HAS_PROVINCE_EFFECT, Make<CSubjectSetTest<CCharacter, CEffectSet, CapitalHasEffects>>},
      {KW_HAS_LAW, Make<CSubjectSetTest<CCharacter, CLawSet, LawsInForce>>},
      {KW_HAS_FOSTERLING, Make<Flag<HasFosterling>>},
      {KW_COURT, Make<Counted<AdultCourtAtLeast>>},
      {KW_NUM_COURTIERS, Make<Counted<CourtiersAtLeast>>},
      {KW_SIZE_OF_DEMESNE, Make<Counted<DemesneAtLeast>>},
      {KW_COUNTY, Make<Flag<IsCounty>>},
      {KW_DUCHY, Make<Flag<IsDuchy>>},
      {KW_KINGDOM, Make<Flag<IsKingdom>>},
      {KW_TITLE, Make<CTitleCondition>},
      {KW_NUM_KING_TITLES, Make<Counted<KingTitlesAtLeast>>},
      {KW_NUM_DUKE_TITLES, Make<Counted<DukeTitlesAtLeast>>},
      {KW_HAS_CLAIMS, Make<Flag<HasClaims>>},
      {KW_HAS_VASSAL, Make<Flag<HasVassal>>},
      {KW_NUM_TOTAL_VASSALS, Make<Counted<VassalsAtLeast>>},
      {KW_NUM_COUNT_VASSALS, Make<Counted<CountVassalsAtLeast>>},
      {KW_NUM_DUKE_VASSALS, Make<Counted<DukeVassalsAtLeast>>},
      {KW_NUM_OF_CHILDREN, Make<Counted<ChildrenAtLeast>>},
      {KW_NUM_OF_SONS, Make<Counted<LivingChildrenAtLeast<false>>>},
      {KW_NUM_OF_DAUGHTERS, Make<Counted<LivingChildrenAtLeast<true>>>},
      {KW_NUM_FRIENDS, Make<Counted<FriendsAtLeast>>},
      {KW_NUM_RIVALS, Make<Counted<RivalsAtLeast>>},
      {KW_NUM_ALLIES, Make<Counted<AlliesAtLeast>>},
      {KW_NUM_ENEMIES, Make<Counted<EnemiesAtLeast>>},
      {KW_IS_FRIEND, Make<Flag<IsFriend>>},
      {KW_IS_RIVAL, Make<Flag<IsRival>>},
      {KW_STEWARD, Make<Flag<HoldsPost<Court::Steward>>>},
      {KW_MARSHAL, Make<Flag<HoldsPost<Court::Marshal>>>},
      {KW_SPYMASTER, Make<Flag<HoldsPost<Court::Spymaster>>>},
      {KW_CHAPLAIN, Make<Flag<HoldsPost<Court::Chaplain>>>},
      {KW_CHANCELLOR, Make<Flag<HoldsPost<Court::Chancellor>>>},
      {KW_PAPACY, Make<Flag<IsPapalController>>},
      {KW_ON_CRUSADE, Make<Flag<OnCrusade>>},
      {KW_SAME_RELIGION, Make<CSameReligionCondition>},
      {KW_RULER_RELIGION, Make<Valued<ReadReligion, LiegeReligionIs>>},
      {KW_ENEMY_SAME_RELIGION, Make<CEnemySameReligionCondition>},
      {KW_ENEMY_HAS_MERCENARIES, Make<Flag<EnemyHasMercenaries>>},
  };
  // The scope is part of the registration, so these rows are entered for the character scope
  // alone.
  for (const auto& m : makers) RegisterConditionMaker(SCOPE_CHARACTER, m.keyword, m.maker);
}
