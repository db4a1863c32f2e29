/*
 * Holds the parts of the condition shapes that need no template: readers that turn the right side
 * of a value statement into an i32, and lookups that the tests share. A reader runs while the
 * block is parsed, and the number it stores goes to the test at each evaluation. The lookups
 * follow links from a character, country or context and answer null, an empty list or false where
 * a link is absent.
 */
#include "scriptevents/condition_kinds.h"

#include <cstdlib>

#include "character/character.h"
#include "character/law.h"
#include "character/trait.h"
#include "core/culture.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "map/advance.h"
#include "map/geography.h"
#include "map/province.h"
#include "map/province_sets.h"
#include "map/terrain.h"
#include "military/division.h"

namespace condition_kinds {

// atoi stops at the first character that cannot continue the integer: 12.7 reads as 12, and a word
// as 0.
void ReadInteger(CParser& parser, int32_t& value) { value = int32_t(std::atoi(parser.rhs.text)); }
void ReadReligion(CParser& parser, int32_t& value) { value = ReligionFromKeyword(parser.rhs.id); }
void ReadCulture(CParser& parser, int32_t& value) { value = CultureIndexByName(parser.rhs.text); }
void ReadTrait(CParser& parser, int32_t& value) { value = int32_t(TraitFromKeyword(parser.rhs.id)); }
void ReadRegion(CParser& parser, int32_t& value) { value = RegionIndexFromName(parser.rhs.text); }
void ReadTag(CParser& parser, int32_t& value) { value = int32_t(TagToId(parser.rhs.text)); }
void ReadAdvance(CParser& parser, int32_t& value) { value = AdvanceIndexFromToken(parser.rhs.id); }
void ReadGender(CParser& parser, int32_t& value) { value = parser.rhs.id == KW_MALE ? 0 : 1; }
// An unlisted keyword leaves value alone, so it stays at its initial number or at what an earlier
// statement stored.
void ReadGovernment(CParser& parser, int32_t& value) {
  switch (parser.rhs.id) {
    case KW_FEUDAL:
      value = 0;
      break;
    case KW_REPUBLICAN:
      value = 1;
      break;
    case KW_ECCLESTICAL:
      value = 2;
      break;
    case KW_KNIGHT_ORDER:
      value = 3;
      break;
    default:
      break;
  }
}
void ReadTerrain(CParser& parser, int32_t& value) { value = int32_t(TerrainFromName(parser.rhs.text)); }

// Climbs two steps at most: in a chain c, A, B, C the answer is B, and where A has no liege it is
// A.
CCharacter* UpperLiege(const CCharacter& c) {
  CCharacter* liege = c.GetLiege();
  if (!liege) return nullptr;
  CCharacter* upper = liege->GetLiege();
  return upper ? upper : liege;
}

// Stops at the first law the country lacks; an empty set holds for any country.
bool HasAllLaws(const CCountry* country, const CLawSet& set) {
  if (!country) return false;
  for (uint32_t law = 0; law < LawCount; ++law)
    if (set.HasLaw(law) && !country->HasLaw(law)) return false;
  return true;
}

bool HasAllEffects(const CProvince* province, const CEffectSet& set) {
  if (!province) return false;
  for (int32_t type = 0; type < EffectTypeCount; ++type)
    if (set.Has(type) && !province->HasEffect(type)) return false;
  return true;
}

// dynamic_cast answers null both for a null pointer and for an object that is no CDivision, so one
// test covers both.
CUnit* CommandedUnit(const CCharacter& c) {
  auto* division = dynamic_cast<CDivision*>(FindDynamicObject(c.GetCommandedUnit()));
  return division ? division->unit : nullptr;
}

// An opponent met in two wars appears twice. A hook that is not set counts as a side that does not
// resolve.
std::vector<CCharacter*> Opponents(const CCharacter& c) {
  std::vector<CCharacter*> out;
  const CCountry* country = c.GetCountry();
  if (!country) return out;
  const CCountryHooks& hooks = CountryHooks();
  for (CWar* war : country->GetWars()) {
    CCharacter* attacker = hooks.warAttacker ? hooks.warAttacker(war) : nullptr;
    CCharacter* defender = hooks.warDefender ? hooks.warDefender(war) : nullptr;
    CCharacter* opponent = attacker == &c ? defender : attacker;
    if (opponent) out.push_back(opponent);
  }
  return out;
}

template <>
CCharacter* SubjectOf<CCharacter>(const CEvaluationContext& context) {
  return context.GetCharacter();
}
template <>
CProvince* SubjectOf<CProvince>(const CEvaluationContext& context) {
  return context.GetProvince();
}

}  // namespace condition_kinds
