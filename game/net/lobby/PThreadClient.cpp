#include "net/lobby/PThreadClient.h"

#include <atomic>

namespace {
std::atomic<int> liveClients{0};
}

PThreadClient::PThreadClient() { ++liveClients; }

PThreadClient::~PThreadClient() {
  stop();
  --liveClients;
}

int PThreadClient::LiveCount() { return liveClients; }

void PThreadClient::stop() {
  socket_.close();
  // Not from the thread itself: a client that ends itself lets its thread run out alone.
  if (thread_.join()) socket_.release();
}
