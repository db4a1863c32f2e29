#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "events/scheduler.h"
#include "events/setup_events.h"
#include "gfx/screen_root_hooks.h"
#include "main_interface_game.h"
#include "net/net_session.h"
#include "net/network.h"
#include "platform/session_transport.h"
#include "ui/message_log.h"
#include "ui/session_windows.h"

// One record of a session's player table: its name (null: none) and country (-1: none).
struct SeatRecord {
  const char* name;
  int32_t country;
  int32_t lag = 0;
};

// The 1066 sample played as FRAN through the real main interface, with the program's screen root, message
// log and session windows, in a session on the in-process hub whose player table the test writes.
class SessionGame : public MainInterfaceGame {
protected:
  SessionGame()
      : MainInterfaceGame([] {
          MakeScreenRoot();
          FillSessionWindowSlots();
        }) {
    FillMessageLogSlots();
    FillNetworkSlots();
    CreateMessageLog();
    // A game under way: the clock may run again once nothing holds it.
    EventHooks().isGameRunning = [] { return true; };
    EventHooks().gameStartPending = [] { return false; };
    GetGameClock()->SetRunning(true);
  }
  ~SessionGame() override {
    game.reset();
    SetNetSession(nullptr);
    host_.reset();
    DeleteMessageLog();
    FreeScreenRoot();
    ScreenRootHooks() = CScreenRootHooks();
  }

  // This machine holds the local record, as the host or as a client of another host; every record is
  // loaded and a chat recipient. The main interface's session windows are made anew for it.
  CNetSession& OpenSession(const std::vector<SeatRecord>& records, uint32_t local, bool asHost = true) {
    auto host = Connected();
    EXPECT_TRUE(host->Host("Host"));
    host->ResetPlayers();
    host->EnumPlayers();
    std::unique_ptr<CNetSession> seat;
    if (asHost) {
      seat = std::move(host);
    } else {
      seat = Connected();
      seat->EnumSessions();
      EXPECT_EQ(seat->Join("Seat", 0), 0);
      host_ = std::move(host);
    }
    for (uint32_t i = 0; i < records.size(); ++i) {
      CPlayerDataPayload data{};
      data.index = i;
      data.id = i == local ? seat->OwnPlayerId() : 9000 + i;
      if (records[i].name) std::strncpy(data.name, records[i].name, sizeof data.name - 1);
      data.country = records[i].country;
      data.playerCount = int32_t(records.size());
      EXPECT_TRUE(seat->ApplyPlayerData(data));
      if (!records[i].name) seat->Player(i).name.reset();
      seat->Player(i).active = 1;
      seat->Player(i).lag = records[i].lag;
    }
    CNetSession& session = *seat;
    SetNetSession(std::move(seat));
    GetScheduler().Clear();
    MainInterfaceHooks().destroySessionWindows();
    MainInterfaceHooks().createSessionWindows(*mi);
    return session;
  }

  std::unique_ptr<CNetSession> Connected() {
    auto session = std::make_unique<CNetSession>(MakeHubTransport(hub_));
    session->EnumConnections();
    session->InitConnection(CNetSession::TcpIpProvider, CNetSession::InitialiseConnection, nullptr);
    return session;
  }

  // A click at the middle of the element's rectangle, offered through the handler.
  template <typename Handler>
  static int ClickAt(Handler&& offer, int32_t x, int32_t y) {
    InputState().currentPosition = {x, y};
    offer(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    return offer(*Input(_CQZEVT_MOUSELBUP_, x, y));
  }

private:
  std::shared_ptr<CSessionHub> hub_ = MakeSessionHub();
  std::unique_ptr<CNetSession> host_;
};
