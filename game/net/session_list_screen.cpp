/*
 * Lists the network sessions found and lets the player host one, join one or go back. The
 * constructor replaces the session and opens the TCP/IP connection, and each unlocked Update then
 * asks the network for sessions again. A successful host or join sets nextId_ and answers 1; a
 * failed one replaces the session and answers 3, so the player stays on this screen.
 */
#include <cstring>

#include "events/game_clock.h"
#include "gfx/control.h"
#include "gfx/drop_down_list.h"
#include "gfx/graphic_element.h"
#include "net/connection_screens.h"
#include "net/net_session.h"
#include "net/network.h"

using namespace ConnectionScreens;

namespace {

constexpr const char* ListButtonKeys[CSessionListScreen::Buttons] = {"FETCPIPXBTN_HOST", "FETCPIPXBTN_JOIN",
                                                                     "FEBTN_BACK"};
constexpr int32_t ListHotkeys[CSessionListScreen::Buttons] = {'h', 'j', 14};

}  // namespace

CSessionListScreen::CSessionListScreen() : CFrontEndScreen(Background) {
  MakeButtonRow(ListButtonKeys, ListHotkeys, Buttons, buttons_);
  // Nothing is selected yet; Update enables the button once the list has a selection.
  buttons_[Join]->Disable();
  box_ = MakeHeadedBox(TripleBox, "FETCPIPX_CHOOSEGAME", 520, 10);
  list_ = std::make_unique<CDropDownList>(box_->GetWidth() - 32, ListHeight, 0);
  // The list starts 14 inside the box and, being 32 narrower, ends 18 before its right edge.
  list_->SetPosition(box_->GetX() + 14, box_->GetY() + 26);
  if (CGameClock* clock = GetGameClock()) clock->SetRunning(false);
  if (CNetwork* network = GetNetwork()) {
    network->ReplaceSession();
    network->InitConnection(CNetSession::TcpIpProvider, CNetSession::InitialiseConnection, "");
  }
}

CSessionListScreen::~CSessionListScreen() = default;

void CSessionListScreen::AddSession(const char* name, int32_t index) { list_->AddItem(name, index, true); }

void CSessionListScreen::RemoveSession(const char* name) { list_->RemoveItemByText(name); }

int CSessionListScreen::PressHost() {
  CNetwork* network = GetNetwork();
  if (network && network->HostSession(PlayerName())) {
    network->ResetPlayers();
    nextId_ = HostScreen;
    return 1;
  }
  if (network) network->ReplaceSession();
  return 3;
}

int CSessionListScreen::PressJoin() {
  CNetwork* network = GetNetwork();
  CNetSession* session = GetNetSession();
  const int32_t index = list_->GetSelectedId();
  const char* chosen = list_->GetSelectedText();
  // The entry must still name the session it was listed for.
  const bool current = session && chosen && index >= 0 && index < session->GetSessionCount() &&
                       session->GetFoundSession(index).name == chosen && session->IsCompatible(index);
  if (network && current && network->JoinSession(PlayerName(), index) == 0) {
    nextId_ = ClientScreen;
    return 1;
  }
  if (network) network->ReplaceSession();
  return 3;
}

int CSessionListScreen::Update(CQZEvent& event) {
  if (const int locked = CFrontEndScreen::Update(event)) {
    buttons_[Host]->SetUp();
    return locked;
  }
  if (CNetwork* network = GetNetwork()) network->EnumSessions();
  if (const int answer = list_->HandleEvent(event)) return answer;
  if (list_->GetSelectedId() < 0)
    buttons_[Join]->Disable();
  else if (buttons_[Join]->disabled)
    buttons_[Join]->Enable();
  // An open list keeps the buttons from receiving the event, so a click meant for a row cannot
  // press one.
  if (!list_->IsClosed()) return 0;
  switch (ClickedButton(buttons_, Buttons, event)) {
    case Host:
      return PressHost();
    case Join:
      return PressJoin();
    case Back:
      forward = 0;
      return 1;
    default:
      return 0;
  }
}

int32_t CSessionListScreen::Draw(int32_t layer) {
  CFrontEndScreen::Draw(layer);
  box_->Draw(layer);
  for (const auto& button : buttons_) button->Draw(layer);
  // Drawn last, so that the opened list lies over the box and the buttons.
  list_->Draw(layer);
  return 0;
}
