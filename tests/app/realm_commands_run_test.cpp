// The real program plays the sample world: wars raise the computer-played parties' levies, and the
// church under way in Paris rises through the realm receiver.

#include <gtest/gtest.h>

#include <string>

#include "headless_run_fixture.h"
#include "save_tree.h"

namespace {
namespace realm_commands_run_test {

namespace {

size_t Armies(const SaveNode& save) {
  size_t armies = 0;
  for (const SaveNode* c : save.All("country")) armies += c->All("unit").size();
  return armies;
}

bool AProvinceNamesALevy(const SaveNode& save) {
  for (const SaveNode* p : save.All("province"))
    if (p->Find("division")) return true;
  return false;
}

const SaveNode* ProvinceOf(const SaveNode& save, const std::string& id) {
  for (const SaveNode* p : save.All("province"))
    if (p->Text("id") == id) return p;
  return nullptr;
}

}  // namespace

TEST_F(HeadlessRun, FortyDaysOfEachSeedRaiseLeviesIntoArmies) {
  for (int seed : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(seed);
    const RunResult run = Run("scenarios\\sample_1066.qzg", 40, "levies.qzg", 0, seed);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("0 boxes, 0 script errors"), std::string::npos) << run.out;
    const SaveNode save = ReadSave(Keep("levies.qzg"));
    EXPECT_GT(Armies(save), 6u);
    EXPECT_TRUE(AProvinceNamesALevy(save));
  }
}

TEST_F(HeadlessRun, TheChurchUnderWayInParisRisesWithinFourHundredDays) {
  const RunResult run = Run("scenarios\\sample_1066.qzg", 400, "church.qzg", 0, 1);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("0 boxes, 0 script errors"), std::string::npos) << run.out;
  const SaveNode save = ReadSave(Saved("church.qzg"));
  const SaveNode* paris = ProvinceOf(save, "101");
  ASSERT_TRUE(paris);
  const SaveNode* improvements = paris->Find("improvements");
  ASSERT_TRUE(improvements);
  EXPECT_EQ(improvements->Text("large_church"), "yes");
  // Whatever the realm builds there next, the church is no longer under way.
  EXPECT_NE(paris->Text("under_construction"), "large_church");
}

}  // namespace realm_commands_run_test
}  // namespace
