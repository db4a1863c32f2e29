// Whether each of many characters may marry one suitor, with what concerns the suitor alone (his
// marriage, age, parents, rule) asked once for all of them. CCharacter::CanMarry asks it for one.
#pragma once

#include <cstdint>

#include "character/character.h"
#include "character/trait_ids.h"
#include "country/country.h"

class CMarriageSuitor {
public:
  CMarriageSuitor(const CCharacter& suitor, int32_t today)
      : suitor_(suitor),
        mother_(CCharacter::FromObjectId(suitor.GetMotherId())),
        father_(CCharacter::FromObjectId(suitor.GetFatherId())),
        female_(suitor.IsFemale()),
        rules_(suitor.IsRuler()) {
    const CCountry* country = suitor.GetCountry();
    open_ = !suitor.GetSpouse() && !suitor.HasTrait(TRAIT_FOSTERLING) && suitor.GetAgeOn(today) >= MarriageAge &&
            !(rules_ && country && RulesChurchOrOrder(*country));
  }

  // Whether the suitor may marry anyone at all.
  bool MayMarryAnyone() const { return open_; }

  // Whether the suitor may marry b, of the age given today, in a country of the ruler given (none
  // without a country or a ruler).
  bool MayMarry(const CCharacter& b, int32_t age, const CCharacter* bRuler) const {
    // The fields of b's record first, then her traits, her parents' records and her relations.
    if (!open_ || b.IsFemale() == female_ || age < MarriageAge) return false;
    if (b.GetMotherId() == suitor_.GetId() || b.GetFatherId() == suitor_.GetId()) return false;
    if (mother_ == &b || father_ == &b) return false;
    if (bRuler == &b && (rules_ || RulesChurchOrOrder(*b.GetCountry()))) return false;
    if (b.HasTrait(TRAIT_FOSTERLING)) return false;
    // A parent shared: only when the suitor's is known. A character is found under his one handle,
    // so b names the same parent by the same handle, and nothing need be looked up.
    if (father_ && b.GetFatherId() == suitor_.GetFatherId()) return false;
    if (mother_ && b.GetMotherId() == suitor_.GetMotherId()) return false;
    return !b.GetSpouse();
  }

private:
  static constexpr int32_t MarriageAge = 16;
  static constexpr uint32_t GovernmentEcclesiastical = 2;
  static constexpr uint32_t GovernmentKnightOrder = 3;
  static bool RulesChurchOrOrder(const CCountry& country) {
    const uint32_t form = country.GetFormOfGovernment();
    return form == GovernmentEcclesiastical || form == GovernmentKnightOrder;
  }

  const CCharacter& suitor_;
  const CCharacter* mother_;
  const CCharacter* father_;
  bool female_, rules_, open_;
};
