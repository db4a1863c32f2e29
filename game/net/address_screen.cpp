/*
 * Lets the player type a host's address, then host a session or join one found there. The
 * constructor prepares a TCP/IP connection with an empty address; joining replaces the session,
 * connects again with the typed text and searches in a blocking loop. Update passes an event to
 * the entry before the buttons, and a successful host or join sets nextId_ and answers 1, while a
 * failed one answers 3.
 */
#include <chrono>
#include <thread>

#include "app/shell.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "gfx/control.h"
#include "gfx/graphic_element.h"
#include "gfx/text_entry.h"
#include "gfx/text_windows.h"
#include "net/connection_screens.h"
#include "net/net_session.h"
#include "net/network.h"

using namespace ConnectionScreens;

namespace {

constexpr const char* AddressButtonKeys[CAddressScreen::Buttons] = {"FETCPIPXBTN_HOST", "FETCPIPXBTN_JOIN",
                                                                    "FEBTN_BACK"};
constexpr int32_t AddressHotkeys[CAddressScreen::Buttons] = {'h', 'j', 14};
// How long a failure box stays before it closes itself.
constexpr uint32_t FailureBoxLifetime = 666;

void OpenFailureBox(const std::string& text) {
  // The box joins the screen root's windows, which own it from now on.
  new CMessageBox(TextDatabase().GetText("FETCP_FAIL"), text.c_str(), FailureBoxLifetime);
}

}  // namespace

// Assigning through the returned reference changes the pause for later searches; with an empty
// function PressJoin searches without pausing.
std::function<void(int32_t)>& CAddressScreen::Sleep() {
  static std::function<void(int32_t)> sleep = [](int32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  };
  return sleep;
}

CAddressScreen::CAddressScreen() : CFrontEndScreen(Background) {
  MakeButtonRow(AddressButtonKeys, AddressHotkeys, Buttons, buttons_);
  box_ = MakeHeadedBox(DoubleBox, "FETCPIPX_IPADDRESS", 560, 11);
  const CSettings* settings = GetSettings();
  entry_ = MakeEntry(*box_, MaxAddress, settings ? settings->record.lastAddress : "");
  if (entry_->GetLength() == 0) buttons_[Join]->Disable();
  if (CNetwork* network = GetNetwork()) {
    network->ReplaceSession();
    network->InitConnection(CNetSession::TcpIpProvider, CNetSession::InitialiseConnection, "");
  }
}

CAddressScreen::~CAddressScreen() = default;

void CAddressScreen::StoreAddress() {
  if (CSettings* settings = GetSettings()) settings->SetLastAddress(entry_->GetText());
}

int CAddressScreen::PressHost() {
  CNetwork* network = GetNetwork();
  if (network && network->HostSession(PlayerName())) {
    network->ResetPlayers();
    StoreAddress();
    nextId_ = HostScreen;
    return 1;
  }
  if (network) network->ReplaceSession();
  return 3;
}

int CAddressScreen::PressJoin() {
  // Sockets need no start-up test here.
  StoreAddress();
  if (CSettings* settings = GetSettings()) settings->Save();
  CNetwork* network = GetNetwork();
  if (!network) return 3;
  network->ReplaceSession();
  if (!network->InitConnection(CNetSession::TcpIpProvider, CNetSession::InitialiseConnection, entry_->GetText()))
    return 3;
  // At most 101 searches with 100 ms after each make about 10.1 seconds, during which Update does
  // not return. The count is cleared before each search, and the pause comes before the test so
  // that answers have time to arrive.
  for (int32_t tries = 0; tries < SearchTries; ++tries) {
    network->SetSessionCount(0);
    network->EnumSessions();
    if (Sleep()) Sleep()(SearchPauseMs);
    if (network->GetSessionCount() != 0) break;
  }
  CNetSession* session = GetNetSession();
  // A missing session object and an empty search end the same way, with the typed address in the
  // failure text.
  if (!session || network->GetSessionCount() == 0) {
    if (session) session->Close();
    OpenFailureBox(FormatPattern(TextDatabase().GetText("FETCP_FAILTEXT"), {entry_->GetText()}));
    return 3;
  }
  // Index 0 is the one checked and joined, even if the search found several.
  if (!session->IsCompatible(0)) {
    OpenFailureBox(TextDatabase().GetText("MN_WRONG_VERSION"));
    return 3;
  }
  // JoinSession reports success with 0, unlike HostSession, whose success is a nonzero answer.
  if (network->JoinSession(PlayerName(), 0) == 0) {
    nextId_ = ClientScreen;
    return 1;
  }
  session->Close();
  return 3;
}

int CAddressScreen::Update(CQZEvent& event) {
  if (const int locked = CFrontEndScreen::Update(event)) return locked;
  // The entry goes first: while it is active its keys are the address, not the buttons' hotkeys.
  const int answer = entry_->HandleEvent(event);
  // This runs before the entry's answer is returned, so a key that empties the entry disables JOIN
  // in the same call.
  if (entry_->GetLength() == 0)
    buttons_[Join]->Disable();
  else if (buttons_[Join]->disabled)
    buttons_[Join]->Enable();
  if (answer != 0) {
    if (entry_->entered) {
      // Cleared here so that one Enter does not store the address again on a later event.
      entry_->entered = 0;
      StoreAddress();
    }
    return answer;
  }
  switch (ClickedButton(buttons_, Buttons, event)) {
    case Host:
      return PressHost();
    case Join:
      return PressJoin();
    case Back:
      // An address typed without Enter is kept on the way back too.
      StoreAddress();
      forward = 0;
      return 1;
    default:
      return 0;
  }
}

int32_t CAddressScreen::Draw(int32_t layer) {
  CFrontEndScreen::Draw(layer);
  box_->Draw(layer);
  entry_->Draw(layer);
  for (const auto& button : buttons_) button->Draw(layer);
  return 0;
}
