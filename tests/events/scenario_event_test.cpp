/*
 * Checks the fixed layout of a scenario announcement and the limit on the length of its name.
 */
#include "events/scenario_event.h"

#include <gtest/gtest.h>

#include <string>

#include "core/object_id.h"
#include "payload_bytes.h"

namespace {
namespace scenario_event_test {

TEST(ScenarioEvent, AnnouncesToEverybodyAtFixedOffsets) {
  CScenarioEvent event(3, "scenarios\\1066.eug", 123456, 0xFFFFFF80u);
  EXPECT_EQ(event.GetType(), 2u);
  EXPECT_EQ(event.GetSize(), 160);
  EXPECT_EQ(event.GetHeader().target, BroadcastObjectId);
  EXPECT_EQ(U32At(event, 20), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(event.GetPayload() + 24)), "scenarios\\1066.eug");
  // The name has 18 characters, so the bytes from 42 up to 152, its terminator included, must be
  // zero.
  EXPECT_EQ(FirstNonZero(event, 24 + 18, 152), -1);
  EXPECT_EQ(U32At(event, 152), 123456u);
  EXPECT_EQ(U32At(event, 156), 0xFFFFFF80u);
}

TEST(ScenarioEvent, LongNameIsCutTo127Characters) {
  const std::string name(300, 'n');
  CScenarioEvent event(0, name.c_str(), 0, 0);
  EXPECT_EQ(std::string(event.GetData().name), name.substr(0, 127));
  // Offset 151 is the last byte of the 128-byte name field and must hold the terminator; the
  // number behind it must still read 0.
  EXPECT_EQ(U8At(event, 24 + 127), 0u);
  EXPECT_EQ(U32At(event, 152), 0u);
}

}  // namespace scenario_event_test
}  // namespace
