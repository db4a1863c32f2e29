// The commands a country issues on titles, wars, rulers and god mode, and its two local refreshes.
#include <algorithm>
#include <cstring>
#include <memory>

#include "character/character.h"
#include "character/title.h"
#include "core/registry.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/ruler_events.h"
#include "events/simple_event.h"
#include "events/title_command_events.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "platform/random.h"

namespace {

// The event carries the country's id, the character's id and the title's handle instead of
// pointers. The handlers turn them back into objects and must allow for either one not being
// found.
std::unique_ptr<CQZEvent> TitleCommand(uint32_t type, const CCountry& country, const CCharacter& character,
                                       const CTitle& title) {
  return std::make_unique<CTitleCommandEvent>(type, TitleReceiverId, country.GetCountryId(), character.GetId(),
                                              title.GetHandle());
}

}  // namespace

// Sending changes nothing by itself; holder, liege and scores change when OnGrantTitle handles the
// command.
void CCountry::IssueGrantTitle(const CCharacter& character, const CTitle& title) {
  SendEvent(TitleCommand(_CQZEVT_GRANTTITLE_, *this, character, title));
}

void CCountry::IssueGrabTitle(const CCharacter& character, const CTitle& title) {
  SendEvent(TitleCommand(_CQZEVT_GRABTITLE_, *this, character, title));
}

void CCountry::IssueUsurpTitle(const CCharacter& character, const CTitle& title) {
  SendEvent(TitleCommand(_CQZEVT_USURPTITLE_, *this, character, title));
}

void CCountry::IssueClaimTitle(const CCharacter& character, const CTitle& title) {
  SendEvent(TitleCommand(_CQZEVT_CLAIMTITLE_, *this, character, title));
}

void CCountry::IssueCreateBishopric(const CCharacter& character, const CTitle& title) {
  SendEvent(TitleCommand(_CQZEVT_CREATEBISHOPRY_, *this, character, title));
}

void CCountry::IssueLiberateVassal(uint32_t id, uint8_t flag) {
  SubmitEventNow(std::make_unique<CLiberateVassalEvent>(TitleReceiverId, id, GetCountryId(), flag));
}

void CCountry::IssueSetupWar(uint32_t defender, uint8_t firstKind, uint8_t secondKind) {
  // A country cannot go to war with itself, so such a request ends before an event is made.
  if (defender == GetCountryId()) return;
  // The war's handle is still null here. OnExecSetupWar turns down a null handle, so one must be
  // filled in before the war is carried out.
  SubmitEventNow(std::make_unique<CWarSetupEvent>(_CQZEVT_REQ_SETUP_WAR_, TitleReceiverId, NullObjectId, GetCountryId(),
                                                  defender, firstKind, secondKind));
}

void CCountry::AnswerDiplomaticEvent(const CQZEvent& received, uint32_t answer) {
  auto event = std::make_unique<CDiplomaticAnswerEvent>(TitleReceiverId);
  CDiplomaticAnswerPayload& data = event->GetData();
  data.subKind = CDiplomaticAnswerPayload::AnswerSubKind;
  data.answer = answer;
  data.country = GetCountryId();
  // The received event's sending country and its bytes from 40 on, as far as it holds them.
  const size_t size = received.GetSize();
  const uint8_t* bytes = received.GetPayload();
  if (size >= 32) std::memcpy(&data.sender, bytes + 28, sizeof data.sender);
  // Bounded by both sides: an event of 50 bytes gives 10, a long one no more than the array holds.
  if (size > 40) std::memcpy(data.copied, bytes + 40, std::min(size - 40, sizeof data.copied));
  if (size >= 164) std::memcpy(&data.value160, bytes + 160, sizeof data.value160);
  if (size >= 168) std::memcpy(&data.value164, bytes + 164, sizeof data.value164);
  SubmitEventNow(std::move(event));
}

void CCountry::IssueNewRuler(const CCharacter& character) {
  SubmitEventNow(std::make_unique<CNewRulerEvent>(CharacterReceiverId, character.GetId(), GetId()));
}

CCharacter* CCountry::IssueCreateRandomCousin() {
  CObjectId cousin;
  NewDynamicId(cousin);
  // The id and the seed are both fixed before the event is made and travel in it.
  const uint32_t seed = uint32_t(GameRandom().Next());
  ExecuteEventNow(std::make_unique<CRandomCousinEvent>(CharacterReceiverId, cousin, GetId(), seed));
  // The host's character receiver has made the cousin by now; a client makes it when the host says so.
  return dynamic_cast<CCharacter*>(ResolveObjectId(cousin));
}

void CCountry::RefreshMapMode() {
  // The mode is applied again before the map is marked for redrawing.
  ReapplyMapMode();
  CMapCamera::InvalidateMap();
}

void CCountry::IssueGodmode(uint8_t on) {
  // Any value other than 0 switches it on. The event goes to this country's own object id.
  ExecuteEventNow(
      std::make_unique<CSimpleEvent>(on != 0 ? _CQZEVT_ENABLE_GODMODE_ : _CQZEVT_DISABLE_GODMODE_, GetId()));
}

void PostRefreshWindows() {
  auto event = std::make_unique<CSimpleEvent>(_CQZEVT_REFRESHWINDOWS_, BroadcastObjectId);
  // Executed here and not sent: refreshing windows concerns this machine alone. The event is
  // queued, whereas god mode's is executed at once.
  event->sendFlag = 0;
  event->executeFlag = 1;
  QueueEvent(std::move(event));
}
