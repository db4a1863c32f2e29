/*
 * Turns requests about countries and provinces into commands addressed to the country concerned.
 * HandleRealmRequest picks a handler by event type; the handler reads the payload by byte offset,
 * checks ids and limits, and issues a new event, often through ExecuteEventNow, which marks it
 * both for sending and for running here. A request that fails a check is dropped without an
 * answer. Game code reaches all this through the hooks that FillRealmReceiverSlots sets, which
 * also let map and AI code issue commands directly.
 */
#include "events/realm_receiver.h"

#include <cmath>
#include <cstring>
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/ai_choice_hooks.h"
#include "app/game_hooks.h"
#include "character/character.h"
#include "character/law.h"
#include "core/culture.h"
#include "core/registry.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "country/country_tag.h"
#include "country/payload_fields.h"
#include "events/character_events.h"
#include "events/create_country_event.h"
#include "events/create_division_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/levy_events.h"
#include "events/posting.h"
#include "events/realm_command_events.h"
#include "events/value_event.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "map/province_sets.h"
#include "military/military_composition.h"
#include "platform/random.h"

namespace {

// Both counts are exclusive limits: effects run from 0 to 14, religions from 0 to 4.
constexpr uint32_t ProvinceEffectCount = 15;
constexpr uint32_t ReligionCount = 5;

// The country under an id read from a payload: null outside 1..1422 and where none lives.
CCountry* CountryAt(const CQZEvent& event, size_t offset) {
  uint32_t id = 0;
  return ReadPayloadField(event, offset, id) ? Countries[id] : nullptr;
}

// The u32 at the offset when it is below the limit.
bool IndexAt(const CQZEvent& event, size_t offset, uint32_t limit, uint32_t& value) {
  return ReadPayloadField(event, offset, value) && value < limit;
}

// Callers pass on the type of the request, so request and command differ in their target: the
// command goes to the country that has to carry it out.
void Reissue(uint32_t type, const CCountry& to, uint32_t first, uint32_t second) {
  ExecuteEventNow(std::make_unique<CTwoWordEvent>(type, to.GetId(), first, second));
}

// Province first, then an index below the limit; goes to the owner (the controller when asked).
void ProvinceIndexCommand(const CQZEvent& event, uint32_t limit, bool toController = false) {
  // The event header takes the first 20 bytes, so the two payload words start at 20 and 24.
  CProvince* province = ProvinceAt(event, 20);
  uint32_t index = 0;
  if (!province || !IndexAt(event, 24, limit, index)) return;
  // The request does not name the country. It is looked up at this moment, and a province without
  // an owner or controller ends the command.
  if (CCountry* to = toController ? province->GetController() : province->GetOwner())
    Reissue(event.GetType(), *to, province->GetId(), index);
}

// A value below the limit first, then the province.
void ValueProvinceCommand(const CQZEvent& event, uint32_t limit) {
  // The words stand the other way round than in ProvinceIndexCommand, value at 20 and province at
  // 24, and the reissued event keeps that order.
  CProvince* province = ProvinceAt(event, 24);
  uint32_t value = 0;
  if (!province || !IndexAt(event, 20, limit, value)) return;
  if (CCountry* owner = province->GetOwner()) Reissue(event.GetType(), *owner, value, province->GetId());
}

void StartBuilding(const CQZEvent& event) {
  CProvince* province = ProvinceAt(event, 20);
  uint32_t improvement = 0;
  if (!province || !IndexAt(event, 24, uint32_t(ImprovementTypeCount), improvement)) return;
  CCountry* owner = province->GetOwner();
  // The owner is asked at the moment the request is processed, so one that was possible when made
  // but no longer is gets dropped.
  if (owner && owner->CanBuildImprovement(*province, int32_t(improvement)))
    Reissue(event.GetType(), *owner, province->GetId(), improvement);
}

void CancelBuilding(const CQZEvent& event) {
  CProvince* province = ProvinceAt(event, 20);
  CCountry* owner = province ? province->GetOwner() : nullptr;
  if (!owner || !owner->OwnsAndControlsInPeace(*province)) return;
  // Cancelling needs no improvement number, so the command carries the province id alone instead
  // of two words.
  auto reissued = std::make_unique<CValueEvent>(_CQZEVT_CANCEL_BUILDING_PROVINCE_IMPROVEMENT_, owner->GetId());
  reissued->GetData().value = province->GetId();
  ExecuteEventNow(std::move(reissued));
}

void ShiftPrivileges(const CQZEvent& event) {
  CProvince* province = ProvinceAt(event, 20);
  float shift = 0;
  // The finiteness test comes last because shift holds a payload value only after a successful
  // read. A NaN let through would spread into later sums.
  if (!province || !ReadPayloadField(event, 24, shift) || !std::isfinite(shift)) return;
  if (CCountry* owner = province->GetOwner())
    ExecuteEventNow(std::make_unique<CPrivilegeShiftEvent>(event.GetType(), owner->GetId(), province->GetId(), shift));
}

void ChangeBudget(const CQZEvent& event) {
  uint32_t country = 0;
  float levels[6] = {};
  // The six levels are read as one field of 24 bytes, offsets 24 to 47; a failed read drops the
  // whole request, not a single level.
  if (!ReadPayloadField(event, 20, country) || !ReadPayloadField(event, 24, levels)) return;
  // The country need not exist: the command then finds no receiver.
  if (country < 1 || country >= CountryTagCount) return;
  // The target is built from the number, since there may be no CCountry object to ask for its id.
  auto reissued = std::make_unique<CChangeBudgetEvent>(CObjectId(ObjectKind::Country, country), country);
  for (int i = 0; i < 6; ++i) reissued->GetData().levels[i] = levels[i];
  ExecuteEventNow(std::move(reissued));
}

// Law, focus and siege: a value, then a country that must exist.
void CountryCommand(const CQZEvent& event, uint32_t limit) {
  CCountry* country = CountryAt(event, 24);
  uint32_t value = 0;
  if (country && IndexAt(event, 20, limit, value)) Reissue(event.GetType(), *country, value, country->GetCountryId());
}

void WinSiege(const CQZEvent& event) {
  CProvince* province = ProvinceAt(event, 20);
  CCountry* country = CountryAt(event, 24);
  // The command goes to the country named in the payload, not to the province's owner.
  if (province && country) Reissue(event.GetType(), *country, province->GetId(), country->GetCountryId());
}

void CreateDivision(const CQZEvent& event) {
  CCountry* owner = CountryAt(event, 104);
  CCreateDivisionPayload data{};
  // The copy below takes sizeof(data) bytes whatever the payload's length, so a shorter payload
  // has to be refused first.
  if (!owner || event.GetSize() < sizeof(data)) return;
  std::memcpy(&data, event.GetPayload(), sizeof(data));
  // Provinces count from 1 and cultures from 0, hence the different bounds: home may equal
  // MaxProvinceId, culture may not equal CultureCount.
  if (data.home < 1 || data.home > uint32_t(MaxProvinceId) || data.culture >= uint32_t(CultureCount)) return;
  for (float men : data.strength)
    if (!std::isfinite(men)) return;
  // A leader that names nobody: the anonymous soldier leads, so the troops are not lost.
  const CCharacter* leader = CCharacter::FromObjectId(data.leader);
  if (!leader) leader = CCharacter::FromObjectId(AnonymousSoldierId);
  CAdvanceSet advances;
  // Unpacks a bit set of 32-bit words: advance 37 is bit 5 of word 1, as 37 / 32 = 1 and 37 % 32 =
  // 5.
  for (int32_t i = 0; i < AdvanceCount; ++i)
    if ((data.advanceWords[i / 32] >> (i % 32)) & 1u) advances.Add(i);
  const float* s = data.strength;
  const CMilitaryComposition troops(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
  owner->IssueCreateDivision(data.divisionId, data.home, leader, data.culture, advances, troops, data.siegeTrain,
                             data.winterEquipment, data.mercenaries);
}

// Checks the request, settles culture and religion, makes the ruler and then issues the country's
// creation. The checks all come before the first event, so a refused request leaves no ruler
// without a country.
void CreateCountry(const CQZEvent& event) {
  CCountry* creator = CountryAt(event, 24);
  uint32_t newCountry = 0;
  uint8_t fromProvince = 0;
  uint16_t count = 0;
  if (!creator || !ReadPayloadField(event, 20, newCountry) || !ReadPayloadField(event, 36, fromProvince) ||
      !ReadPayloadField(event, 40, count))
    return;
  if (newCountry < 1 || newCountry >= CountryTagCount) return;
  // The count is the sender's word: the list ends with the payload, and only real provinces count.
  std::vector<uint32_t> provinces;
  // A null province is either a bad id, which is skipped, or the end of the payload, which stops
  // the loop. With 52 bytes, entries 0 and 1 fit; at i = 2 the entry would end at 56, so the loop
  // breaks there however large the count is.
  for (size_t i = 0; i < count; ++i) {
    const CProvince* province = ProvinceAt(event, 44 + 4 * i);
    if (province) provinces.push_back(province->GetId());
    else if (44 + 4 * (i + 1) > event.GetSize()) break;
  }
  if (provinces.empty()) return;

  // This is the first province that was accepted, not necessarily the first one sent.
  const CProvince* first = GetProvince(int32_t(provinces[0]));
  int32_t culture = 0, religion = 0;
  if (fromProvince) {
    culture = first->GetCulture();
    religion = first->GetReligion();
  } else {
    // A missing tag falls back to culture 0. The religion is derived from the resulting culture,
    // so the culture must be set first.
    const CCountryTag* tag = GetCountryTag(newCountry);
    culture = tag ? int32_t(tag->culture) : 0;
    religion = DefaultReligionOf(culture);
  }

  CObjectId ruler;
  // The id is drawn before the character exists, so that both events below can name the same
  // ruler.
  NewDynamicId(ruler);
  auto creation = std::make_unique<CCharacterCreationEvent>(CObjectId(ObjectKind::FixedReceiver, 10));
  CCharacterCreationPayload& made = creation->GetData();
  made.country = creator->GetId();
  made.seed = uint32_t(GameRandom().Next());
  made.passedOn = provinces[0];
  made.kind = 2;
  made.religion = uint32_t(religion);
  made.culture = uint32_t(culture);
  made.character = ruler;
  // This has to run before the next event, which names the character as the new country's ruler.
  RunEvent(std::move(creation));

  ExecuteEventNow(std::make_unique<CCreateCountryEvent>(newCountry, creator->GetCountryId(), ruler, fromProvince,
                                                        provinces, creator->GetId()));
}

// A day's construction completes through the realm receiver; a client's copy of the day issues nothing.
void IssueCreateImprovement(CCountry& owner, CProvince& province, int32_t type) {
  if (EventHooks().IsHostOrSinglePlayer()) owner.IssueCreateProvinceImprovement(province, type);
}

// The country issues the order and is also its argument. On a client the call does nothing, as
// with improvements above.
void MobilizeHost(CCountry& country, uint32_t level) {
  if (EventHooks().IsHostOrSinglePlayer()) country.IssueMobilizeHost(country, level);
}

// An estate revolt: REBE raises the levy in the province, led by the anonymous soldier, and puts it in a
// new army there. Only the host's run raises it (RunEvent keeps the request on this machine).
void RaiseRebels(CProvince& province, const CMilitaryComposition& levy) {
  CCountry* rebels = Countries[RebelCountryId];
  if (!rebels || !EventHooks().IsHostOrSinglePlayer()) return;
  CObjectId divisionId;
  NewDynamicId(divisionId);
  // The request is addressed to the realm receiver, so the levy passes through the same checks in
  // CreateDivision as any other division request.
  auto request = std::make_unique<CCreateDivisionEvent>(RealmReceiverId);
  CCreateDivisionPayload& data = request->GetData();
  data.divisionId = divisionId;
  data.home = province.GetId();
  data.leader = AnonymousSoldierId;
  data.culture = uint32_t(province.GetCulture());
  // Five words of 32 bits cover advances 0 to 159, in the layout that CreateDivision unpacks.
  for (int32_t i = 0; i < 5; ++i) data.advanceWords[i] = province.GetAdvances().GetWord(i);
  for (int32_t i = 0; i < 7; ++i) data.strength[i] = levy.GetValue(i);
  data.owner = RebelCountryId;
  RunEvent(std::move(request));

  CObjectId armyId;
  // The army's id is chosen here so that the order to add the division can name it.
  NewDynamicId(armyId);
  rebels->IssueCreateArmy(province.GetId(), armyId);
  // IssueAddDivision takes a reference, so a division that is not registered at this moment, as
  // after a refused request, has to be skipped.
  if (const CDynamicObject* division = FindDynamicObject(divisionId)) rebels->IssueAddDivision(armyId, *division);
}

}  // namespace

// The host check here covers the handlers below: on a client a request has no effect. The answer
// is 0 on each path, so a caller cannot tell from it whether the request was accepted.
int HandleRealmRequest(CQZEvent& event) {
  if (!EventHooks().IsHostOrSinglePlayer()) return 0;
  switch (event.GetType()) {
    case _CQZEVT_CHANGE_BUDGET_:
      ChangeBudget(event);
      break;
    case _CQZEVT_INSTITUTE_LAW_:
      CountryCommand(event, LawCount);
      break;
    case _CQZEVT_SET_DEVELOPMENT_FOCUS_:
      CountryCommand(event, UINT32_MAX);
      break;
    case _CQZEVT_WIN_SIEGE_:
      WinSiege(event);
      break;
    case _CQZEVT_START_BUILDING_PROVINCE_IMPROVEMENT_:
      StartBuilding(event);
      break;
    case _CQZEVT_CANCEL_BUILDING_PROVINCE_IMPROVEMENT_:
      CancelBuilding(event);
      break;
    case _CQZEVT_CREATE_PROVINCE_IMPROVEMENT_:
    case _CQZEVT_DESTROY_PROVINCE_IMPROVEMENT_:
      // Creating and destroying can share one call because the reissued event takes its type from
      // the request.
      ProvinceIndexCommand(event, uint32_t(ImprovementTypeCount));
      break;
    case _CQZEVT_ADD_ADVANCE_:
    case _CQZEVT_REMOVE_ADVANCE_:
      ProvinceIndexCommand(event, uint32_t(AdvanceCount));
      break;
    case _CQZEVT_CHANGE_PEASANT_NOBLES_PRIVILEGES_:
    case _CQZEVT_CHANGE_BURGHER_CLERGY_PRIVILEGES_:
      ShiftPrivileges(event);
      break;
    case _CQZEVT_SET_PROV_RELIGION_:
      ValueProvinceCommand(event, uint32_t(ReligionCount));
      break;
    case _CQZEVT_SET_PROV_CULTURE_:
      ValueProvinceCommand(event, uint32_t(CultureCount));
      break;
    case _CQZEVT_ADD_PROVINCE_EFFECT_:
      // Adding an effect is addressed to the province's controller, removing one to its owner; in
      // an occupied province these are two different countries.
      ProvinceIndexCommand(event, ProvinceEffectCount, true);
      break;
    case _CQZEVT_REMOVE_PROVINCE_EFFECT_:
      ProvinceIndexCommand(event, ProvinceEffectCount);
      break;
    case _CQZEVT_CREATE_DIVISION_:
      CreateDivision(event);
      break;
    case _CQZEVT_CREATE_COUNTRY_:
      CreateCountry(event);
      break;
    default:
      break;
  }
  return 0;
}

// Running this only fills hook slots. Requests reach HandleRealmRequest once createRealmReceiver
// has been called, and no longer after deleteRealmReceiver; the other slots are filled at once and
// are not cleared here.
void FillRealmReceiverSlots() {
  GameHooks().createRealmReceiver = [] { EventHooks().realmReceiver = HandleRealmRequest; };
  GameHooks().deleteRealmReceiver = [] { EventHooks().realmReceiver = nullptr; };
  MapHooks().issueCreateImprovement = IssueCreateImprovement;
  MapHooks().raiseRebels = RaiseRebels;
  AIChoiceHooks().issueAddProvinceEffect = [](CCountry& country, CProvince& province, int32_t effect) {
    country.IssueAddProvinceEffect(province, effect);
  };
  CountryHandlerHooks().mobilizeHost = MobilizeHost;
}
