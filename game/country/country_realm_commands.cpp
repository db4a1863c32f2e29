// The realm's accepted commands on its provinces, its research focus, gifts, annexations, cores and the
// handlers that change nothing. Every id of a payload is checked against its range before use; a field
// missing from a short payload drops the command.

#include <algorithm>
#include <cmath>
#include <vector>

#include "character/character.h"
#include "character/title.h"
#include "country/character_world.h"
#include "country/country_handler_hooks.h"
#include "events/event_hooks.h"
#include "core/score_income.h"
#include "country/country.h"
#include "country/payload_fields.h"
#include "map/modifier.h"
#include "map/province.h"
#include "map/province_sets.h"

namespace {

// Estates as ShiftPrivileges counts them.
constexpr int32_t Peasants = 0, Burghers = 1, Clergy = 2, Nobles = 3;
constexpr uint32_t RealmReligionCount = 5, RealmCultureCount = 50;
constexpr uint32_t NewNationMessage = 7;

// The u32 at the offset when it lies below the limit.
bool IndexAt(const CQZEvent& event, size_t offset, uint32_t limit, int32_t& out) {
  uint32_t value = 0;
  if (!ReadPayloadField(event, offset, value) || value >= limit) return false;
  out = int32_t(value);
  return true;
}

// A province at 20 and an index below the limit at 24, for the province's own operations.
template <class Action>
int OnProvinceIndex(const CQZEvent& event, uint32_t limit, Action action) {
  CProvince* province = ProvinceAt(event, 20);
  int32_t index = 0;
  if (province && IndexAt(event, 24, limit, index)) action(*province, index);
  return 3;
}

// A privilege shift: towards the second estate for a rise, else the first by the fall.
int ShiftEstates(const CQZEvent& event, int32_t onFall, int32_t onRise) {
  CProvince* province = ProvinceAt(event, 20);
  float amount = 0.0f;
  if (!province || !ReadPayloadField(event, 24, amount) || !std::isfinite(amount)) return 3;
  if (amount > 0.0f)
    province->ShiftPrivileges(onRise, amount);
  else
    province->ShiftPrivileges(onFall, -amount);
  return 3;
}

}  // namespace

int CCountry::OnStartBuildingImprovement(CQZEvent& event) {
  return OnProvinceIndex(event, ImprovementTypeCount, [](CProvince& p, int32_t i) { p.StartConstruction(i); });
}

int CCountry::OnCancelBuildingImprovement(CQZEvent& event) {
  if (CProvince* province = ProvinceAt(event, 20)) province->CancelConstruction();
  return 3;
}

int CCountry::OnCreateProvinceImprovement(CQZEvent& event) {
  return OnProvinceIndex(event, ImprovementTypeCount, [](CProvince& p, int32_t i) { p.CompleteConstruction(i); });
}

int CCountry::OnDestroyProvinceImprovement(CQZEvent& event) {
  return OnProvinceIndex(event, ImprovementTypeCount, [](CProvince& p, int32_t i) { p.RemoveImprovement(i); });
}

int CCountry::OnAddAdvance(CQZEvent& event) {
  return OnProvinceIndex(event, AdvanceCount, [](CProvince& p, int32_t i) { p.AddAdvance(i); });
}

int CCountry::OnRemoveAdvance(CQZEvent& event) {
  return OnProvinceIndex(event, AdvanceCount, [](CProvince& p, int32_t i) { p.RemoveAdvance(i); });
}

int CCountry::OnSetProvReligion(CQZEvent& event) {
  CProvince* province = ProvinceAt(event, 24);
  int32_t religion = 0;
  if (province && IndexAt(event, 20, RealmReligionCount, religion)) province->SetReligion(religion);
  return 3;
}

int CCountry::OnSetProvCulture(CQZEvent& event) {
  CProvince* province = ProvinceAt(event, 24);
  int32_t culture = 0;
  if (province && IndexAt(event, 20, RealmCultureCount, culture)) province->SetCulture(culture);
  return 3;
}

int CCountry::OnAddProvinceEffect(CQZEvent& event) {
  return OnProvinceIndex(event, EffectTypeCount, [this](CProvince& p, int32_t effect) {
    // The first plunder of a province pays the ruler; plundering it again pays nothing.
    if (effect == 0 && !p.HasEffect(0)) AddToRulerScore(p.GetModifier().GetProvincePlunder(p));
    p.AddEffect(effect);
  });
}

int CCountry::OnRemoveProvinceEffect(CQZEvent& event) {
  return OnProvinceIndex(event, EffectTypeCount, [](CProvince& p, int32_t i) { p.RemoveEffect(i); });
}

int CCountry::OnChangePeasantNoblesPrivileges(CQZEvent& event) { return ShiftEstates(event, Peasants, Nobles); }

int CCountry::OnChangeBurgherClergyPrivileges(CQZEvent& event) { return ShiftEstates(event, Burghers, Clergy); }

int CCountry::OnSetDevelopmentFocus(CQZEvent& event) {
  uint32_t group = 0;
  // SetResearchFocus leaves the foci alone for an id without a group.
  if (ReadPayloadField(event, 20, group) && group <= uint32_t(INT32_MAX)) SetResearchFocus(int32_t(group));
  return 3;
}

int CCountry::OnEventChance(CQZEvent& event) {
  CEventChance entry;
  if (!ReadPayloadField(event, 20, entry.eventId) || !ReadPayloadField(event, 24, entry.chance)) return 3;
  if (!std::isfinite(entry.chance)) return 3;
  eventChances.AddTail(entry);
  return 3;
}

int CCountry::OnSetObjectCountry(CQZEvent&) {
  // No event is routed here; units, divisions and construction sites take their country when made.
  return 3;
}

int CCountry::OnSendGift(CQZEvent& event) {
  float amount = 0.0f;
  uint32_t giverId = 0;
  if (!ReadPayloadField(event, 20, amount) || !ReadPayloadField(event, 24, giverId)) return 3;
  // The sender gate proves only who gives: a gift of nothing, or of a negative sum, takes nothing.
  if (!std::isfinite(amount) || amount <= 0.0f) return 3;
  CCountry* giver = Countries[giverId];
  CCharacter* giving = giver ? giver->GetRuler() : nullptr;
  CCharacter* receiving = GetRuler();
  if (!giving || !receiving) return 3;

  if (receiving->GetLiege() == giving) {
    // Gold that lifts a poor vassal towards 200 counts double.
    const float gold = receiving->GetScore().GetGold();
    const float lifting = gold < 200.0f ? std::min(amount, 200.0f - gold) : 0.0f;
    const float weight = float(std::max<uint32_t>(1, controlledProvinces.Count() + receiving->GetVassals().Count()));
    receiving->AddLoyalty(((amount - lifting) * 0.002f + lifting * 0.004f) / weight);
  }
  AddRelation(giverId, amount * 0.01f);
  giving->AddScore(CScoreTriple(-amount, 0.0f, 0.0f));
  receiving->AddScore(CScoreTriple(amount, 0.0f, 0.0f));
  return 3;
}

int CCountry::OnExecSetAnnexation(CQZEvent& event) {
  uint32_t absorbed = 0;
  if (!ReadPayloadField(event, 24, absorbed)) return 3;
  // Never itself, and only a country that still lives.
  if (absorbed == GetCountryId() || !Countries[absorbed]) return 3;
  DissolveInto(absorbed, 0);
  return 3;
}

int CCountry::OnAddCore(CQZEvent& event) {
  uint32_t province = 0;
  if (ReadPayloadField(event, 20, province) && province <= uint32_t(MaxProvinceId) && !cores.Contains(province))
    cores.AddTail(province);
  return 3;
}

int CCountry::OnRemoveCore(CQZEvent& event) {
  uint32_t province = 0;
  if (ReadPayloadField(event, 20, province)) cores.Remove(province);
  return 3;
}

int CCountry::OnGodmode(uint8_t on) {
  godMode = on;
  return 0;
}

int CCountry::OnCreateCountry(CQZEvent& event) {
  uint32_t asked = 0;
  CObjectId handle;
  uint8_t independent = 0;
  uint16_t count = 0;
  if (!ReadPayloadField(event, 20, asked) || !ReadPayloadField(event, 28, handle) ||
      !ReadPayloadField(event, 36, independent) || !ReadPayloadField(event, 40, count))
    return 3;
  CCharacter* ruler = CCharacter::FromObjectId(handle);
  if (!ruler) return 3;
  // The count is the sender's word: the ids end with the payload whatever it says.
  constexpr size_t ListOffset = 44;
  const size_t room = event.GetSize() > ListOffset ? (event.GetSize() - ListOffset) / 4 : 0;
  std::vector<CProvince*> provinces;
  for (size_t i = 0; i < count && i < room; ++i)
    if (CProvince* province = ProvinceAt(event, ListOffset + 4 * i)) provinces.push_back(province);

  std::vector<CTitle*> titles;
  if (CTitle* own = CTitle::Get(asked)) titles.push_back(own);
  for (CProvince* province : provinces)
    if (CTitle* county = CTitle::Get(province->GetId())) titles.push_back(county);
  // The former holders of the counties keep a claim on them; the new country's own title gives none.
  if (EventHooks().IsHostOrSinglePlayer())
    for (CProvince* province : provinces)
      if (CTitle* county = CTitle::Get(province->GetId()); county && county->GetCurrentHolder())
        county->GetCurrentHolder()->PostCreateClaim(county->GetId());
  for (CTitle* title : titles) {
    title->SetHolder(ruler);
    if (independent) title->SetLiegeTitle(nullptr);
  }
  CCountry* made = CreateCountryForHolder(titles, ruler, asked);
  if (!made) return 3;
  if (ICharacterWorld* world = CharacterWorld()) world->SetCountry(*ruler, made);
  if (const auto& send = CountryHandlerHooks().sendMessage)
    send(NewNationMessage, made->GetCountryId(), "", made->GetName(), GetName(), nullptr, 0);
  for (CProvince* province : provinces) province->SetController(made);
  // The papacy is a church realm and the three orders are knights, whatever id they were given.
  if (asked == 1323) made->SetFormOfGovernment(2);
  if (asked == 1349 || asked == 1365 || asked == 1400) made->SetFormOfGovernment(3);
  return 3;
}
