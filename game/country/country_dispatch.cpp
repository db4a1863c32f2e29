// How a country takes its events: the table from event type to handler, the answers to requests, the
// forwarding to units, and the rewriting of country ids in queued events after a tag change.

#include <cmath>
#include <cstring>
#include <vector>

#include "core/registry.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "military/diplomatic_request.h"
#include "military/unit.h"

namespace {

using EventHandler = int (CCountry::*)(CQZEvent&);
using PlainHandler = int (CCountry::*)();

// One row per type that reaches a handler slot. Godmode rows pass their value instead of the event;
// the crusade results pass nothing.
struct CRoute {
  uint32_t type;
  EventHandler onEvent = nullptr;
  PlainHandler onNothing = nullptr;
  // Holds -1 on rows that are not Godmode rows. HandleEvent tests this field first, with >= 0,
  // because DISABLE_GODMODE passes 0 and both pointers of such a row are null.
  int godmode = -1;
};

constexpr CRoute Event(uint32_t type, EventHandler handler) { return {type, handler, nullptr, -1}; }
constexpr CRoute Plain(uint32_t type, PlainHandler handler) { return {type, nullptr, handler, -1}; }
constexpr CRoute Godmode(uint32_t type, int value) { return {type, nullptr, nullptr, value}; }

// A type listed here is finished by its handler: HandleEvent returns the handler's answer
// directly, so the switch, the diplomatic requests and the call to ForwardEventToUnits are passed
// over. Moving a type into or out of this table therefore changes who else gets the event. The
// order of the rows would matter only for a type named twice, where the first row wins.
constexpr CRoute Routes[] = {
    Event(22, &CCountry::TimerDay),                          // TIMER_DAY
    Event(23, &CCountry::TimerMonth),                        // TIMER_MONTH
    Event(24, &CCountry::TimerYear),                         // TIMER_YEAR
    Event(25, &CCountry::TickLoop),                          // TIMER_TICK_LOOP
    Event(51, &CCountry::OnUnitDelete),                      // UNITDELETE
    Event(56, &CCountry::OnRenameObject),                    // RENAME_OBJECT
    Event(62, &CCountry::OnDisbandUnit),                     // DISBAND_UNIT
    Event(74, &CCountry::OnGameStarted),                     // GAME_STARTED
    Event(84, &CCountry::OnTransferAllArmies),               // TRANSFER_ALL_ARMIES
    Event(100, &CCountry::OnCreateArmy),                     // CREATE_ARMY
    Event(104, &CCountry::OnCreateDivision),                 // CREATE_DIVISION
    Event(105, &CCountry::OnAddDivision),                    // ADD_DIVISION
    Event(106, &CCountry::OnKillDivision),                   // KILL_DIVISION
    Event(107, &CCountry::OnRemoveDivision),                 // REMOVE_DIVISION
    Event(109, &CCountry::OnReinforceDivision),              // REINFORCE_DIVISION
    Event(111, &CCountry::OnProvChangeControl),              // PROVCHANGECONTROL
    Event(112, &CCountry::OnProvChangeOwner),                // PROVCHANGEOWNER
    Event(113, &CCountry::OnProvBattleWon),                  // PROVBATTLEWON
    Event(114, &CCountry::OnProvBattleLost),                 // PROVBATTLELOST
    Event(115, &CCountry::OnProvSiegeWon),                   // PROVSIEGEWON
    Event(116, &CCountry::OnProvSiegeLost),                  // PROVSIEGELOST
    Event(125, &CCountry::OnDiplomaticEvent),                // DIPLOMATIC_EVENT
    Event(128, &CCountry::OnChangeModifier),                 // CHANGE_MODIFIER
    Event(149, &CCountry::OnExecuteEvent),                   // EXECUTE_EVENT
    Event(156, &CCountry::OnCreateCountry),                  // CREATE_COUNTRY
    Event(164, &CCountry::OnSetSendDate),                    // SET_SEND_DATE
    Event(165, &CCountry::OnSwitchAllegiance),               // SWITCH_ALLEGIANCE
    Godmode(166, 1),                                         // ENABLE_GODMODE
    Godmode(167, 0),                                         // DISABLE_GODMODE
    Event(184, &CCountry::OnWeDeclareWar),                   // WE_DECLARE_WAR
    Event(185, &CCountry::OnTheyDeclareWar),                 // THEY_DECLARE_WAR
    Event(188, &CCountry::OnJoinWar),                        // JOIN_WAR
    Event(203, &CCountry::OnExecSetAnnexation),              // EXEC_SET_ANNEXATION
    Event(216, &CCountry::OnExecSetupWar),                   // EXEC_SETUP_WAR
    Event(222, &CCountry::OnSendGift),                       // SENDGIFT
    Event(229, &CCountry::OnChangeBudget),                   // CHANGE_BUDGET
    Event(231, &CCountry::OnChangeTag),                      // CHANGE_TAG
    Event(248, &CCountry::OnAddCore),                        // ADD_CORE
    Event(249, &CCountry::OnRemoveCore),                     // REMOVE_CORE
    Event(256, &CCountry::OnExecRelation),                   // EXEC_RELATION
    Event(275, &CCountry::OnCheckEcoData),                   // CHECK_ECO_DATA
    Event(323, &CCountry::OnEventChance),                    // EVENT_CHANCE
    Event(378, &CCountry::OnPeace),                          // PEACE
    Event(419, &CCountry::OnRebelSpawnRate),                 // REBEL_SPAWN_RATE
    Event(425, &CCountry::OnWinSiege),                       // WIN_SIEGE
    Event(438, &CCountry::OnSetProvReligion),                // SET_PROV_RELIGION
    Event(440, &CCountry::OnSetProvCulture),                 // SET_PROV_CULTURE
    Event(444, &CCountry::OnAssassinate),                    // ASSASSINATE
    Event(445, &CCountry::OnNewRuler),                       // NEW_RULER
    Event(447, &CCountry::OnCreateRandomCousin),             // CREATE_RANDOM_COUSIN
    Event(449, &CCountry::OnMobilizeHost),                   // MOBILIZE_HOST
    Event(450, &CCountry::OnMobilizeProvince),               // MOBILIZE_PROVINCE
    Event(451, &CCountry::OnStartBuildingImprovement),       // START_BUILDING_PROVINCE_IMPROVEMENT
    Event(452, &CCountry::OnCancelBuildingImprovement),      // CANCEL_BUILDING_PROVINCE_IMPROVEMENT
    Event(453, &CCountry::OnCreateProvinceImprovement),      // CREATE_PROVINCE_IMPROVEMENT
    Event(454, &CCountry::OnDestroyProvinceImprovement),     // DESTROY_PROVINCE_IMPROVEMENT
    Event(455, &CCountry::OnAddAdvance),                     // ADD_ADVANCE
    Event(456, &CCountry::OnRemoveAdvance),                  // REMOVE_ADVANCE
    Event(457, &CCountry::OnChangePeasantNoblesPrivileges),  // CHANGE_PEASANT_NOBLES_PRIVILEGES
    Event(458, &CCountry::OnChangeBurgherClergyPrivileges),  // CHANGE_BURGHER_CLERGY_PRIVILEGES
    Event(467, &CCountry::OnInstituteLaw),                   // INSTITUTE_LAW
    Event(469, &CCountry::OnSetDevelopmentFocus),            // SET_DEVELOPMENT_FOCUS
    Event(486, &CCountry::OnAddProvinceEffect),              // ADD_PROVINCE_EFFECT
    Event(487, &CCountry::OnRemoveProvinceEffect),           // REMOVE_PROVINCE_EFFECT
    Event(490, &CCountry::OnGrantTitle),                     // GRANTTITLE
    Event(491, &CCountry::OnGrabTitle),                      // GRABTITLE
    Event(492, &CCountry::OnUsurpTitle),                     // USURPTITLE
    Event(493, &CCountry::OnClaimTitle),                     // CLAIMTITLE
    Event(494, &CCountry::OnCreateBishopry),                 // CREATEBISHOPRY
    Event(497, &CCountry::OnStartCrusades),                  // START_CRUSADES
    Plain(498, &CCountry::OnCrusadesLost),                   // CRUSADES_LOST
    Plain(499, &CCountry::OnCrusadesWon),                    // CRUSADES_WON
};

const CRoute* FindRoute(uint32_t type) {
  for (const CRoute& route : Routes)
    if (route.type == type) return &route;
  return nullptr;
}

// A u32 of the payload; false when it lies beyond the event's size.
bool ReadU32(const CQZEvent& event, uint32_t offset, uint32_t& out) {
  // Offsets count from the start of the payload. On failure out is left untouched, so a caller's
  // initial 0 stands in for a missing field. With a size of 26 and an offset of 24, 28 > 26 gives
  // false even though two bytes are there.
  if (offset + 4 > event.GetSize()) return false;
  std::memcpy(&out, event.GetPayload() + offset, 4);
  return true;
}

bool ReadObjectId(const CQZEvent& event, uint32_t offset, CObjectId& out) {
  if (offset + sizeof(CObjectId) > event.GetSize()) return false;
  std::memcpy(&out, event.GetPayload() + offset, sizeof(CObjectId));
  return true;
}

// Types whose payload holds country ids at fixed offsets, one row per set of offsets; both lists end
// at their first 0.
struct CRemapRow {
  // At least one 0 must remain in each list, since the loops stop only there. The longest list of
  // offsets fills three of its four slots, the longest list of types 21 of 24.
  uint32_t offsets[4];
  uint32_t types[24];
};

const CRemapRow RemapRows[] = {
    {{20}, {76, 126, 142, 143, 164, 177, 178, 189, 193, 194, 213, 214, 231, 263, 369, 378, 490, 491, 492, 493, 494}},
    {{24}, {222, 402, 448, 467, 469}},
    {{28}, {94, 95, 367}},
    {{32}, {124, 149, 445, 447}},
    {{20, 24}, {156, 190, 191, 192, 202, 203, 204, 230, 496}},
    {{24, 28}, {255, 256}},
    {{28, 32}, {125, 182, 184, 185, 188, 196, 216, 358, 473, 475, 476, 477, 478, 479, 480, 481}},
    {{20, 40, 44}, {195, 215}},
    {{20, 48, 52}, {186, 197, 198, 217, 218}},
    {{76, 80}, {183}},
};

// The battle and siege results carry a u16 count at 24 and that many country ids from 28.
constexpr uint32_t CountedIdsCountOffset = 24;
constexpr uint32_t CountedIdsOffset = 28;
bool HasCountedIds(uint32_t type) { return type >= 113 && type <= 116; }

// Rewrites one field when it holds the old id; a different value stays. The successful read has
// already proved that the four bytes lie inside the payload, so the write needs no check of its
// own.
void RemapField(CQZEvent& event, uint32_t offset, uint32_t oldId, uint32_t newId) {
  uint32_t value = 0;
  if (ReadU32(event, offset, value) && value == oldId) std::memcpy(event.GetPayload() + offset, &newId, 4);
}

}  // namespace

int CCountry::HandleEvent(CQZEvent& event) {
  // A handler may dissolve this very country. While the scope lives, DissolveInto only parks the
  // object, and the outermost scope frees it after the answer has been computed. Without it the
  // calls below could go on working with a deleted country.
  CCountryHandlerScope scope;
  const uint32_t type = event.GetType();
  if (const CRoute* route = FindRoute(type)) {
    if (route->godmode >= 0) return OnGodmode(uint8_t(route->godmode));
    if (route->onNothing) return (this->*route->onNothing)();
    return (this->*route->onEvent)(event);
  }

  switch (type) {
    case _CQZEVT_ADD_VP_: {
      uint32_t category = 0, amount = 0;
      ReadU32(event, 24, category);
      ReadU32(event, 20, amount);
      GetVictoryPoints().Add(int32_t(category), float(amount));
      return 3;
    }
    case _CQZEVT_RESPONSE_: {
      CObjectId requestId;
      uint32_t answer = 0;
      // An answer too short to name its request leaves the switch and goes the way of an unknown
      // type: first the request hook, then the units. The same happens when no pending request has
      // the id.
      if (!ReadObjectId(event, 20, requestId)) break;
      ReadU32(event, 28, answer);
      // Told before the list is searched, so the hook also hears of answers to requests that are
      // not pending here.
      if (const auto& settled = CountryHandlerHooks().requestSettled) settled(requestId);
      // Starts at no node, which found.IsEnd() below reads as not found. The loop does not stop at
      // a match, so with equal ids the last one would be taken.
      CList<CDiplomaticRequest*>::Iterator found;
      for (auto it = pendingRequests_.Begin(); !it.IsEnd(); it.PostIncrement())
        if (it.GetElement()->GetId() == requestId) found = it;
      if (found.IsEnd()) break;
      // The list holds bare pointers, so ownership passes back to a unique_ptr here, before the
      // node goes. From then on the request is deleted on both ways out, whether it is answered or
      // dropped.
      std::unique_ptr<CDiplomaticRequest> request(found.GetElement());
      pendingRequests_.RemoveNode(found);
      // A request whose sender or recipient has gone is dropped unanswered.
      return request->IsValid() ? OnRequestAnswer(*request, answer) : 3;
    }
    case _CQZEVT_REQUEST_CHARACTER_TRANSFER_:
      return 3;
    case _CQZEVT_SET_WILLINHERIT_:
      // Read later by DissolveInto: the flag sends the ruler and the untitled courtiers to the
      // country taking over instead of to kin or home, and keeps the courtiers' titles from being
      // vacated.
      willInherit = 1;
      return 3;
    default:
      break;
  }

  const auto& createRequest = CountryHooks().createDiplomaticRequest;
  // A missing hook, a null result or a request without a sender falls through to the units; in the
  // last case the object is deleted when the if statement ends.
  if (std::unique_ptr<CDiplomaticRequest> request = createRequest ? createRequest(event) : nullptr) {
    if (CCountry* sender = request->GetSender()) {
      sender->AddPendingRequest(std::move(request));
      // The first object now belongs to the sender's pending list, where a later RESPONSE looks it
      // up by id, so this side gets a second one built from the same event.
      return OnDiplomaticRequest(createRequest(event));
    }
  }

  ForwardEventToUnits(event);
  return 0;
}

void CCountry::ForwardEventToUnits(CQZEvent& event) {
  switch (event.GetType()) {
    case _CQZEVT_TIMER_MONTH_:
    case _CQZEVT_TIMER_YEAR_:
    case _CQZEVT_REFRESHWINDOWS_:
    case _CQZEVT_GAME_STARTED_:
      return;
    default:
      break;
  }
  CListWalk walk(units_);
  for (auto it = units_.Begin(); !it.IsEnd(); it.PostIncrement()) {
    if (it.GetNode()->deleted) continue;
    // The first unit to answer with anything but 0 ends the round, so the order of units_ decides
    // who gets the event. HandleEvent does not pass that answer back; its caller gets 0 either
    // way.
    if (it.GetElement()->HandleEvent(event) != 0) return;
  }
}

CList<CDiplomaticRequest*>::Node* CCountry::AddPendingRequest(std::unique_ptr<CDiplomaticRequest> request) {
  pendingRequests_.AddTail(request.release());
  return pendingRequests_.GetTailNode();
}

int CCountry::OnChangeBudget(CQZEvent& event) {
  for (int i = 0; i < BudgetCount; ++i) {
    uint32_t bits = 0;
    // Entry i lies at 24 + 4 * i, so the third is read at 32. An entry beyond the payload keeps
    // its old budget value, which lets a shorter event change only the first ones.
    if (!ReadU32(event, 24 + 4 * uint32_t(i), bits)) continue;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) budget[i] = value;
  }
  return 3;
}

CCountryRemap& CountryRemap() {
  // One shared record, made on first use. Its oldId and newId must be filled in before
  // RemapEventCountryIds runs, which reads them afresh for each event.
  static CCountryRemap remap;
  return remap;
}

void RemapEventCountryIds(CQZEvent& event) {
  const CCountryRemap& remap = CountryRemap();
  CEventHeader& header = event.GetHeader();
  // The header target is compared as a whole object id, the payload fields only by number, since
  // they hold bare 32-bit country ids.
  if (header.target == remap.oldId) header.target = remap.newId;

  const uint32_t type = event.GetType();
  const uint32_t oldId = remap.oldId.id;
  const uint32_t newId = remap.newId.id;
  if (HasCountedIds(type)) {
    const uint32_t size = event.GetSize();
    if (CountedIdsCountOffset + 2 > size) return;
    uint16_t count = 0;
    std::memcpy(&count, event.GetPayload() + CountedIdsCountOffset, 2);
    // The count is the sender's word; the ids end with the payload whatever it says.
    const uint32_t room = size > CountedIdsOffset ? (size - CountedIdsOffset) / 4 : 0;
    // Both limits are needed. With a size of 40 there is room for (40 - 28) / 4 = 3 ids, so a
    // count of 10 stops after three, and a count of 2 leaves the third word alone.
    for (uint32_t i = 0; i < count && i < room; ++i) RemapField(event, CountedIdsOffset + 4 * i, oldId, newId);
    return;
  }
  // Every waiting event is looked at: its row is found by its type in one step.
  static const std::vector<const CRemapRow*> rowOfType = [] {
    // Built once, the first time an event gets this far, as a table indexed by event type. The
    // highest type named is 496, so it ends with 497 entries, null for the types no row names.
    std::vector<const CRemapRow*> rows;
    for (const CRemapRow& row : RemapRows)
      for (const uint32_t* rowType = row.types; *rowType; ++rowType) {
        if (*rowType >= rows.size()) rows.resize(*rowType + 1, nullptr);
        if (!rows[*rowType]) rows[*rowType] = &row;  // the first row naming a type holds it
      }
    return rows;
  }();
  if (type >= rowOfType.size() || !rowOfType[type]) return;
  for (const uint32_t* offset = rowOfType[type]->offsets; *offset; ++offset) RemapField(event, *offset, oldId, newId);
}
