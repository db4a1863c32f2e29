/*
 * Pins down the byte format of lobby messages by building them, comparing sizes and hex dumps,
 * decoding them again, and damaging them. A message is a 24-byte header of size, sender, target
 * and id, followed by arguments without type tags. The decoder therefore relies on the id to know
 * which integers and texts follow, and a wrong id or length has to make it fail.
 */
#include "net/lobby/rpc_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace rpc_message_test {

namespace {

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : bytes) {
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}

TEST(RpcMessage, RequestsHaveTheirSizesAndLayout) {
  const MNIdentity self{3334, 7};
  EXPECT_EQ(BuildBareRequest(self, RpcLaunchGame).size(), 24u);
  EXPECT_EQ(BuildJoinGame(self, 5).size(), 28u);
  // 24 header bytes, then "G" as 4 + 2, "v1" as 4 + 3, the integer as 4 and "v1" again as 4 + 3
  // give 48.
  EXPECT_EQ(BuildHostGame(self, "G", "v1", 32, "v1").size(), 48u);
  EXPECT_EQ(Hex(RpcBuilder(self, self, 23).Text("").Finish().substr(24)), "0000000100");
  // Header fields are little-endian, arguments big-endian: the size 32 reads 20000000, while the
  // length of "Ann" reads 00000004 because it counts the NUL.
  EXPECT_EQ(Hex(BuildEnterChannel(self, "Ann")),
            "20000000" "060d0000" "07000000" "060d0000" "07000000" "0c000000" "00000004" "416e6e00");
  EXPECT_EQ(Hex(BuildJoinGame(self, 0x01020304).substr(24)), "01020304");
}

TEST(RpcMessage, WhatIsBuiltReadsBackForEverySignature) {
  struct Case {
    uint32_t id;
    std::string message;
    std::vector<std::string> read;  // integers in decimal, texts as they are
  };
  const MNIdentity self{3334, 9};
  const Case cases[] = {
      {0, BuildHostGame(self, "G", "v1", 32, "x"), {"G", "v1", "32", "x"}},
      {2, BuildJoinGame(self, 1001), {"1001"}},
      {4, BuildBareRequest(self, 4), {}},
      {12, BuildEnterChannel(self, ""), {""}},
      {22, BuildChat(self, "<Ann>: hi"), {"<Ann>: hi"}},
      {15, RpcBuilder(self, self, 15).Int(1000).Int(1001).Text("1.2.3.4").Text("G").Text("v").Int(8).Text("e").Finish(),
       {"1000", "1001", "1.2.3.4", "G", "v", "8", "e"}},
      {21, RpcBuilder(self, self, 21).Int(10).Int(4000000000u).Finish(), {"10", "4000000000"}},
      {20, RpcBuilder(self, self, 20).Text("a").Text("Bob").Int(3).Finish(), {"a", "Bob", "3"}},
  };
  for (const Case& c : cases) {
    RpcHeader header;
    std::vector<RpcValue> values;
    ASSERT_TRUE(DecodeRpcMessage(c.message.data(), c.message.size(), header, values)) << c.id;
    EXPECT_EQ(header.id, c.id);
    EXPECT_EQ(header.sender, self);
    EXPECT_EQ(header.target, self);
    std::vector<std::string> read;
    // An integer value has a null text pointer, which is how the two kinds are told apart.
    for (const RpcValue& value : values) read.push_back(value.text ? value.text : std::to_string(value.integer));
    EXPECT_EQ(read, c.read) << c.id;
  }
}

TEST(RpcMessage, DamagedMessagesAreRefused) {
  const std::string good = BuildEnterChannel({3334, 7}, "Ann");
  auto withSize = [](std::string message, uint32_t size) {
    message[0] = char(size);
    return message;
  };
  // Byte 20 is the low byte of the id, the header's last field.
  auto withId = [](std::string message, uint32_t id) {
    message[20] = char(id);
    return message;
  };
  struct Case {
    const char* what;
    std::string message;
  };
  // Each case breaks one rule. In the good message bytes 24 to 27 hold the text length, so m[27] =
  // 9 claims nine bytes where four remain. Id 2 needs an integer that a bare 24-byte request
  // lacks.
  const Case cases[] = {
      {"a size field larger than the frame", withSize(good, 33)},
      {"a size field smaller than the frame", withSize(good, 31)},
      {"a text without its NUL", [&] { std::string m = good; m.back() = 'x'; return m; }()},
      {"a text length past the end", [&] { std::string m = good; m[27] = 9; return m; }()},
      {"a text length of 0", withSize(RpcBuilder({}, {}, 12).Int(0).Finish(), 28)},
      {"a cut header", good.substr(0, 20)},
      {"id 8", withId(BuildBareRequest({}, 4), 8)},
      {"id 9", withId(BuildBareRequest({}, 4), 9)},
      {"id 24", withId(BuildBareRequest({}, 4), 24)},
      {"a missing integer", withId(BuildBareRequest({}, 4), 2)},
  };
  for (const Case& c : cases) {
    RpcHeader header;
    std::vector<RpcValue> values;
    EXPECT_FALSE(DecodeRpcMessage(c.message.data(), c.message.size(), header, values)) << c.what;
  }
}

}  // namespace

}  // namespace rpc_message_test
}  // namespace
