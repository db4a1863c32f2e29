// Levies raised on the host: a province's troops, or the whole demesne's for a called host.

#include <cstring>
#include <memory>

#include "character/character.h"
#include "core/registry.h"
#include "country/country.h"
#include "country/payload_fields.h"
#include "events/create_division_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/levy_events.h"
#include "events/posting.h"
#include "map/province.h"
#include "military/military_composition.h"

void CCountry::IssueMobilizeProvince(uint32_t province, uint32_t source) {
  ExecuteEventNow(std::make_unique<CTwoWordEvent>(_CQZEVT_MOBILIZE_PROVINCE_, GetId(), province, source));
}

void CCountry::IssueCreateDivision(const CObjectId& division, uint32_t home, const CCharacter* leader,
                                   uint32_t culture, const CAdvanceSet& advances,
                                   const CMilitaryComposition& troops, uint8_t siegeTrain,
                                   uint8_t winterEquipment, uint8_t mercenaries) {
  auto event = std::make_unique<CCreateDivisionEvent>(GetId());
  CCreateDivisionPayload& data = event->GetData();
  data.divisionId = division;
  data.home = home;
  data.leader = leader ? leader->GetId() : NullObjectId;
  data.culture = culture;
  for (int32_t i = 0; i < 5; ++i) data.advanceWords[i] = advances.GetWord(i);
  for (int32_t i = 0; i < 7; ++i) data.strength[i] = troops.GetValue(i);
  data.siegeTrain = siegeTrain;
  data.winterEquipment = winterEquipment;
  data.mercenaries = mercenaries;
  data.owner = 0;
  ExecuteEventNow(std::move(event));
}

int CCountry::OnMobilizeHost(CQZEvent& event) {
  uint32_t caller = 0, level = 0;
  if (!ReadPayloadField(event, 20, caller) || !ReadPayloadField(event, 24, level)) return 3;
  CCountry* calling = Countries[caller];
  if (!calling || !EventHooks().IsHostOrSinglePlayer()) return 3;
  for (uint32_t id : GetRulerDemesne()) {
    const CProvince* province = GetProvince(int32_t(id));
    if (province && province->GetController() == this && CanRaiseLevy(id)) calling->IssueMobilizeProvince(id, level);
  }
  return 3;
}

int CCountry::OnMobilizeProvince(CQZEvent& event) {
  uint32_t provinceId = 0, source = 0;
  if (!ReadPayloadField(event, 20, provinceId) || !ReadPayloadField(event, 24, source)) return 3;
  if (provinceId < 1 || provinceId > uint32_t(MaxProvinceId)) return 3;
  CProvince* province = GetProvince(int32_t(provinceId));
  if (!province) return 3;
  // Every machine takes the levy out of the province and angers the vassal alike, so that their games
  // stay in step; the host alone raises the division and its army, whose commands reach the others.
  const bool host = EventHooks().IsHostOrSinglePlayer();
  CObjectId divisionId;
  CCountry* owner = province->GetOwner();
  const CCharacter* lord = owner ? owner->GetRuler() : nullptr;
  if (host) {
    NewDynamicId(divisionId);
    const CCharacter* leader = province->ChooseDivisionLeader();
    // Troops of another faith than their lord's march under his realm's culture.
    uint32_t culture = uint32_t(province->GetCulture());
    if (owner && lord && lord->religion != uint32_t(province->GetReligion())) culture = owner->GetTagCulture();
    IssueCreateDivision(divisionId, provinceId, leader, culture, province->GetAdvances(), province->TakeCurrentLevy(),
                        0, 0, 0);
  } else {
    province->TakeCurrentLevy();
  }

  CCharacter* ruler = GetRuler();
  if (owner && owner != this && ruler && province->IsRuledBy(ruler) && source == 0 && lord) {
    // A liege who raises his vassal's levy while most of his own stays at home angers the vassal more.
    // The province raised now counts as raised on a client too, before the host's division arrives.
    int raised = 0, unraised = 0;
    for (uint32_t id : GetRulerDemesne())
      if (CProvince* own = GetProvince(int32_t(id))) ++(own == province || own->GetDivision() ? raised : unraised);
    owner->GetRuler()->AddLoyalty(unraised > raised ? -0.2f : -0.1f);
  }
  if (!host) return 3;

  CObjectId armyId;
  NewDynamicId(armyId);
  IssueCreateArmy(provinceId, armyId);
  if (const CDynamicObject* division = FindDynamicObject(divisionId)) IssueAddDivision(armyId, *division);
  return 3;
}
