// The scenario reader and the header fed with truncated and corrupted copies of the sample scenario
// and its includes: each copy reads to an end, inside its buffers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app_world.h"
#include "core/settings.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"

namespace {
namespace damaged_scenario_test {

TEST_F(AppTest, DamagedScenariosReadToAnEnd) {
  const std::string files[] = {"scenarios/sample_1066.qzg", "db/dynasties.txt", "db/events.txt"};
  CopySampleWorld(dir);
  std::string samples[3];
  for (int i = 0; i < 3; ++i) {
    samples[i] = dir.Read(files[i]);
    ASSERT_FALSE(samples[i].empty());
  }
  Settings();  // options go somewhere
  SetDebugSwitch(false);
  CRandom random;
  random.Seed(1066);
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    for (int i = 0; i < 3; ++i) dir.Write(files[i], n % 4 == i ? samples[i] : Damaged(samples[i], n, random));
    for (const bool heading : {false, true}) {
      CParser parser("scenarios\\sample_1066.qzg", "r");
      if (heading)
        ReadScenarioHeading(parser);
      else
        ReadScenario(parser);
      if (const ScenarioInfo* info = GetScenarioInfo()) {
        ASSERT_LE(info->nationCount, ScenarioInfo::CountryCount);
        EXPECT_LT(std::strlen(info->name), ScenarioInfo::TextSize);
        for (uint32_t k = 0; k < info->nationCount; ++k) ASSERT_TRUE(info->HasNation(info->nationIds[k]));
      }
    }
  }
}

}  // namespace damaged_scenario_test
}  // namespace
