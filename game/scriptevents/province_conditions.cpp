// The tests of the province scope (the province, its owner and the owner's ruler) and of the
// province-pair scope (the two provinces compared).

#include <cstdint>

#include "character/character.h"
#include "character/law.h"
#include "country/country.h"
#include "map/advance.h"
#include "map/four_estates.h"
#include "map/province.h"
#include "map/province_sets.h"
#include "military/unit.h"
#include "scriptevents/condition_kinds.h"
#include "scriptevents/keyword_conditions.h"

namespace {

using namespace condition_kinds;

// Answers the script conditions about a single province or a pair of provinces. Small predicates
// do the comparing, and templates such as CSubjectValueTest and CPairTest wrap each one into a
// condition class, with a reader function that turns the script's word into the value compared.
// RegisterProvinceConditions ties these classes to a scope and a keyword. Ruler tests start from
// RulerOf, which gives null for an unowned province, and they turn that null into a failed
// condition. The predicates read the province and leave it unchanged.
CCharacter* RulerOf(const CProvince& p) {
  const CCountry* owner = p.GetOwner();
  return owner ? owner->GetRuler() : nullptr;
}

// The estate's share of the privileges as the income rules see them: clamped to 0..1 and normalised
// to a sum of 1. Worked out aside, so that asking never changes the province.
float PrivilegeShare(const CProvince& p, int estate) {
  // Work is done on a local copy of the shares. Raw values of 0.5, 1.5 and -0.2 with the rest at 0
  // are clamped to 0.5, 1 and 0, which sum to 1.5, so the first estate's share is 0.5 / 1.5, about
  // 0.33.
  const CFourEstates& raw = p.GetRawPrivileges();
  float shares[CFourEstates::Count] = {};
  float sum = 0.0f;
  for (int e = 0; e < CFourEstates::Count; ++e) {
    const float v = raw.Get(e);
    shares[e] = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    sum += shares[e];
  }
  // The test on the sum keeps a province whose privileges are all zero or below from dividing by
  // zero; each estate's share is then 0.
  return sum > 0.0f ? shares[estate] / sum : 0.0f;
}
// Loyalty is clamped but, unlike power, not divided by a sum, so the estates' loyalties are
// independent of each other: a raw 1.3 reads as 1 whatever the others hold.
float EstateLoyalty(const CProvince& p, int estate) {
  const float v = p.GetRawLoyalty().Get(estate);
  return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// --- Tests of the province alone ---

bool IsBesieged(CProvince& p, const CEvaluationContext&) { return p.GetSiegeProgress() > 0.0f; }
bool OwnerIsComputer(CProvince& p, const CEvaluationContext&) {
  const CCountry* owner = p.GetOwner();
  // PlayerType is indexed by the country id, so the owner has to be checked first; an unowned
  // province fails the test.
  return owner && PlayerType[owner->GetCountryId()] == Player::Computer;
}
bool RegimentMobilized(CProvince& p, const CEvaluationContext&) { return p.GetDivision() != nullptr; }

// The province's religion (culture) is that of the top of the ruler's liege chain, at most two levels up.
bool SameReligionAsRealm(CProvince& p, int32_t) {
  const CCharacter* ruler = RulerOf(p);
  if (!ruler) return false;
  // When UpperLiege gives null the ruler himself stands for the realm, so the province is then
  // compared with its own ruler.
  const CCharacter* upper = UpperLiege(*ruler);
  return p.GetReligion() == int32_t((upper ? upper : ruler)->GetReligion());
}
// Follows the same path as the religion test, with the ruler himself as the fallback when there is
// no upper liege.
bool SameCultureAsRealm(CProvince& p, int32_t) {
  const CCharacter* ruler = RulerOf(p);
  if (!ruler) return false;
  const CCharacter* upper = UpperLiege(*ruler);
  return p.GetCulture() == int32_t((upper ? upper : ruler)->GetCulture());
}

// --- Tests against a value ---

bool ProvinceIs(CProvince& p, int32_t value) { return int32_t(p.GetId()) == value; }
// The script names a province, not an area: area = 12 holds in each province that shares province
// 12's area. The range check comes before GetProvince because the number is taken straight from
// the script.
bool SameArea(CProvince& p, int32_t value) {
  const CProvince* other = value >= 0 && value <= LastProvinceId ? GetProvince(value) : nullptr;
  return other && p.GetArea() == other->GetArea();
}
bool RegionIs(CProvince& p, int32_t value) { return p.GetRegion() == value; }
bool TerrainIs(CProvince& p, int32_t value) { return int32_t(p.GetTerrain()) == value; }
bool ReligionIs(CProvince& p, int32_t value) { return p.GetReligion() == value; }
bool CultureIs(CProvince& p, int32_t value) { return p.GetCulture() == value; }
// The value turns the question round: yes holds in the owner's capital, no holds in the owner's
// other provinces. An unowned province fails both ways, so "no" is not the plain opposite of
// "yes".
bool IsCapital(CProvince& p, int32_t value) {
  const CCountry* owner = p.GetOwner();
  return owner && (owner->capital == p.GetId()) == (value != 0);
}
// Works as IsCapital does, but against the capital of the owner's top liege, and fails for yes and
// no alike when there is no top liege.
bool IsRealmCapital(CProvince& p, int32_t value) {
  CCountry* owner = p.GetOwner();
  const CCountry* top = owner ? owner->GetTopLiege() : nullptr;
  return top && (top->capital == p.GetId()) == (value != 0);
}
bool OwnerIs(CProvince& p, int32_t value) {
  const CCountry* owner = p.GetOwner();
  return owner && int32_t(owner->GetCountryId()) == value;
}
// Adds up the divisions of the units that the owner itself returns, not those of its top liege,
// and compares the total with the script's number.
bool RealmRegimentsAtLeast(CProvince& p, int32_t value) {
  const CCountry* owner = p.GetOwner();
  if (!owner) return false;
  int64_t n = 0;
  // AnyOf serves as a plain loop here: the callback answers false each time so that the walk does
  // not stop early and the sum covers the whole list. Null units add nothing.
  AnyOf(owner->GetUnits(), [&n](CUnit* unit) {
    n += unit ? unit->GetDivisionCount() : 0;
    return false;
  });
  return n >= value;
}
// Research focus is held per advance group, so naming any advance of the focused group gives true.
// ReadFocusAdvance reports a bad word but keeps its value, which is why the range is checked again
// before the lookup.
bool AdvanceIsFocus(CProvince& p, int32_t value) {
  const CCountry* owner = p.GetOwner();
  const CAdvance* advance = value >= 0 && value < AdvanceCount ? GetAdvance(value) : nullptr;
  return owner && advance && owner->IsResearchFocus(advance->GetGroup());
}
bool RulerHasTrait(CProvince& p, int32_t value) {
  const CCharacter* ruler = RulerOf(p);
  return ruler && ruler->HasTrait(uint32_t(value));
}
bool RulerReligionIs(CProvince& p, int32_t value) {
  const CCharacter* ruler = RulerOf(p);
  return ruler && int32_t(ruler->GetReligion()) == value;
}
bool RulerCultureIs(CProvince& p, int32_t value) {
  const CCharacter* ruler = RulerOf(p);
  return ruler && int32_t(ruler->GetCulture()) == value;
}

// --- Tests against a number ---

template <int Estate>
bool PowerAtLeast(CProvince& p, float value, const CEvaluationContext&) {
  // The threshold applies to the normalised share, so one estate can fall below it because another
  // rose: raw 0.5 and 0.5 give 0.5 each, but once the second reaches 1 the first has only 0.33.
  return PrivilegeShare(p, Estate) >= value;
}
template <int Estate>
bool LoyaltyAtLeast(CProvince& p, float value, const CEvaluationContext&) {
  // Loyalty is capped at 1, so a threshold above 1 cannot be met.
  return EstateLoyalty(p, Estate) >= value;
}
// The attribute is a template argument rather than a parameter, so that each instance is a plain
// function with the signature that CSubjectNumberTest takes.
template <int Attribute>
bool RulerAttributeAtLeast(CProvince& p, float value, const CEvaluationContext&) {
  const CCharacter* ruler = RulerOf(p);
  return ruler && float(ruler->GetAttributes().Get(Attribute)) >= value;
}
// Part selects the score: 0 is gold, 1 is prestige and anything else is piety. The registration
// table uses 0, 1 and 2.
template <int Part>
bool RulerScoreAtLeast(CProvince& p, float value, const CEvaluationContext&) {
  const CCharacter* ruler = RulerOf(p);
  if (!ruler) return false;
  const CScoreTriple score = ruler->GetScore();
  return (Part == 0 ? score.GetGold() : Part == 1 ? score.GetPrestige() : score.GetPiety()) >= value;
}

// --- Tests against a set ---

bool HasImprovements(CProvince& p, const CImprovementSet& set) {
  // The set is a list of requirements: the first wanted type that the province lacks ends the walk
  // with false, and an empty set holds.
  for (int32_t type = 0; type < ImprovementTypeCount; ++type)
    if (set.Has(type) && !p.HasImprovement(type)) return false;
  return true;
}
// As with improvements, all the advances in the set must be known; extra ones do not matter, and
// an empty set holds.
bool KnowsAdvances(CProvince& p, const CAdvanceSet& set) {
  for (int32_t advance = 0; advance < AdvanceCount; ++advance)
    if (set.Has(advance) && !p.HasAdvance(advance)) return false;
  return true;
}
bool HasEffects(CProvince& p, const CEffectSet& set) { return HasAllEffects(&p, set); }
// Each effect in the set must be found in some neighbour, but not in the same one: with effects A
// and B wanted, A in one neighbour and B in another is enough. A province without movement
// neighbours fails unless the set is empty.
bool NeighbourHasEffects(CProvince& p, const CEffectSet& set) {
  for (int32_t type = 0; type < EffectTypeCount; ++type) {
    if (!set.Has(type)) continue;
    bool found = false;
    // The found flag is part of the loop condition, so the search for one effect stops at the
    // first neighbour that has it. A neighbour id that gives no province is passed over.
    for (int32_t i = 0; i < p.GetMovementNeighbourCount() && !found; ++i) {
      const CProvince* neighbour = GetProvince(int32_t(p.GetNeighbourRecord(i).neighbour));
      found = neighbour && neighbour->HasEffect(type);
    }
    if (!found) return false;
  }
  return true;
}
bool OwnerLawsInForce(CProvince& p, const CLawSet& set) { return HasAllLaws(p.GetOwner(), set); }

// value = yes keeps 1, any other word gives 0; each statement starts again at 1.
void ReadYesNo(CParser& parser, int32_t& value) { value = parser.rhs.id == KW_YES ? 1 : 0; }

// A value test whose value is yes unless the script says otherwise. It is meant for predicates
// such as IsCapital that take 1 or 0 and use it to choose the direction of the question.
template <ValueReader R, bool (*T)(CProvince&, int32_t)>
class CYesNoTest : public CSubjectValueTest<CProvince, R, T> {
public:
  // The base class depends on the template arguments, so value_ has to be reached through this->;
  // the bare name would not be looked up there.
  CYesNoTest() { this->value_ = 1; }
  int ReadField(CParser& parser) override {
    // The reset must come before the base call; after it, it would overwrite what the base had
    // just read.
    this->value_ = 1;
    return CSubjectValueTest<CProvince, R, T>::ReadField(parser);
  }
};

// area = <province id>: an id outside the map is reported and the condition fails.
class CAreaCondition : public CSubjectValueTest<CProvince, ReadInteger, SameArea> {
public:
  int ReadField(CParser& parser) override {
    // The base reads first, so that value_ already holds the new number when its range is checked.
    // The report does not change value_; SameArea checks the range again and answers false.
    const int answer = CSubjectValueTest::ReadField(parser);
    if (parser.lhs.id == KW_VALUE && (value_ < 0 || value_ > LastProvinceId)) parser.ReportError("invalid province id");
    return answer;
  }
};

// advance_focus = <advance>: a word that names no advance is reported.
void ReadFocusAdvance(CParser& parser, int32_t& value) {
  ReadAdvance(parser, value);
  // The value is kept after the report, and AdvanceIsFocus answers false for it because it is out
  // of range.
  if (value < 0 || value >= AdvanceCount) parser.ReportError("Unknown advance type");
}

// --- The pair ---

template <bool (*Test)(const CProvince& a, const CProvince& b)>
class CPairTest : public CCondition {
public:
  // Both provinces must be in the context, otherwise the condition fails; this check lets the pair
  // predicates take references and skip null tests on the provinces.
  bool Evaluate(const CEvaluationContext& context) const override {
    const CProvince* a = context.GetProvince();
    const CProvince* b = context.GetSecondProvince();
    return a && b && Test(*a, *b);
  }
};
bool PairSameCulture(const CProvince& a, const CProvince& b) { return a.GetCulture() == b.GetCulture(); }
bool PairSameReligion(const CProvince& a, const CProvince& b) { return a.GetReligion() == b.GetReligion(); }
// It is the owning countries that are compared, not the ruler characters.
bool PairSameRuler(const CProvince& a, const CProvince& b) { return a.GetOwner() == b.GetOwner(); }
// Holds for two different owners under one top liege. Two provinces of the same owner fail here
// because of x != y; PairSameRuler covers that case.
bool PairSameRealm(const CProvince& a, const CProvince& b) {
  CCountry* x = a.GetOwner();
  CCountry* y = b.GetOwner();
  return x && y && x != y && x->GetTopLiege() == y->GetTopLiege();
}

// These aliases fix the subject to CProvince, so a table row names only the reader or set and the
// predicate. The predicate is a template argument, which makes each row's condition a type of its
// own.
template <bool (*T)(CProvince&, const CEvaluationContext&)>
using Flag = CSubjectTest<CProvince, T>;
template <ValueReader R, bool (*T)(CProvince&, int32_t)>
using Valued = CSubjectValueTest<CProvince, R, T>;
template <bool (*T)(CProvince&, float, const CEvaluationContext&)>
using Number = CSubjectNumberTest<CProvince, T>;
template <class Set, bool (*T)(CProvince&, const Set&)>
using WithSet = CSubjectSetTest<CProvince, Set, T>;

}  // namespace

// Makers are keyed by scope and keyword together: KW_SAME_CULTURE and KW_SAME_RELIGION appear
// twice, once comparing a province with its realm and once comparing two provinces. A new test
// needs a predicate and a row whose reader yields the kind of value the predicate compares.
void RegisterProvinceConditions() {
  using E = CFourEstates;
  const struct {
    uint32_t scope;
    uint32_t keyword;
    ConditionMaker maker;
  } makers[] = {
      {SCOPE_PROVINCE, KW_PROVINCE, Make<Valued<ReadInteger, ProvinceIs>>},
      {SCOPE_PROVINCE, KW_AREA, Make<CAreaCondition>},
      {SCOPE_PROVINCE, KW_REGION, Make<Valued<ReadRegion, RegionIs>>},
      {SCOPE_PROVINCE, KW_TERRAIN, Make<Valued<ReadTerrain, TerrainIs>>},
      {SCOPE_PROVINCE, KW_RELIGION, Make<Valued<ReadReligion, ReligionIs>>},
      {SCOPE_PROVINCE, KW_CULTURE, Make<Valued<ReadCulture, CultureIs>>},
      {SCOPE_PROVINCE, KW_IS_BESIEGED, Make<Flag<IsBesieged>>},
      {SCOPE_PROVINCE, KW_CAPITAL, Make<CYesNoTest<ReadYesNo, IsCapital>>},
      {SCOPE_PROVINCE, KW_REALM_CAPITAL, Make<CYesNoTest<ReadYesNo, IsRealmCapital>>},
      {SCOPE_PROVINCE, KW_DEMESNE, Make<Valued<ReadTag, OwnerIs>>},
      {SCOPE_PROVINCE, KW_AI, Make<Flag<OwnerIsComputer>>},
      {SCOPE_PROVINCE, KW_REGIMENT_MOBILIZED, Make<Flag<RegimentMobilized>>},
      {SCOPE_PROVINCE, KW_REALM_REGIMENTS, Make<Valued<ReadInteger, RealmRegimentsAtLeast>>},
      {SCOPE_PROVINCE, KW_NOBLE_POWER, Make<Number<PowerAtLeast<E::Nobles>>>},
      {SCOPE_PROVINCE, KW_CLERGY_POWER, Make<Number<PowerAtLeast<E::Clergy>>>},
      {SCOPE_PROVINCE, KW_BURGHER_POWER, Make<Number<PowerAtLeast<E::Burghers>>>},
      {SCOPE_PROVINCE, KW_PEASANT_POWER, Make<Number<PowerAtLeast<E::Peasants>>>},
      {SCOPE_PROVINCE, KW_NOBLE_LOYALTY, Make<Number<LoyaltyAtLeast<E::Nobles>>>},
      {SCOPE_PROVINCE, KW_CLERGY_LOYALTY, Make<Number<LoyaltyAtLeast<E::Clergy>>>},
      {SCOPE_PROVINCE, KW_BURGHER_LOYALTY, Make<Number<LoyaltyAtLeast<E::Burghers>>>},
      {SCOPE_PROVINCE, KW_PEASANT_LOYALTY, Make<Number<LoyaltyAtLeast<E::Peasants>>>},
      {SCOPE_PROVINCE, KW_HAS_IMPROVEMENT, Make<WithSet<CImprovementSet, HasImprovements>>},
      {SCOPE_PROVINCE, KW_HAS_ADVANCE, Make<WithSet<CAdvanceSet, KnowsAdvances>>},
      {SCOPE_PROVINCE, KW_HAS_PROVINCE_EFFECT, Make<WithSet<CEffectSet, HasEffects>>},
      {SCOPE_PROVINCE, KW_NEIGHBOR_PROVINCE_EFFECT, Make<WithSet<CEffectSet, NeighbourHasEffects>>},
      {SCOPE_PROVINCE, KW_HAS_LAW, Make<WithSet<CLawSet, OwnerLawsInForce>>},
      {SCOPE_PROVINCE, KW_ADVANCE_FOCUS, Make<Valued<ReadFocusAdvance, AdvanceIsFocus>>},
      {SCOPE_PROVINCE, KW_TRAIT, Make<Valued<ReadTrait, RulerHasTrait>>},
      {SCOPE_PROVINCE, KW_RULER_RELIGION, Make<Valued<ReadReligion, RulerReligionIs>>},
      {SCOPE_PROVINCE, KW_RULER_CULTURE, Make<Valued<ReadCulture, RulerCultureIs>>},
      {SCOPE_PROVINCE, KW_RULER_MARTIAL, Make<Number<RulerAttributeAtLeast<CAttributes::Martial>>>},
      {SCOPE_PROVINCE, KW_RULER_DIPLOMACY, Make<Number<RulerAttributeAtLeast<CAttributes::Diplomacy>>>},
      {SCOPE_PROVINCE, KW_RULER_INTRIGUE, Make<Number<RulerAttributeAtLeast<CAttributes::Intrigue>>>},
      {SCOPE_PROVINCE, KW_RULER_STEWARDSHIP, Make<Number<RulerAttributeAtLeast<CAttributes::Stewardship>>>},
      {SCOPE_PROVINCE, KW_RULER_GOLD, Make<Number<RulerScoreAtLeast<0>>>},
      {SCOPE_PROVINCE, KW_RULER_PRESTIGE, Make<Number<RulerScoreAtLeast<1>>>},
      {SCOPE_PROVINCE, KW_RULER_PIETY, Make<Number<RulerScoreAtLeast<2>>>},
      {SCOPE_PROVINCE, KW_SAME_RELIGION, Make<Valued<ReadInteger, SameReligionAsRealm>>},
      {SCOPE_PROVINCE, KW_SAME_CULTURE, Make<Valued<ReadInteger, SameCultureAsRealm>>},
      {SCOPE_PROVINCE_PAIR, KW_SAME_CULTURE, Make<CPairTest<PairSameCulture>>},
      {SCOPE_PROVINCE_PAIR, KW_SAME_RELIGION, Make<CPairTest<PairSameReligion>>},
      {SCOPE_PROVINCE_PAIR, KW_SAME_RULER, Make<CPairTest<PairSameRuler>>},
      {SCOPE_PROVINCE_PAIR, KW_SAME_REALM, Make<CPairTest<PairSameRealm>>},
  };
  for (const auto& m : makers) RegisterConditionMaker(m.scope, m.keyword, m.maker);
}
