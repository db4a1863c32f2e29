/*
 * Sends messages through a transport over a loopback pair and compares the raw bytes at the far
 * end: each frame is a three-byte decimal length with its NUL, then the message cut to its own
 * size field.
 */
#include "net/lobby/rpc_transport.h"

#include <string>

#include "lobby_fixture.h"

namespace {
namespace rpc_transport_test {

namespace {

using RpcTransportTest = LobbyTest;

TEST_F(RpcTransportTest, AQueuedMessageGoesOutInOneFrameAsLongAsItsSizeField) {
  LoopbackPair pair;
  RpcTransport transport(pair.client, 10000);
  ASSERT_TRUE(transport.start());
  const std::string bare = BuildBareRequest({3334, 7}, RpcLaunchGame);
  std::string longer = BuildJoinGame({3334, 7}, 5);
  longer += "trailing bytes beyond the size field";
  std::string tooSmall = bare;
  // A bare request is 24 bytes, so 23 is less than a header and 25 is more than the string holds.
  // Refused messages must leave no bytes ahead of the good ones.
  tooSmall[0] = 23;
  std::string tooLarge = bare;
  tooLarge[0] = 25;
  EXPECT_FALSE(QueueRpcMessage(transport, tooSmall));
  EXPECT_FALSE(QueueRpcMessage(transport, tooLarge));
  EXPECT_FALSE(QueueRpcMessage(transport, bare.substr(0, 20)));
  EXPECT_TRUE(QueueRpcMessage(transport, bare));
  EXPECT_TRUE(QueueRpcMessage(transport, longer));
  char received[3 + 24 + 3 + 28];
  ASSERT_EQ(pair.server.readExact(received, sizeof received), int(sizeof received));
  EXPECT_EQ(Bytes(received, sizeof received),
            std::string("24", 3) + bare + std::string("28", 3) + longer.substr(0, 28));
  transport.Shutdown(1000);
  EXPECT_FALSE(transport.running());
}

}  // namespace

}  // namespace rpc_transport_test
}  // namespace
