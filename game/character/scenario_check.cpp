/*
 * Traces what does not fit together in a loaded game and mends a few links where one record can
 * settle another. Rulers come first: moving one into his country gives him a country before the
 * character pass looks for characters without one. The character pass changes nothing, and the
 * province pass fills in missing controllers as it goes.
 */
#include "character/scenario_check.h"

#include <cstdint>
#include <vector>

#include "character/character.h"
#include "core/logs.h"
#include "core/registry.h"
#include "country/country.h"
#include "map/province.h"
#include "map/terrain.h"

namespace {

void CheckRulers() {
  for (uint32_t id = 1; id < CountryTagCount; ++id) {
    CCountry* country = Countries[id];
    if (!country || !IsRealCountry(id)) continue;
    CCharacter* ruler = country->GetRuler();
    if (!ruler) {
      DebugTrace("Country %s has no ruler.\n", country->GetName());
      continue;
    }
    if (ruler->GetCountry() == country) {
      if (!ruler->IsAlive())
        DebugTrace("%s (id: %d) is ruler of %s but he/she is DEAD!.\n", ruler->GetName(), int(ruler->GetId().id),
                   country->GetName());
      continue;
    }
    if (ruler->GetLiege() == ruler) {
      DebugTrace("%s (id: %d) has himself as his liege.\n", ruler->GetName(), int(ruler->GetId().id));
      ruler->SetLiege(nullptr);
    }
    DebugTrace("%s (id: %d) is ruler of %s but coded as part of another court.\n", ruler->GetName(),
               int(ruler->GetId().id), country->GetName());
    // The country's record of its ruler wins over the character's own record of his court, so the
    // character is the one changed.
    ruler->SetCountry(country);
  }
}

void CheckCharacters() {
  CCharacterList* list = AllCharacters();
  if (!list) return;
  for (const auto* node = list->characters.GetHeadNode(); node; node = node->next) {
    CCharacter& character = *node->element;
    const int id = int(character.GetId().id);
    if (!character.GetCountry()) DebugTrace("Character id: %d (Name: %s) has no country.\n", id, character.GetName());
    if (character.GetCulture() == 0)
      DebugTrace("Character id: %d (Name: %s) has no culture.\n", id, character.GetName());
    // The handle is resolved rather than compared with an empty one, so a dynasty that is named
    // but does not exist is traced too.
    if (!ResolveObjectId(character.GetDynastyId()))
      DebugTrace("Character id: %d (Name: %s) has no dynasty assigned.\n", id, character.GetName());
    // Marriages: the rebuilt spouse list, copied, with pairs of equal handles traced.
    std::vector<CObjectId> spouses;
    for (const auto* spouse = character.GetSpouseList().GetHeadNode(); spouse; spouse = spouse->next)
      spouses.push_back(spouse->element);
    // Each pair is compared once, so a handle that stands three times in the list is traced three
    // times: places 0 and 1, 0 and 2, 1 and 2.
    for (size_t a = 0; a < spouses.size(); ++a)
      for (size_t b = a + 1; b < spouses.size(); ++b)
        if (spouses[a] == spouses[b])
          DebugTrace("Character id: %d (Name: %s) is married twice.\n", id, character.GetName());
  }
}

void CheckProvinces() {
  for (int32_t id = 0; id <= MaxProvinceId; ++id) {
    CProvince* province = GetProvince(id);
    if (!province) continue;
    CCountry* owner = province->GetOwner();
    // Only this direction is mended. A controller without an owner is traced below and left as it
    // is.
    if (owner && !province->GetController()) province->LinkController(owner);
    if (owner && IsWaterTerrain(province->GetTerrain()))
      DebugTrace("Province %d is specified as owned by %s, but is not land\n.", int(id), owner->GetName());
    if (!owner && province->GetController())
      DebugTrace("Province %d is specififed as controlled by %s but nobody is specified as owner\n", int(id),
                 province->GetController()->GetName());
    // Province 0 is spared this test alone; the ones above apply to it as well.
    if (id >= 1 && !owner && !IsWaterTerrain(province->GetTerrain()))
      DebugTrace("Province %d is a land province without an owner.\n", int(id));
  }
}

}  // namespace

void CheckScenario() {
  CheckRulers();
  CheckCharacters();
  CheckProvinces();
}
