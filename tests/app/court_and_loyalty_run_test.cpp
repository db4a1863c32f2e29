// The real program plays the sample world for 400 days with each of three seeds: councils are filled,
// vassals' loyalty moves within its bounds, and rulers' prestige changes month by month.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "headless_run_fixture.h"
#include "save_tree.h"

namespace {
namespace court_and_loyalty_run_test {

namespace {

struct Person {
  std::string tag;
  int court = 1;
  float loyalty = 1.0f;
  float prestige = 0.0f;
};

std::map<std::string, Person> PeopleOf(const SaveNode& save) {
  std::map<std::string, Person> people;
  for (const SaveNode* c : save.All("character")) {
    Person p;
    p.tag = c->Text("tag");
    if (const SaveNode* court = c->Find("court")) p.court = std::atoi(court->value.c_str());
    if (const SaveNode* loyalty = c->Find("loyalty")) p.loyalty = std::strtof(loyalty->value.c_str(), nullptr);
    if (const SaveNode* score = c->Find("score")) p.prestige = std::strtof(score->Text("prestige").c_str(), nullptr);
    people[c->Find("id")->Text("id")] = p;
  }
  return people;
}

// Each realm's ruler by tag.
std::map<std::string, std::string> RulersOf(const SaveNode& save) {
  std::map<std::string, std::string> rulers;
  for (const SaveNode* c : save.All("country"))
    if (const SaveNode* ruler = c->Find("ruler"); ruler && ruler->Find("character"))
      rulers[c->Text("tag")] = ruler->Find("character")->Text("id");
  return rulers;
}

class CourtAndLoyaltyRun : public HeadlessRun, public testing::WithParamInterface<int> {};

TEST_P(CourtAndLoyaltyRun, CouncilsFillLoyaltyMovesAndPrestigeChanges) {
  const int seed = GetParam();
  ASSERT_EQ(Run("scenarios\\sample_1066.qzg", 0, "start.qzg", 0, seed).exitCode, 0);
  const SaveNode start = ReadSave(Keep("start.qzg"));
  const RunResult run = Run("scenarios\\sample_1066.qzg", 400, "end.qzg", 0, seed);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const SaveNode end = ReadSave(Saved("end.qzg"));
  const auto before = PeopleOf(start), after = PeopleOf(end);

  bool franSpymaster = false, veniPost = false, loyaltyMoved = false;
  for (const auto& [id, p] : after) {
    franSpymaster |= p.tag == "FRAN" && p.court == 5;
    veniPost |= p.tag == "VENI" && p.court >= 2 && p.court <= 6;
    EXPECT_GE(p.loyalty, 0.0f) << id;
    EXPECT_LE(p.loyalty, 1.0f) << id;
  }
  EXPECT_TRUE(franSpymaster) << "seed " << seed;
  EXPECT_TRUE(veniPost) << "seed " << seed;

  // Rulers who reigned throughout: an independent one stays at 1, a vassal's loyalty moves. Prestige
  // moves for most; where a grown son at court costs just what the titles bring it stays.
  const auto rulersBefore = RulersOf(start), rulersAfter = RulersOf(end);
  int throughout = 0, prestigeMoved = 0;
  for (const auto& [tag, ruler] : rulersBefore) {
    const auto later = rulersAfter.find(tag);
    if (later == rulersAfter.end() || later->second != ruler || !after.count(ruler)) continue;
    ++throughout;
    loyaltyMoved |= after.at(ruler).loyalty != before.at(ruler).loyalty;
    prestigeMoved += after.at(ruler).prestige != before.at(ruler).prestige;
  }
  EXPECT_GT(throughout, 3);
  EXPECT_GT(2 * prestigeMoved, throughout) << "seed " << seed;
  EXPECT_TRUE(loyaltyMoved) << "seed " << seed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, CourtAndLoyaltyRun, testing::Values(1, 2, 3));

}  // namespace

}  // namespace court_and_loyalty_run_test
}  // namespace
