#pragma once

// What the tests of the multiplayer screens share: the front-end test's display, with the game clock,
// the screen root for boxes, the network on the in-process hub, and the rows of the front end and its
// connection screens filled. The address screen's pause is restored afterwards.

#include <functional>
#include <memory>

#include "events/game_clock.h"
#include "front_end_screens.h"
#include "gfx/handler_chain.h"
#include "gfx/screen_root.h"
#include "gfx/window.h"
#include "net/connection_screens.h"
#include "net/network.h"
#include "platform/session_transport.h"
#include "platform/timer.h"

class NetworkScreenTest : public FrontEndScreenTest {
protected:
  NetworkScreenTest() {
    CreateGameClock(15, std::make_unique<NullTimer>());
    g_handlerChain = new CHandlerChain;
    CreateCoverageTable();
    BuildFrame(16);
    FillScreenRootSlots();
    ShellHooks().createScreenRoot();
    FillNetworkSlots();
    FillFrontEndSlots();
    FillConnectionScreenSlots();
    CNetwork::MakeTransport() = [hub = hub] { return MakeHubTransport(hub); };
    ShellHooks().createNetwork();
    savedSleep = CAddressScreen::Sleep();
  }
  ~NetworkScreenTest() override {
    CFrontEnd::Instance().Reset();
    CFrontEnd::Makers() = {};
    CAddressScreen::Sleep() = savedSleep;
    ShellHooks().deleteNetwork();
    CNetwork::MakeTransport() = nullptr;
    ShellHooks().deleteScreenRoot();
    delete g_handlerChain;
    g_handlerChain = nullptr;
    FreeFrames();
    DestroyCoverageTable();
    DestroyGameClock();
  }

public:
  std::shared_ptr<CSessionHub> hub = MakeSessionHub();

protected:
  std::function<void(int32_t)> savedSleep;
};
