/*
 * Compares characters by dynasty record and builds message labels, giving empty text when there is
 * no one to name.
 */
#include "character/character_life.h"

#include "character/character.h"
#include "character/dynasty.h"
#include "core/registry.h"
#include "country/country.h"

bool IsSameDynastyLine(const CCharacter& a, const CCharacter& b) {
  // A handle to another kind of object also casts to null.
  auto record = [](const CCharacter& c) { return dynamic_cast<const CDynasty*>(ResolveObjectId(c.GetDynastyId())); };
  return record(a) == record(b);
}

std::string CharacterLabel(const CCharacter* character) {
  return character ? character->FormatDisplayName() : std::string();
}

std::string RulerLabel(const CCountry* country) { return CharacterLabel(country ? country->GetRuler() : nullptr); }
