// Lobby frames over a loopback connection between two Bsockets: text frames one way, and the round
// trip of a 24-byte frame (the size of a remote call's header) echoed by a second thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/lobby/Bsocket.h"
#include "net/lobby/lobby_framing.h"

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

}  // namespace
