// The player's side of the questions other realms ask and of the answers to his own requests.

#include "app/game_date.h"
#include "core/text_format.h"
#include "events/event_hooks.h"
#include "map/province.h"
#include "military/diplomatic_request.h"
#include "scriptevents/evaluation_context.h"
#include "scriptevents/scripted_event.h"
#include "ui/answer_popups.h"
#include "ui/event_window.h"
#include "ui/main_interface.h"
#include "ui/message_log.h"
#include "ui/message_system.h"

namespace {
constexpr uint32_t CrusadesLostType = 101, CrusadesWonType = 102;
}  // namespace

// An event that is not a map event gets a window, laid out at once with the caller's context. A
// map event gets no window: it is shown at its province through the hook, if one is set, and
// written to the message log.
int CMainInterface::OnScriptedEventHook(CScriptedEvent* event, const CEvaluationContext& context) {
  if (!event) return 0;
  if (!event->IsMapEvent()) {
    OpenEventWindow(event, &context)->Layout();
    return 0;
  }
  // A province pair is placed at its second province. Any other scope gives null, and the event
  // then ends below with neither map display nor log line, as it does for province id 0.
  const CProvince* province = context.GetScope() == SCOPE_PROVINCE          ? context.GetProvince()
                              : context.GetScope() == SCOPE_PROVINCE_PAIR ? context.GetSecondProvince()
                                                                          : nullptr;
  if (!province || province->GetId() == 0) return 0;
  const std::string name = event->GetName();
  if (const auto& show = MainInterfaceHooks().showEventOnMap) show(int32_t(province->GetId()), name);
  char date[64] = {};
  FormatGameDate(date, sizeof date, EventHooks().Today());
  const std::string line = FormatPattern("%s: %s - %s", {date, province->GetName(), name});
  if (CMessageLog* log = GetMessageLog()) log->AddEntry(std::make_unique<CMessageLogEntry>(line.c_str()), -1);
  return 0;
}

// The message comes first, so it sees the request before CCountry::OnRequestAnswer can change it;
// the result is that handler's.
int CMainInterface::OnRequestAnswer(CDiplomaticRequest& request, uint32_t answer) {
  request.ShowAnswerMessage(answer);
  return CCountry::OnRequestAnswer(request, answer);
}

// The country's own handling runs before the message is sent, and its return value is dropped.
int CMainInterface::OnCrusadesLost() {
  CCountry::OnCrusadesLost();
  CMessageSystem::SendText(CrusadesLostType, GetCountryId(), "");
  return 0;
}

int CMainInterface::OnCrusadesWon() {
  CCountry::OnCrusadesWon();
  CMessageSystem::SendText(CrusadesWonType, GetCountryId(), "");
  return 0;
}

// Differs from OnVassalWarAlt only in the last flag, true here and false there.
void CMainInterface::OnVassalWar(CCountry* asking, CCountry* enemy) { CallPlayerToWar(*this, asking, enemy, true); }

void CMainInterface::OnVassalWarAlt(CCountry* asking, CCountry* enemy) {
  CallPlayerToWar(*this, asking, enemy, false);
}
