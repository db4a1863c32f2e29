// A country's handlers for its armies and divisions: creating, renaming, disbanding and deleting units,
// raising divisions, moving them between units, separating and killing them, and units changing sides.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "app/shell.h"
#include "character/character.h"
#include "core/culture.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "country/country_hooks.h"
#include "country/payload_fields.h"
#include "events/create_division_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/simple_event.h"
#include "events/unit_events.h"
#include "gfx/DirectSound.h"
#include "map/province.h"
#include "military/division.h"
#include "military/receiver_support.h"
#include "military/unit.h"

namespace {

// Provinces 1 to 1003 are the ones where a unit may be created or a division raised; 0 and
// anything above are refused by IsMapProvince.
constexpr uint32_t FirstMapProvince = 1;
constexpr uint32_t LastMapProvince = 1003;
// Renaming accepts a wider range than the map: ids 1004 to 1007 may still be given a name, though
// no army can be created there.
constexpr uint32_t LastProvinceRecord = 1007;
// The name runs from byte 28 to the end of a 92-byte record, so it has 64 bytes: at most 63
// characters and the terminator.
constexpr size_t RenameTextOffset = 28;
constexpr size_t RenameRecordSize = 92;

bool IsHost() { return EventHooks().IsHostOrSinglePlayer(); }
bool IsMapProvince(uint32_t id) { return id >= FirstMapProvince && id <= LastMapProvince; }

// Null both when the id finds nothing and when it names an object that is not a division, so
// callers need just one check.
CDivision* FindDivision(const CObjectId& id) { return dynamic_cast<CDivision*>(FindDynamicObject(id)); }

void SendMessage(uint32_t type, uint32_t country, const char* first, const char* second, const char* third,
                 const char* fourth, uint32_t gotoProvince) {
  // With no hook installed the message is dropped silently; the game state changes around the call
  // happen either way.
  const auto& send = CountryHandlerHooks().sendMessage;
  if (send) send(type, country, first, second, third, fourth, gotoProvince);
}

// The unit's picture follows the divisions it holds.
void RefreshUnitPicture(CUnit& unit) {
  unit.UpdateSpriteKey();
  unit.UpdateStrengthBar();
}

// The division out of whatever holds it: its unit, the country that keeps it loose, or nobody.
std::unique_ptr<CDivision> TakeDivision(CDivision* division) {
  if (CUnit* unit = division->unit) {
    std::unique_ptr<CDivision> owned = unit->RemoveDivision(division);
    if (owned) return owned;
  }
  // Reached when the division has no unit, or when its unit did not hand it over. The back pointer
  // is cleared so that the division no longer refers to that unit.
  division->unit = nullptr;
  if (division->owner)
    if (std::unique_ptr<CDivision> kept = division->owner->TakeLooseDivision(division)) return kept;
  // The owner is tried first, but another country may be the keeper: OnRemoveDivision falls back
  // to the handling country when a division has no owner. Tag 0 is skipped.
  for (uint32_t id = 1; id < CountryTagCount; ++id)
    if (CCountry* country = Countries[id])
      if (std::unique_ptr<CDivision> kept = country->TakeLooseDivision(division)) return kept;
  // Made by code that kept it nowhere: whoever takes it now owns it.
  return std::unique_ptr<CDivision>(division);
}

// The men of a disbanded levy go back to its home province, never above what the province can field
// (CProvince::ReturnLevy).
void ReturnLevy(CProvince& province, const CMilitaryComposition& men) {
  CMilitaryComposition& current = province.GetCurrentRegimentSize();
  // The men are added first and the sum is capped afterwards. With 250 men present and a maximum
  // of 300, a returning 100 gives 350, cut to 300; the surplus 50 are lost.
  current += men;
  current.MinWith(province.GetMaximumRegimentSize());
}

}  // namespace

// Made before every other static object, so that their initialisers may fill its slots.
__attribute__((init_priority(101))) CCountryHandlerHooks g_countryHandlerHooks;

void PlayCountrySound(int sound) {
  if (CSoundInterface* device = GetSoundDevice()) device->PlayDefault(sound);
}

// --- Loose divisions ---

void CCountry::KeepLooseDivision(std::unique_ptr<CDivision> division) {
  // The list stores plain pointers but owns them, hence the release. It does not look for
  // duplicates, so a division must have been taken out of its former holder before it comes here.
  if (division) looseDivisions_.push_back(division.release());
}

// Counterpart of KeepLooseDivision: the pointer leaves the list and ownership passes to the
// caller, who deletes the division by letting the result go. Null means this country does not keep
// it, which lets TakeDivision go on searching.
std::unique_ptr<CDivision> CCountry::TakeLooseDivision(CDivision* division) {
  const auto at = std::find(looseDivisions_.begin(), looseDivisions_.end(), division);
  if (at == looseDivisions_.end()) return nullptr;
  looseDivisions_.erase(at);
  return std::unique_ptr<CDivision>(division);
}

// --- Units ---

CUnit* CCountry::CreateUnit(uint32_t province, const CObjectId& unitId, const CObjectId& agentId) {
  CProvince* place = GetProvince(int32_t(province));
  if (GetCountryId() == RebelCountryId && place) {
    CCountry* controller = place->GetController();
    CCountry* owner = place->GetOwner();
    // Either the province is controlled by a human, or the rebels already hold it against a human
    // owner. Controller is non-null in both cases, since the second compares it with this, so the
    // message may use it.
    if ((controller && controller->IsHuman()) || (controller == this && owner && owner->IsHuman()))
      SendMessage(CountryMessage::Revolt, controller->GetCountryId(), "", place->GetName(), nullptr, nullptr,
                  province);
  }
  auto made = std::make_unique<CUnit>(this);
  CUnit* unit = made.get();
  unit->Register(unitId);
  unit->SetOwner(this);
  // Agents are attached on the host or in single player; elsewhere the unit is created without
  // one, whatever id the event carried.
  if (IsHost() && !agentId.IsNull())
    if (const auto& find = CountryHandlerHooks().findAgent; find)
      if (CAIAgent* agent = find(agentId)) unit->SetAgent(agent);
  unit->SetInProvince(province);
  AddUnit(std::move(made));
  // The event carries the unit's id rather than the unit, so it runs after the unit has been
  // registered, placed and added to the country.
  RunEvent(std::make_unique<CUnitFinishEvent>(unitId, uint8_t(1)));
  if (IsHost() && GetCountryId() == RebelCountryId && place)
    if (const auto& notify = CountryHandlerHooks().notifyRebelProvince; notify) notify(*place);
  return unit;
}

int CCountry::OnUnitDelete(CQZEvent& event) {
  CObjectId handle;
  if (!ReadPayloadField(event, 20, handle)) return 0;
  const CUnit* unit = FindUnit(handle);
  if (unit && !unit->IsDeleted()) DeleteUnit(handle);
  return 0;
}

int CCountry::OnDisbandUnit(CQZEvent& event) {
  CObjectId handle;
  if (!ReadPayloadField(event, 20, handle)) return 3;
  // An empty unit goes without a removal marker or a message.
  if (CUnit* unit = FindUnit(handle); unit && unit->GetDivisionCount() == 0) unit->SetNoPicture();
  if (IsHuman()) PlayCountrySound(CountrySound::ArmyDisbanded);
  DeleteUnit(handle);
  PostRefreshWindows();
  return 3;
}

int CCountry::OnRenameObject(CQZEvent& event) {
  CObjectId handle;
  if (!ReadPayloadField(event, 20, handle)) return 3;
  // Clipped to the shorter of event and record, so the search for the terminator stays inside
  // both. A 60-byte event leaves 32 bytes to search.
  const size_t end = std::min<size_t>(event.GetSize(), RenameRecordSize);
  if (end <= RenameTextOffset) return 3;
  const char* text = reinterpret_cast<const char*>(event.GetPayload() + RenameTextOffset);
  // A name that does not end inside the record is no name.
  if (!std::memchr(text, '\0', end - RenameTextOffset)) return 3;
  if (handle.kind == ObjectKind::Province || handle.kind == 10) {
    if (handle.id > LastProvinceRecord) return 3;
    if (CProvince* province = GetProvince(int32_t(handle.id))) province->SetName(text);
    return 3;
  }
  if (auto* named = dynamic_cast<CNamedObject*>(FindDynamicObject(handle))) named->SetName(text);
  return 3;
}

int CCountry::OnTransferAllArmies(CQZEvent&) {
  PostRefreshWindows();
  return 3;
}

// Creates the unit without putting divisions in it; OnAddDivision moves them in one at a time. All
// three fields must be readable before anything is created.
int CCountry::OnCreateArmy(CQZEvent& event) {
  uint32_t province = 0;
  CObjectId agent;
  CObjectId unitId;
  if (!ReadPayloadField(event, 20, province) || !ReadPayloadField(event, 36, agent) ||
      !ReadPayloadField(event, 52, unitId))
    return 3;
  if (!IsMapProvince(province)) return 3;
  if (CUnit* unit = CreateUnit(province, unitId, agent)) unit->UpdateStrengthBar();
  PostRefreshWindows();
  return 3;
}

// --- Divisions ---

int CCountry::OnCreateDivision(CQZEvent& event) {
  CCreateDivisionPayload data{};
  // Everything up to the three flags; the owner field after them is the realm receiver's.
  constexpr size_t needed = offsetof(CCreateDivisionPayload, mercenaries) + 1;
  // The payload must reach at least the first byte of the mercenaries field. Since data starts
  // zeroed, fields beyond a shorter event stay zero.
  if (event.GetSize() < needed) return 3;
  std::memcpy(&data, event.GetPayload(), std::min<size_t>(event.GetSize(), sizeof data));
  if (!IsMapProvince(data.home) || data.culture >= uint32_t(CultureCount)) return 3;

  auto made = std::make_unique<CDivision>();
  CDivision* division = made.get();
  division->owner = this;
  division->Register(data.divisionId);
  division->InitFromPayload(data);
  CProvince* home = GetProvince(int32_t(data.home));
  division->SetName(FormatPattern(TextDatabase().GetText("REGNAME"), {home ? home->GetName() : ""}).c_str());
  division->unit = nullptr;
  // Mercenaries are not tied to a province's levy, so their home keeps whatever division id it
  // had.
  if (!division->mercenaries && home) {
    CCountry* owner = home->GetOwner();
    if (owner == this) {
      home->SetDivisionId(division->GetId());
    } else if (CCharacter* ruler = GetRuler(); ruler && home->IsRuledBy(ruler)) {
      // Troops raised by a liege in his vassal's province: the vassal hears of it.
      home->SetDivisionId(division->GetId());
      if (owner && owner->IsHuman())
        SendMessage(CountryMessage::LevyRaised, GetCountryId(), "", home->GetName(), ruler->FormatDisplayName().c_str(),
                    nullptr, data.home);
    }
  }
  if (IsHuman()) PlayCountrySound(CountrySound::ArmyRecruited);
  division->date = EventHooks().Today();
  // The new division stays loose with this country until OnAddDivision puts it into a unit. The
  // raw pointer must not be relied on to own it: ownership moves here.
  KeepLooseDivision(std::move(made));
  return 3;
}

int CCountry::OnAddDivision(CQZEvent& event) {
  CObjectId unitId;
  CObjectId divisionId;
  if (!ReadPayloadField(event, 20, unitId) || !ReadPayloadField(event, 28, divisionId)) return 3;
  CUnit* unit = FindUnit(unitId);
  CDivision* division = FindDivision(divisionId);
  if (!unit || !division) return 3;
  // Remembered before TakeDivision, which may clear the division's unit, because the old unit's
  // picture must be refreshed too. If old and new unit are the same, the single refresh at the end
  // is enough.
  CUnit* previous = division->unit;
  // Divisions change units only where both stand.
  if (previous && previous->GetLocationId() != unit->GetLocationId()) return 0;
  std::unique_ptr<CDivision> owned = TakeDivision(division);
  if (previous && previous != unit) RefreshUnitPicture(*previous);
  // Location and assignment describe a division outside a unit; within one, the unit's own
  // position counts, as the same-place check above shows.
  division->location = 0;
  division->assignment = 0;
  unit->AddDivision(std::move(owned));
  RefreshUnitPicture(*unit);
  return 3;
}

int CCountry::OnRemoveDivision(CQZEvent& event) {
  CObjectId divisionId;
  uint32_t assignment = 0;
  if (!ReadPayloadField(event, 28, divisionId) || !ReadPayloadField(event, 36, assignment)) return 3;
  CDivision* division = FindDivision(divisionId);
  if (!division) return 3;
  if (CUnit* unit = division->unit) {
    // Taken before the picture is refreshed, so that the unit is drawn without it. The owned
    // pointer keeps the division alive until its keeper receives it.
    std::unique_ptr<CDivision> owned = TakeDivision(division);
    RefreshUnitPicture(*unit);
    CProvince* here = unit->GetLocation();
    division->location = unit->GetLocationId();
    CCountry* unitOwner = unit->GetOwner();
    // Separated inside the capital's land, the division goes home to the capital.
    if (here && unitOwner && here->GetTerritoryBlock() && here->GetTerritoryBlock() == unitOwner->GetCapitalTerritory())
      division->location = unitOwner->capital;
    CCountry* controller = here ? here->GetController() : nullptr;
    // This comes last and overrides the capital: a division separated in the capital's territory
    // while an enemy controls that province first gets the capital as its location, then 0.
    if (!unit->MayEnter(here) || (controller && controller->IsHostileTo(GetCountryId()))) division->location = 0;
    // The division goes to its owner even when another country handles the event; this country
    // keeps it just when there is no owner.
    CCountry* keeper = division->owner ? division->owner : this;
    keeper->KeepLooseDivision(std::move(owned));
  }
  division->unit = nullptr;
  // For a division that was already loose, the assignment is the one thing that changes; its
  // location and keeper stay.
  division->assignment = assignment;
  return 3;
}

int CCountry::OnReinforceDivision(CQZEvent&) { return 3; }

int CCountry::OnKillDivision(CQZEvent& event) {
  CObjectId divisionId;
  uint8_t announce = 0;
  if (!ReadPayloadField(event, 20, divisionId)) return 3;
  // The result is not checked: an event too short for this flag still kills the division.
  ReadPayloadField(event, 29, announce);
  CDivision* division = FindDivision(divisionId);
  if (!division) return 3;
  CProvince* home = GetProvince(int32_t(division->home));
  if (CUnit* unit = division->unit) {
    CProvince* here = unit->GetLocation();
    CCountry* hereOwner = here ? here->GetOwner() : nullptr;
    if (!division->mercenaries && hereOwner && home) {
      // Half the men come home from abroad; all of them inside the same top realm.
      CCountry* divisionRealm = division->owner ? division->owner->GetTopLiege() : nullptr;
      // Compares the top lieges of the province's owner and the division's owner. A division of
      // 400 men killed in another realm sends 200 home, while in its own realm all 400 return,
      // subject to the cap in ReturnLevy.
      const bool sameRealm = hereOwner->GetTopLiege() == divisionRealm;
      const CMilitaryComposition& men = division->GetStoredStrength();
      ReturnLevy(*home, sameRealm ? men : men.Scaled(0.5f));
    }
    // Held until the function returns, because the message and the id comparison below still read
    // the division.
    std::unique_ptr<CDivision> owned = TakeDivision(division);
    RefreshUnitPicture(*unit);
    CCountry* homeOwner = home ? home->GetOwner() : nullptr;
    CCharacter* homeRuler = homeOwner ? homeOwner->GetRuler() : nullptr;
    if (announce && homeRuler && IsHuman())
      SendMessage(CountryMessage::LevyLeaves, GetCountryId(), "", division->GetName(), here ? here->GetName() : "",
                  homeRuler->FormatDisplayName().c_str(), here ? here->GetId() : 0);
    // The province may by now point to a different division, so the link is cleared only if it
    // still names this one.
    if (home && home->GetDivisionId() == division->GetId()) home->SetDivisionId(NullObjectId);
    return 3;  // owned goes out of scope: the division is deleted
  }
  // A loose division has no place of death: no men return and no message is sent. It is deleted as
  // owned goes out of scope.
  std::unique_ptr<CDivision> owned = TakeDivision(division);
  return 3;
}

// --- Changing sides ---

int CCountry::OnSwitchAllegiance(CQZEvent& event) {
  CObjectId handle;
  if (!ReadPayloadField(event, 20, handle)) return 3;
  CUnit* unit = FindUnit(handle);
  if (!unit || unit->IsDeleted()) return 3;
  CCountry* previous = unit->GetOwner();
  if (previous) {
    // Leaves the old list before joining the new one, so the unit is not listed under two
    // countries. The old owner's OnUnitMessage runs while the unit still names it as owner.
    previous->GetUnits().Remove(unit);
    // The id is checked against the tag count before it indexes PlayerType.
    const uint32_t previousId = previous->GetCountryId();
    if (previousId < CountryTagCount && PlayerType[previousId] != Player::Computer) previous->OnUnitMessage(unit);
  }
  unit->SetOwner(this);
  GetUnits().AddTail(unit);
  const CCountryHandlerHooks& hooks = CountryHandlerHooks();
  if (IsComputerPlayed()) {
    if (hooks.adoptUnit) hooks.adoptUnit(*this, *unit);
  } else {
    // A unit passing from computer to human is released by its agent before the pointer is
    // cleared; afterwards there would be no agent to pass to the hook.
    if (previous && previous->IsComputerPlayed() && unit->GetAgent() && hooks.releaseUnit)
      hooks.releaseUnit(*unit->GetAgent(), *unit);
    unit->SetAgent(nullptr);
  }
  // Placed again where it stands, so that its flag and the province's lists follow the new owner.
  const uint32_t previousProvince = unit->GetPreviousProvince();
  // The previous province is saved before this call and put back after it, so that placing the
  // unit again on the same spot does not replace the record of where it came from.
  unit->SetInProvince(unit->GetLocationId());
  unit->SetPreviousProvince(previousProvince);
  if (!unit->IsInCombat())
    if (const auto& check = CountryHooks().checkUnitStillInCombat; check) check(unit);
  return 3;
}
