// Lobby frames over a loopback connection between two Bsockets: text frames one way, and the round
// trip of a 24-byte frame (the size of a remote call's header) echoed by a second thread. Then remote
// calls of a connected client against the scripted channel server: 28-byte requests queued as fast as
// they go, and entering the channel until the reply is popped. Last, the lobby screen in a channel taking a
// burst of the server's notices in one update.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lobby_room.h"
#include "net/lobby/Bsocket.h"
#include "net/lobby/ClientLobby.h"
#include "net/lobby/lobby_framing.h"
#include "support/fake_channel_server.h"

namespace {

struct LoopbackPair {
  Bsocket listener;
  Bsocket client;
  Bsocket server;
  bool ok = false;

  LoopbackPair() {
    if (listener.listen(4) != 1 || client.connect(int(listener.getPort()), "127.0.0.1") != 1) return;
    ok = server.attach(listener.accept()) >= 0;
  }
};

void BM_TextFramesOneWay(benchmark::State& state) {
  LoopbackPair pair;
  if (!pair.ok) return state.SkipWithError("no loopback connection");
  const std::string text(99, 'v');  // 100 payload bytes with the NUL
  std::thread reader([&] {
    std::unique_ptr<char[]> received;
    while (ReadFramedMessage(pair.server, received, 10000) > 0) {
    }
  });
  for (auto _ : state) SendFramedMessage(pair.client, text.c_str());
  pair.client.close();
  reader.join();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextFramesOneWay)->UseRealTime();

void BM_FrameRoundTrip(benchmark::State& state) {
  LoopbackPair pair;
  if (!pair.ok) return state.SkipWithError("no loopback connection");
  std::thread echo([&] {
    FrameRecord frame;
    while (ReadRawFrame(pair.server, frame, 10000) > 0)
      if (!SendFrameHeader(pair.server, int32_t(frame.length)) ||
          pair.server._write(frame.payload.get(), int(frame.length)) != int(frame.length))
        return;
  });
  const std::vector<char> message(24, 'r');
  std::vector<double> micros;
  FrameRecord back;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    SendFrameHeader(pair.client, 24);
    pair.client._write(message.data(), 24);
    ReadRawFrame(pair.client, back, 10000);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  pair.client.close();
  echo.join();
  std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
  state.counters["median_us"] = micros.empty() ? 0 : micros[micros.size() / 2];
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameRoundTrip)->UseRealTime();

// A client connected straight to the fake (no name server) with its connection number.
struct ConnectedClient {
  FakeChannelServer fake{7};
  std::unique_ptr<ClientLobby> lobby;
  bool ok = false;

  ConnectedClient() {
    CreateIdentityRegistry(0, 0);
    RegisterRpcHandlers();
    lobby = std::make_unique<ClientLobby>(10000);
    lobby->SetIdentity(LobbyIdentity);
    ok = lobby->socket().connect(fake.Port(), "127.0.0.1") == 1 && lobby->StartTransport() &&
         lobby->WaitForIdentity(2000);
  }
  ~ConnectedClient() {
    lobby.reset();
    DestroyIdentityRegistry();
  }
};

void BM_QueuedRequestsReachTheServer(benchmark::State& state) {
  ConnectedClient client;
  if (!client.ok) return state.SkipWithError("no channel server");
  client.fake.SetRule(RpcJoinGame, nullptr);
  const std::string request = BuildJoinGame(client.lobby->ConnectionIdentity(), 1000);  // 28 bytes
  constexpr size_t Batch = 1000;
  size_t sent = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < Batch; ++i)
      while (!QueueRpcMessage(client.lobby->transport(), request)) std::this_thread::yield();
    sent += Batch;
    if (!client.fake.WaitRequests(sent, 10000)) return state.SkipWithError("requests lost");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetItemsProcessed(int64_t(sent));
}
BENCHMARK(BM_QueuedRequestsReachTheServer)->UseManualTime();

void BM_EnterChannelUntilTheReplyIsPopped(benchmark::State& state) {
  ConnectedClient client;
  if (!client.ok) return state.SkipWithError("no channel server");
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    client.lobby->EnterChannel("Ann");
    for (LobbyEvent event; !(event == LobbyEvent{13, 0});) event = client.lobby->PopEvent();
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
  state.counters["median_us"] = micros.empty() ? 0 : micros[micros.size() / 2];
}
BENCHMARK(BM_EnterChannelUntilTheReplyIsPopped)->UseRealTime();

// 500 users entering the channel and 100 games hosted, arrived between two frames, taken by the lobby
// screen's one update: the drain of the notices and one rebuild of each list. Goal: under 10 ms.
void BM_LobbyScreenBurst500Users100Games(benchmark::State& state) {
  LobbyRoom room;
  if (!room.inAlpha) return state.SkipWithError("the lobby screen did not enter the channel");
  constexpr uint32_t Users = 500, Games = 100, FirstUser = 10000, FirstGame = 20000;
  size_t players = 0, games = 0;
  for (auto _ : state) {
    state.PauseTiming();
    room.Enter(Users, FirstUser);
    room.Host(Games, FirstUser, FirstGame);
    CInputEvent move(_CQZEVT_MOUSEMOVE_, BroadcastObjectId);
    state.ResumeTiming();
    room.screen->Update(move);
    state.PauseTiming();
    players = room.screen->GetPlayerList() ? room.screen->GetPlayerList()->Count() : 0;
    games = room.screen->GetGamesList()->Count();
    room.Leave(Users, FirstUser);
    room.Frame();
    state.ResumeTiming();
  }
  state.counters["players"] = double(players);
  state.counters["games"] = double(games);
}
BENCHMARK(BM_LobbyScreenBurst500Users100Games)->Unit(benchmark::kMillisecond);

}  // namespace
