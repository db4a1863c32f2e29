#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/lobby/Bsocket.h"
#include "net/lobby/PThread.h"
#include "net/lobby/PThreadClient.h"

// Every lobby test: short time-outs, and no thread or client object outlives a test.
class LobbyTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetNetTimeout(200);
    SetNetTrace(false);
  }
  void TearDown() override {
    EXPECT_EQ(PThread::LiveCount(), 0);
    EXPECT_EQ(PThreadClient::LiveCount(), 0);
  }
};

// Two ends of a TCP connection over 127.0.0.1, both Bsockets.
struct LoopbackPair {
  Bsocket listener;
  Bsocket client;
  Bsocket server;

  LoopbackPair() {
    EXPECT_EQ(listener.listen(4), 1);
    EXPECT_EQ(client.connect(int(listener.getPort()), "127.0.0.1"), 1);
    server.attach(listener.accept());
  }
};

// Bytes as a string, NULs included.
inline std::string Bytes(const char* data, size_t size) { return std::string(data, size); }
