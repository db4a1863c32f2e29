// The fog of war: which provinces the country played here sees. Worked out from scratch on this machine
// alone; nothing of it is sent or saved.
#include "ui/main_interface.h"

#include "map/map_hooks.h"
#include "map/map_modes.h"
#include "map/province.h"
#include "military/unit.h"
#include "ui/cheat_flags.h"

namespace {

// Every record the renderer shades, 0..1003, shown or shaded alike.
void SetAllVisible(bool visible) {
  for (int32_t id = 0; id < ProvinceRowCount; ++id)
    if (CProvince* province = GetProvince(id)) province->SetVisible(visible);
}

// The province and every neighbour of its complete list, across rivers too. A neighbour record naming
// no map row is passed over.
void RevealWithNeighbours(CProvince& province) {
  province.SetVisible(true);
  const int32_t count = province.GetNeighbourCount();
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t id = province.GetNeighbourRecord(i).neighbour;
    if (id >= uint32_t(ProvinceRowCount)) continue;
    if (CProvince* neighbour = GetProvince(int32_t(id))) neighbour->SetVisible(true);
  }
}

bool HasUnitOf(const CProvince& province, const CCountry* country) {
  for (const auto* node = province.GetUnits().GetHeadNode(); node; node = node->next)
    if (node->element && node->element->GetOwner() == country) return true;
  return false;
}

bool BuildsIn(const CProvince& province, int32_t countryId) {
  const auto& siteOwner = MapHooks().constructionSiteOwner;
  if (!siteOwner) return false;
  for (const auto& site : province.GetConstructionSites())
    if (site && siteOwner(site.get()) == countryId) return true;
  return false;
}

}  // namespace

void CMainInterface::UpdateFogOfWar() {
  // 1-3. The cheat, a realm between rulers (the last picture stays), the units hidden.
  if (NoFogCheatSwitch) {
    SetAllVisible(true);
    return;
  }
  if (!GetRuler()) return;
  if (!MapDisplayOptions()[1]) {
    SetAllVisible(true);
    return;
  }

  // 4.
  SetAllVisible(false);

  const uint32_t myId = GetCountryId();
  const int32_t myIdSigned = int32_t(myId);
  CCountry* const me = this;
  CCountry* const myTop = GetTopLiege();

  // 5. What the realm holds and what its allies own, with the own armies and building sites.
  for (int32_t id = 1; id <= MaxProvinceId; ++id) {
    CProvince* province = GetProvince(id);
    if (!province) continue;
    CCountry* owner = province->GetOwner();
    CCountry* controller = province->GetController();
    if (owner == me || controller == me || (controller && controller->GetTopLiege() == myTop))
      RevealWithNeighbours(*province);
    else if ((owner && owner->alliedWith[myId]) || HasUnitOf(*province, me))
      province->SetVisible(true);
    if (BuildsIn(*province, myIdSigned)) province->SetVisible(true);
  }

  // 6. The own armies and the allies' armies see round them.
  for (uint32_t countryId = 0; countryId < CountryTagCount; ++countryId) {
    CCountry* country = Countries[countryId];
    if (!country || (country != me && !country->alliedWith[myId])) continue;
    for (const auto* node = country->GetUnits().GetHeadNode(); node; node = node->next) {
      const CUnit* unit = node->element;
      const uint32_t location = unit ? unit->GetLocationId() : 0;
      if (location == 0 || location > uint32_t(MaxProvinceId)) continue;
      if (CProvince* province = GetProvince(int32_t(location))) RevealWithNeighbours(*province);
    }
  }
}
