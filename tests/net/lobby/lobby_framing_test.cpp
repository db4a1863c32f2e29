/*
 * Checks the framing of messages over a loopback connection, where a frame is its payload length
 * in decimal digits, a NUL, then the payload. The tests compare the exact bytes sent, feed in bad
 * headers and broken payloads, and look at what is left unread, since the next read starts there.
 * Text frames count and require a closing NUL, while raw frames take any bytes. The last test runs
 * the reader loop on its own thread and collects the frames it kept.
 */
#include "net/lobby/lobby_framing.h"

#include <climits>

#include "lobby_fixture.h"

namespace {
namespace lobby_framing_test {

namespace {

using FramingTest = LobbyTest;

// What the peer received once the sender closed.
std::string Drain(Bsocket& socket) {
  std::string bytes;
  char buffer[256];
  // Relies on readExact returning the bytes it did get when the stream ends short of 256, and no
  // more than 0 after that.
  for (int n; (n = socket.readExact(buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(n));
  return bytes;
}

TEST_F(FramingTest, ATextGoesOutAsItsLengthWithTheNulThenTheTextAndItsNul) {
  struct Case {
    const char* text;
    int32_t answer;
    std::string wire;
  };
  // The length counts the NUL: "Vordane" has 7 characters, so the header says 8 and 2 + 8 = 10
  // bytes travel. The explicit sizes keep the NULs inside the expected strings.
  for (const Case& c : {Case{"", 1, std::string("1\0\0", 3)}, Case{"Vordane", 8, std::string("8\0Vordane\0", 10)}}) {
    LoopbackPair pair;
    EXPECT_EQ(SendFramedMessage(pair.client, c.text), c.answer);
    pair.client.close();
    EXPECT_EQ(Drain(pair.server), c.wire);
  }
}

TEST_F(FramingTest, TheHeaderIsReadAsAtoiButHeldWithinInt32) {
  struct Case {
    const char* header;
    int32_t value;
  };
  // Leading space and a sign are accepted, and parsing stops at the first other character, so "
  // 7x" gives 7 and "x" gives 0. Values too large for int32_t stop at its limits instead of
  // wrapping round.
  for (const Case& c : {Case{"12", 12}, Case{" 7x", 7}, Case{"+3", 3}, Case{"-5", -5}, Case{"x", 0}, Case{"", 0},
                        Case{"99999999999999999999999999999", INT32_MAX}, Case{"-99999999999", INT32_MIN}}) {
    EXPECT_EQ(ParseFrameLength(c.header), c.value) << c.header;
  }
}

TEST_F(FramingTest, ABadHeaderFailsBeforeAnyPayloadByteIsRead) {
  for (const std::string& header :
       {std::string("0"), std::string("-5"), std::string("x"), std::string("10001"), std::string(29, '9')}) {
    for (const bool text : {true, false}) {
      LoopbackPair pair;
      // The Z stands where the payload would begin. Reading it afterwards shows that the header
      // was taken up to its NUL and nothing beyond.
      const std::string sent = header + '\0' + "Z";
      pair.client._write(sent.data(), int(sent.size()));
      std::unique_ptr<char[]> message;
      FrameRecord frame;
      EXPECT_EQ(text ? ReadFramedMessage(pair.server, message, 10000) : ReadRawFrame(pair.server, frame, 10000), -1)
          << header;
      EXPECT_FALSE(message || frame.payload);
      char next = 0;
      EXPECT_EQ(pair.server.readExact(&next, 1), 1);
      EXPECT_EQ(next, 'Z') << header;
    }
  }
}

TEST_F(FramingTest, APayloadWithoutItsNulIsNoTextButARawFrame) {
  LoopbackPair pair;
  // The same frame twice. The text read refuses the first for its missing NUL but has consumed it
  // whole, so the raw read starts cleanly at the second.
  pair.client._write("3\0abc3\0abc", 10);
  std::unique_ptr<char[]> text;
  EXPECT_EQ(ReadFramedMessage(pair.server, text, 100), -1);
  EXPECT_FALSE(text);
  FrameRecord frame;
  ASSERT_EQ(ReadRawFrame(pair.server, frame, 100), 3);
  EXPECT_EQ(Bytes(frame.payload.get(), frame.length), "abc");
}

TEST_F(FramingTest, APeerClosingInsideThePayloadFailsTheRead) {
  for (const bool text : {true, false}) {
    LoopbackPair pair;
    // Ten bytes are announced and three come before the end, so neither kind of read may hand out
    // a partial payload.
    pair.client._write("10\0abc", 6);
    pair.client.close();
    std::unique_ptr<char[]> message;
    FrameRecord frame;
    EXPECT_EQ(text ? ReadFramedMessage(pair.server, message, 100) : ReadRawFrame(pair.server, frame, 100), -1);
    EXPECT_FALSE(message || frame.payload);
  }
}

TEST_F(FramingTest, ATextFrameIsReadBack) {
  LoopbackPair pair;
  SendFramedMessage(pair.client, "Vordane");
  std::unique_ptr<char[]> text;
  ASSERT_EQ(ReadFramedMessage(pair.server, text, 100), 8);
  EXPECT_STREQ(text.get(), "Vordane");
}

TEST_F(FramingTest, IntegersTravelBigEndian) {
  LoopbackPair pair;
  EXPECT_TRUE(SendU32(pair.client, 0x01020304));
  char bytes[4];
  ASSERT_EQ(pair.server.readExact(bytes, 4), 4);
  EXPECT_EQ(Bytes(bytes, 4), "\x01\x02\x03\x04");
  // A value with its top bit set must come back unchanged, not sign-extended or taken for an
  // error.
  EXPECT_TRUE(SendU32(pair.client, 0xFFFFFFFE));
  uint32_t value = 0;
  EXPECT_TRUE(ReadU32(pair.server, value));
  EXPECT_EQ(value, 0xFFFFFFFEu);
  // Two bytes, then the end: half an integer is a failure.
  pair.client._write("ab", 2);
  pair.client.close();
  EXPECT_FALSE(ReadU32(pair.server, value));
}

TEST_F(FramingTest, TheReaderLoopKeepsWholeFramesUntilOneFails) {
  struct Case {
    std::string sent;
    bool closeAfter;
    std::vector<std::string> records;
  };
  // In the first case the length 0 ends the loop, so the good frame "xy" behind it is never kept.
  // In the second the peer closes after two of five bytes. The literal is split because "\02"
  // would be read as one octal escape.
  for (const Case& c : {Case{std::string("3\0abc0\0"
                                         "2\0xy",
                                         11),
                             false,
                             {"abc"}},
                        Case{std::string("3\0abc5\0ab", 9), true, {"abc"}}}) {
    LoopbackPair pair;
    FramedReader reader(pair.server, 10000);
    ASSERT_TRUE(reader.thread().start());
    pair.client._write(c.sent.data(), int(c.sent.size()));
    if (c.closeAfter) pair.client.close();
    // Nobody tells the reader to stop; the join returns because the failed frame ends its loop.
    ASSERT_TRUE(reader.thread().join());
    std::vector<std::string> records;
    // The queue of received frames is its own lock.
    MutexLock hold(reader.received());
    for (FrameRecord frame; reader.received().takeFront(frame);)
      records.push_back(Bytes(frame.payload.get(), frame.length));
    EXPECT_EQ(records, c.records);
  }
}

}  // namespace

}  // namespace lobby_framing_test
}  // namespace
