// The province and policy commands a country sends to the realm receiver.

#include <memory>

#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/levy_events.h"
#include "events/posting.h"
#include "events/realm_command_events.h"
#include "events/value_event.h"
#include "map/province.h"

namespace {

// Each command here packs its arguments into an event addressed to RealmReceiverId and hands the
// event over to SendEvent; none of them changes the province or the country itself. Commands that
// fit in two words go through SendPair, while the rest build their own event. Both words are plain
// uint32_t, so arguments passed in the wrong order still compile, and the order belongs to each
// event type.
void SendPair(uint32_t type, uint32_t first, uint32_t second) {
  SendEvent(std::make_unique<CTwoWordEvent>(type, RealmReceiverId, first, second));
}

}  // namespace

void CCountry::IssueStartProvinceImprovement(const CProvince& province, int32_t improvement) {
  // The cast keeps the bits of a negative improvement: -1 would travel as 4294967295.
  SendPair(_CQZEVT_START_BUILDING_PROVINCE_IMPROVEMENT_, province.GetId(), uint32_t(improvement));
}

// Only the province travels, so the event does not say which improvement is meant.
void CCountry::IssueCancelProvinceImprovement(const CProvince& province) {
  auto event = std::make_unique<CValueEvent>(_CQZEVT_CANCEL_BUILDING_PROVINCE_IMPROVEMENT_, RealmReceiverId);
  // The value must be written before the send, because the move leaves the pointer null.
  event->GetData().value = province.GetId();
  SendEvent(std::move(event));
}

void CCountry::IssueCreateProvinceImprovement(const CProvince& province, int32_t improvement) {
  SendPair(_CQZEVT_CREATE_PROVINCE_IMPROVEMENT_, province.GetId(), uint32_t(improvement));
}

void CCountry::IssueDestroyProvinceImprovement(const CProvince& province, int32_t improvement) {
  SendPair(_CQZEVT_DESTROY_PROVINCE_IMPROVEMENT_, province.GetId(), uint32_t(improvement));
}

// The shift needs an event with a float field: through SendPair's whole words 0.25 would arrive as
// 0.
void CCountry::IssueChangePeasantNoblesPrivileges(const CProvince& province, float shift) {
  SendEvent(std::make_unique<CPrivilegeShiftEvent>(_CQZEVT_CHANGE_PEASANT_NOBLES_PRIVILEGES_, RealmReceiverId,
                                                   province.GetId(), shift));
}

void CCountry::IssueChangeBurgherClergyPrivileges(const CProvince& province, float shift) {
  SendEvent(std::make_unique<CPrivilegeShiftEvent>(_CQZEVT_CHANGE_BURGHER_CLERGY_PRIVILEGES_, RealmReceiverId,
                                                   province.GetId(), shift));
}

// The religion and the culture travel before the province.
void CCountry::IssueSetProvinceReligion(const CProvince& province, int32_t religion) {
  SendPair(_CQZEVT_SET_PROV_RELIGION_, uint32_t(religion), province.GetId());
}

void CCountry::IssueSetProvinceCulture(const CProvince& province, int32_t culture) {
  // Culture 36 for province 120 is sent as 36, 120, the reverse of the improvement commands.
  SendPair(_CQZEVT_SET_PROV_CULTURE_, uint32_t(culture), province.GetId());
}

void CCountry::IssueAddAdvance(const CProvince& province, int32_t advance) {
  SendPair(_CQZEVT_ADD_ADVANCE_, province.GetId(), uint32_t(advance));
}

void CCountry::IssueRemoveAdvance(const CProvince& province, int32_t advance) {
  SendPair(_CQZEVT_REMOVE_ADVANCE_, province.GetId(), uint32_t(advance));
}

void CCountry::IssueAddProvinceEffect(const CProvince& province, int32_t effect) {
  SendPair(_CQZEVT_ADD_PROVINCE_EFFECT_, province.GetId(), uint32_t(effect));
}

void CCountry::IssueRemoveProvinceEffect(const CProvince& province, int32_t effect) {
  SendPair(_CQZEVT_REMOVE_PROVINCE_EFFECT_, province.GetId(), uint32_t(effect));
}

// A policy has no province, so the second word is this country's own id, after the law.
void CCountry::IssueInstituteLaw(uint32_t law) { SendPair(_CQZEVT_INSTITUTE_LAW_, law, GetCountryId()); }

void CCountry::IssueSetDevelopmentFocus(uint32_t group) {
  SendPair(_CQZEVT_SET_DEVELOPMENT_FOCUS_, group, GetCountryId());
}

// The reference to an array of exactly six keeps the loop in bounds: an array of another length
// does not compile.
void CCountry::IssueChangeBudget(const float (&levels)[6]) {
  auto event = std::make_unique<CChangeBudgetEvent>(RealmReceiverId, GetCountryId());
  for (int i = 0; i < 6; ++i) event->GetData().levels[i] = levels[i];
  SendEvent(std::move(event));
}
