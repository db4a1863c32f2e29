#include "events/chat_event.h"

#include <gtest/gtest.h>

#include <string>

#include "core/object_id.h"
#include "payload_bytes.h"

namespace {
namespace chat_event_test {

TEST(ChatEvent, LengthCountsTheNulAndSizeFollowsIt) {
  struct Case {
    std::string text;
    uint32_t length;
  };
  // Windows-1252 bytes pass unchanged.
  for (const Case& c : {Case{"", 1}, Case{"ab", 3}, Case{"\xA7Yhail\xE9", 8}}) {
    SCOPED_TRACE(c.text);
    CChatEvent event(c.text.c_str(), 7, ChatTargetId);
    EXPECT_EQ(event.GetType(), 0u);
    EXPECT_EQ(U32At(event, 20), 7u);
    EXPECT_EQ(U16At(event, 24), c.length);
    EXPECT_EQ(event.GetSize(), 30 + c.length);
    EXPECT_EQ(std::string(event.GetText()), c.text);
    EXPECT_EQ(U8At(event, 26 + c.length - 1), 0u);
    // The block is two bytes larger than the size; everything past the text is zero.
    EXPECT_EQ(FirstNonZero(event, 26 + c.length, event.GetSize() + 2u), -1);
    EXPECT_EQ(FirstNonZero(event, 4, 8), -1);
  }
}

TEST(ChatEvent, OverlongTextIsCutToFitASixteenBitMessage) {
  const std::string text(70000, 'x');
  CChatEvent event(text.c_str(), 0, ChatTargetId);
  const uint32_t length = U16At(event, 24);
  EXPECT_EQ(length, CChatEvent::MaxLength);
  EXPECT_EQ(std::string(event.GetText()), text.substr(0, length - 1));
  EXPECT_EQ(U8At(event, 26 + length - 1), 0u);
  // The network message's length word (size + 2) still fits.
  EXPECT_EQ(event.GetSize() + 2u, 0xFFFFu);
  EXPECT_EQ(FirstNonZero(event, 26 + length, event.GetSize() + 2u), -1);
}

}  // namespace chat_event_test
}  // namespace
