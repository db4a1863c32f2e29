/*
 * Decides how each province is coloured in the current map mode and writes the result, a ramp
 * column and a shade, into the province records, from which the renderer picks its pixels.
 * SetMapMode stores the country and the mode, resets the shades, invalidates the view, recolours
 * through ColourProvince and marks the selected province last. The settings live in one shared
 * record, so ReapplyMapMode can repeat the last choice after ownership or selection has changed.
 */
#include "map/map_modes.h"

#include "app/scenario_info.h"
#include "core/culture.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "map/map_hooks.h"
#include "map/map_view.h"
#include "map/province.h"
#include "map/terrain.h"

namespace {

// Colour codes: columns of the colour ramps.
enum : uint32_t {
  CodeNoOwner = 0,
  // Also used in mode 2 for owned provinces and in mode 3 for owners that have the selected law.
  CodeVassal = 1,
  CodeLand = 2,
  CodeAlly = 3,
  CodeClaim = 9,
  CodeOwn = 11,
  CodeEnemy = 16,
  CodeSameRealm = 17,
  CodeWater = 23,
};

CMapViewSettings& State() { return MapViewSettings(); }

bool IsWater(const CProvince& province) { return IsWaterTerrain(province.GetTerrain()); }

// Falls back to the plain land colour when the country or its tag is missing.
uint32_t TagColour(const CCountry* country) {
  const CCountryTag* tag = country ? GetCountryTag(country->GetCountryId()) : nullptr;
  return tag ? tag->colour : CodeLand;
}

uint32_t TagColourOf(uint32_t countryId) {
  const CCountryTag* tag = GetCountryTag(countryId);
  return tag ? tag->colour : CodeLand;
}

// Mode 1 as the country c sees it (V is c's record, or none).
uint32_t PoliticalCode(const CProvince& province, uint32_t c, CCountry* viewer) {
  // The first test that holds decides, so their order is the priority: a direct vassal at war with
  // c still shows as a vassal, and a claim shows only when no relation applies.
  if (IsWater(province)) return CodeWater;
  CCountry* owner = HookProvinceOwner(&province);
  if (!owner || !owner->GetRuler()) return CodeLand;
  if (owner->GetCountryId() == c) return CodeOwn;
  const ICharacterWorld* characters = CharacterWorld();
  const CCharacter* liege = characters ? characters->GetLiege(*owner->GetRuler()) : nullptr;
  if (liege && characters->GetCountryId(*liege) == c) return CodeVassal;
  if (viewer && owner->GetTopLiege() == viewer->GetTopLiege()) return CodeSameRealm;
  // c indexes the owner's war and alliance tables, so the bound is checked before each use.
  if (c < CountryTagCount && owner->atWarWith[c]) return CodeEnemy;
  if (c < CountryTagCount && owner->alliedWith[c]) return CodeAlly;
  const CMapHooks& hooks = MapHooks();
  if (viewer && viewer->GetRuler() && hooks.hasClaim && hooks.hasClaim(viewer->GetRuler(), province.GetId()))
    return CodeClaim;
  return CodeLand;
}

void ColourProvince(CProvince& province, int32_t id, int32_t mode, uint32_t c, CCountry* viewer) {
  const CMapHooks& hooks = MapHooks();
  switch (mode) {
    case 0:
      province.SetMapColour(IsWater(province) ? CodeWater : CodeLand);
      break;
    case 1:
      province.SetMapColour(PoliticalCode(province, c, viewer));
      break;
    case 2:
      if (HookProvinceOwner(&province)) {
        // The value becomes a shade from 0 to 27: 0 gives 0, 5 gives 155 / 10 = 15, and 9 or more
        // gives 279 / 10 = 27. A higher shade moves the pixel to a lower ramp row, towards the
        // parchment end.
        const int32_t value = std::clamp(int32_t(province.GetBaseValue()), 0, 9);
        province.SetMapColour(CodeVassal);
        province.SetShade(value * 31 / 10);
      } else {
        province.SetMapColour(IsWater(province) ? CodeWater : CodeNoOwner);
      }
      break;
    case 3: {
      if (IsWater(province)) {
        province.SetMapColour(CodeWater);
        break;
      }
      const CCountry* owner = HookProvinceOwner(&province);
      // -1 stands for no selected law and leaves all land plain.
      const int32_t law = hooks.selectedLaw ? hooks.selectedLaw() : -1;
      province.SetMapColour(owner && law >= 0 && owner->HasLaw(uint32_t(law)) ? uint32_t(CodeVassal)
                                                                              : uint32_t(CodeLand));
      break;
    }
    case 4: {
      if (IsWater(province)) {
        province.SetMapColour(CodeWater);
        break;
      }
      uint32_t code = CodeLand;
      if (hooks.selectedAdvanceGroup) {
        static constexpr uint32_t kMemberCodes[5] = {5, 1, 7, 12, 22};
        const std::array<int32_t, 5> members = hooks.selectedAdvanceGroup();
        // Searches from the last member down, so the highest one the province has sets the colour:
        // with members 0 and 2 present the code is 7. Negative entries are empty places.
        for (int32_t m = 4; m >= 0; --m) {
          if (members[size_t(m)] >= 0 && province.HasAdvance(members[size_t(m)])) {
            code = kMemberCodes[m];
            break;
          }
        }
      }
      province.SetMapColour(code);
      break;
    }
    case 5: {
      if (IsWater(province)) {
        province.SetMapColour(CodeWater);
        break;
      }
      CCountry* owner = HookProvinceOwner(&province);
      CCountry* top = owner ? owner->GetTopLiege() : nullptr;
      // An owner without a top liege is coloured as its own realm.
      province.SetMapColour(owner ? TagColour(top ? top : owner) : CodeLand);
      break;
    }
    case 6: {
      if (IsWater(province)) {
        province.SetMapColour(CodeWater);
        break;
      }
      // Without the slot heresy is -1 and no province counts as heretic. The flag changes the
      // colour of two religions only, 14 to 16 and 19 to 21.
      const int32_t heresy = hooks.heresyEffect ? hooks.heresyEffect() : -1;
      const bool heretic = heresy >= 0 && province.HasEffect(heresy);
      switch (province.GetReligion()) {
        case RELIGION_CATHOLIC:
          province.SetMapColour(heretic ? 16 : 14);
          break;
        case RELIGION_ORTHODOX:
          province.SetMapColour(heretic ? 21 : 19);
          break;
        case RELIGION_MUSLIM:
          province.SetMapColour(1);
          break;
        case RELIGION_JEWISH:
          province.SetMapColour(9);
          break;
        case RELIGION_PAGAN:
          province.SetMapColour(10);
          break;
        default:
          break;  // keeps its colour
      }
      break;
    }
    case 7: {
      if (IsWater(province)) {
        province.SetMapColour(CodeWater);
        break;
      }
      const ScenarioInfo* info = GetScenarioInfo();
      // The cast turns a negative id into a huge one, so a single comparison guards the array
      // index.
      const bool his = info && uint32_t(id) < ScenarioInfo::ProvinceCount && info->provinceOwners[id] == c;
      province.SetMapColour(his ? TagColourOf(c) : CodeLand);
      break;
    }
    default:
      break;
  }
}

}  // namespace

// The country must be a valid index into Countries, because it is looked up before anything else
// is checked.
void SetMapMode(uint32_t country, int32_t mode) {
  const CMapHooks& hooks = MapHooks();
  const int32_t shown = hooks.mainInterfaceCountry ? hooks.mainInterfaceCountry() : -1;
  // A country without a record gives way to the one the main interface shows, and that replacement
  // is what gets stored.
  if (!Countries[country] && shown >= 0) country = uint32_t(shown);
  State().country = country;
  State().mode = mode;
  uint32_t c = country;
  CCountry* viewer = Countries[c];

  for (int32_t id = 0; id < ProvinceRowCount; ++id) {
    CProvince* province = GetProvince(id);
    if (!province) continue;
    // The shade has to go back to 15 before the colouring: mode 2 sets its own, and the selection
    // mark below subtracts 16, which would add up over repeated calls.
    province->SetShade(15);
    if (hooks.setTexturePalette) hooks.setTexturePalette(id);
  }
  CMapCamera::InvalidateMap();

  const int32_t selected = CMapCamera::GetSelectedProvince();
  if (mode >= 0 && mode <= 7) {
    if (mode == 1) {
      // In mode 1 a selected, owned province shows politics through its owner's eyes. Only the
      // local values change, so the stored country survives a later reapply.
      if (CCountry* owner = selected > 0 ? HookProvinceOwner(GetProvince(selected)) : nullptr) {
        c = owner->GetCountryId();
        viewer = owner;
      }
    }
    // Record 0 takes part in mode 2 alone.
    for (int32_t id = mode == 2 ? 0 : 1; id <= MaxProvinceId; ++id) {
      if (CProvince* province = GetProvince(id)) ColourProvince(*province, id, mode, c, viewer);
    }
    // Overwrites whatever SetMapOption or ToggleMapOption left in option 4; the texture is on in
    // mode 0 and off in modes 1 to 7.
    State().options[4] = mode == 0 ? 1 : 0;
  }

  // Comes after the colouring so that it works on the final shade: 15 becomes -1, which moves the
  // province 16 rows up the ramp index.
  if (selected > 0) {
    if (CProvince* province = GetProvince(selected)) province->SetShade(province->GetShadeLevel() - 16);
  }
  if (shown >= 0 && hooks.updateFogOfWar) hooks.updateFogOfWar();
}

CMapViewSettings& MapViewSettings() {
  static CMapViewSettings settings;
  return settings;
}

void ReapplyMapMode() { SetMapMode(State().country, State().mode); }
int32_t CurrentMapMode() { return State().mode; }
uint32_t ViewingCountry() { return State().country; }

std::array<uint8_t, 5>& MapDisplayOptions() { return State().options; }

// An index outside 0..4 is ignored. Nothing is redrawn here.
void SetMapOption(int32_t index, uint8_t value) {
  if (index >= 0 && index < 5) State().options[size_t(index)] = value;
}

void ToggleMapOption(int32_t index) {
  // Any non-zero value counts as on and becomes 0.
  if (index >= 0 && index < 5) State().options[size_t(index)] = State().options[size_t(index)] ? 0 : 1;
}
