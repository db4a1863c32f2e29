// The player's side of the questions other realms ask and of the answers to his own requests.

#include "military/diplomatic_request.h"
#include "ui/answer_popups.h"
#include "ui/main_interface.h"
#include "ui/message_system.h"

namespace {
constexpr uint32_t CrusadesLostType = 101, CrusadesWonType = 102;
}  // namespace

int CMainInterface::OnRequestAnswer(CDiplomaticRequest& request, uint32_t answer) {
  request.ShowAnswerMessage(answer);
  return CCountry::OnRequestAnswer(request, answer);
}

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

void CMainInterface::OnVassalWar(CCountry* asking, CCountry* enemy) { CallPlayerToWar(*this, asking, enemy, true); }

void CMainInterface::OnVassalWarAlt(CCountry* asking, CCountry* enemy) {
  CallPlayerToWar(*this, asking, enemy, false);
}
