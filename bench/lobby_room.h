#pragma once

// The online lobby screen in channel Alpha as "Ann", connected as the lobby screen's tests connect it:
// the tests' fake name server lists the channel at the fake channel server, both on the loopback. On the
// drawing benches' windowed screen, with the screen root for its boxes. The lists are then
// fed as the connection's reader feeds them: through the client's handlers of the server's messages.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "app/version.h"
#include "core/settings.h"
#include "core/text_helpers.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/drop_down_list.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "net/connection_screens.h"
#include "net/lobby/ClientLobby.h"
#include "net/lobby_screen.h"
#include "support/fake_channel_server.h"
#include "support/fake_name_server.h"
#include "windowed_screen.h"

class LobbyRoom {
public:
  LobbyRoom() {
    SettingsSlot() = std::make_unique<CSettings>();
    GetSettings()->SetPlayerName("Ann");
    ShellHooks().frontEndShown = [] { return true; };
    FillScreenRootSlots();
    ShellHooks().createScreenRoot();
    CopyString("127.0.0.1", Shell().lobbyHost);
    Shell().lobbyPort = names_.Port();
    names_.SetChannels({"Alpha"});
    names_.SetAnswer("Alpha", {0, "127.0.0.1", uint32_t(fake_.Port())});
    fake_.SetWelcome(7, {});
    savedSleep_ = CAddressScreen::Sleep();
    CAddressScreen::Sleep() = [](int32_t) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    screen = std::make_unique<CLobbyScreen>();
    for (uint32_t i = 0; i < CFrontEndScreen::InputLock; ++i) Frame();
    if (!Until([this] { return !screen->WorkersRunning(); })) return;
    Choose("Alpha");
    inAlpha = Until([this] {
      return !screen->WorkersRunning() && screen->GetConnection() && screen->GetHostButton()->disabled == 0;
    });
    connection = screen->GetConnection();
  }
  ~LobbyRoom() {
    connection.reset();
    screen.reset();
    CAddressScreen::Sleep() = savedSleep_;
    ShellHooks().deleteScreenRoot();
    SettingsSlot().reset();
    Shell() = CShellState();
  }
  LobbyRoom(const LobbyRoom&) = delete;
  LobbyRoom& operator=(const LobbyRoom&) = delete;

  // A frame: the screen drawn, then a pointer move taken by its update (which drains the connection).
  void Frame() {
    screen->Draw(0);
    CInputEvent move(_CQZEVT_MOUSEMOVE_, BroadcastObjectId);
    screen->Update(move);
  }
  void Click(int32_t x, int32_t y) {
    for (uint32_t type : {_CQZEVT_MOUSELBDOWN_, _CQZEVT_MOUSELBUP_}) {
      CInputEvent click(type, BroadcastObjectId);
      click.GetData().x = x;
      click.GetData().y = y;
      screen->Update(click);
    }
  }

  // Users entering the channel with ids from the first, and games hosted by them with ids from the
  // first game id, as the server tells them.
  void Enter(uint32_t users, uint32_t firstUser) const {
    for (uint32_t i = 0; i < users; ++i) {
      const std::string name = "Player " + std::to_string(firstUser + i);
      connection->OnUserEntered("127.0.0.1", name.c_str(), firstUser + i);
    }
  }
  void Host(uint32_t games, uint32_t firstUser, uint32_t firstGame) const {
    for (uint32_t i = 0; i < games; ++i) {
      const std::string name = "The game number " + std::to_string(firstGame + i);
      connection->OnGameAdded(firstUser + i, firstGame + i, "127.0.0.1", name.c_str(), VersionRecord().versionText, 8,
                              "");
    }
  }
  // Those users and their games gone again.
  void Leave(uint32_t users, uint32_t firstUser) const {
    for (uint32_t i = 0; i < users; ++i) {
      connection->OnGameClosed(firstUser + i);
      connection->OnUserLeftChannel(firstUser + i);
    }
  }

  std::unique_ptr<CLobbyScreen> screen;
  std::shared_ptr<ClientLobby> connection;
  bool inAlpha = false;

private:
  // Frames until the condition holds, at most five seconds.
  template <class Condition>
  bool Until(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // The channel chosen in the dropdown: its open button, then its row.
  void Choose(const std::string& name) {
    CDropDownList& dropdown = *screen->GetChannelDropdown();
    Click(dropdown.GetOpenButton()->GetX() + 8, dropdown.GetOpenButton()->GetY() + 8);
    screen->Draw(0);
    for (auto* node = dropdown.GetList()->GetHeadNode(); node; node = node->next)
      if (static_cast<CTextLine*>(node->element)->GetFullText() == name) {
        Click(node->element->x + 2, node->element->y + 2);
        break;
      }
  }

  WindowedScreen windowed_;
  FakeNameServer names_;
  FakeChannelServer fake_{7};
  std::function<void(int32_t)> savedSleep_;
};
