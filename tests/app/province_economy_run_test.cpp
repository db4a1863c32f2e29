// The real program plays the sample world for 400 days: provinces pay their rulers, levies refill
// within their bounds, and the levy Byzantium raised at war keeps the Seljuk army out of Nikaia.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "headless_run_fixture.h"
#include "save_tree.h"

namespace {
namespace province_economy_run_test {

namespace {

float Number(const SaveNode* node, const std::string& key) { return node ? std::strtof(node->Text(key).c_str(), nullptr) : 0; }

// Each character's gold by id.
std::map<std::string, float> GoldOf(const SaveNode& save) {
  std::map<std::string, float> gold;
  for (const SaveNode* c : save.All("character")) gold[c->Find("id")->Text("id")] = Number(c->Find("score"), "gold");
  return gold;
}

struct Realm {
  std::string ruler;
  bool army = false;
  bool land = false;
};
std::map<std::string, Realm> RealmsOf(const SaveNode& save) {
  std::map<std::string, Realm> realms;
  for (const SaveNode* c : save.All("country")) {
    const SaveNode* ruler = c->Find("ruler");
    if (!ruler || !ruler->Find("character")) continue;
    const SaveNode* land = c->Find("controlledprovinces");
    realms[c->Text("tag")] = {ruler->Find("character")->Text("id"), c->Find("unit") != nullptr,
                              land && !land->children.empty()};
  }
  return realms;
}

const SaveNode* ProvinceOf(const SaveNode& save, const std::string& id) {
  for (const SaveNode* p : save.All("province"))
    if (p->Text("id") == id) return p;
  return nullptr;
}

// The gold a realm's ruler put into the buildings of its provinces between the two saves: the price of
// each improvement that stands at the end and did not at the start, and what the one under way cost.
float SpentOnBuildings(const SaveNode& start, const SaveNode& end, const SaveNode& country, const SaveNode& prices) {
  float spent = 0;
  const SaveNode* land = country.Find("controlledprovinces");
  for (const SaveNode& id : land ? land->children : std::vector<SaveNode>{}) {
    const SaveNode* now = ProvinceOf(end, id.value);
    const SaveNode* was = ProvinceOf(start, id.value);
    if (!now) continue;
    spent += Number(now->Find("construction_cost"), "gold");
    const SaveNode* built = now->Find("improvements");
    const SaveNode* before = was ? was->Find("improvements") : nullptr;
    for (const SaveNode& b : built ? built->children : std::vector<SaveNode>{})
      if (!before || !before->Find(b.key))
        if (const SaveNode* price = prices.Find(b.key)) spent += Number(price->Find("cost"), "gold");
  }
  return spent;
}

bool Controls(const SaveNode& save, const std::string& tag, const std::string& province) {
  for (const SaveNode* c : save.All("country"))
    if (c->Text("tag") == tag)
      if (const SaveNode* land = c->Find("controlledprovinces"))
        for (const SaveNode& p : land->children)
          if (p.value == province) return true;
  return false;
}

TEST_F(HeadlessRun, FourHundredDaysPayTheRulersAndByzantiumsLevyHoldsNikaia) {
  ASSERT_EQ(Run("scenarios\\sample_1066.qzg", 0, "start.qzg", 0, 1).exitCode, 0);
  const SaveNode start = ReadSave(Keep("start.qzg"));
  const RunResult run = Run("scenarios\\sample_1066.qzg", 400, "run.qzg", 50, 1);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("0 boxes, 0 script errors"), std::string::npos) << run.out;

  std::map<int, SaveNode> saves;
  for (int day = 50; day <= 400; day += 50) saves[day] = ReadSave(Saved("run_" + std::to_string(day) + ".qzg"));

  // The rulers of the same land-holding realm at both ends, with no army in either file, grow richer,
  // counting what they spent on buildings.
  const SaveNode prices = ReadSave(dir.Read("db/provinceimprovements.txt"));
  const auto before = RealmsOf(start), after = RealmsOf(saves[400]);
  const auto goldBefore = GoldOf(start), goldAfter = GoldOf(saves[400]);
  float sumBefore = 0, sumAfter = 0;
  int rulers = 0;
  for (const auto& [tag, realm] : before) {
    const auto later = after.find(tag);
    if (later == after.end() || later->second.ruler != realm.ruler || realm.army || later->second.army || !realm.land)
      continue;
    sumBefore += goldBefore.at(realm.ruler);
    sumAfter += goldAfter.at(realm.ruler);
    for (const SaveNode* c : saves[400].All("country"))
      if (c->Text("tag") == tag) sumAfter += SpentOnBuildings(start, saves[400], *c, prices);
    ++rulers;
  }
  EXPECT_GT(rulers, 3);
  EXPECT_GT(sumAfter, sumBefore);

  // Nikaia (plains, no castle): the levy Byzantium raised for its war stands there from day 50, and the
  // Seljuks lay no siege to it: it stays Byzantine.
  ASSERT_TRUE(ProvinceOf(saves[50], "741"));
  EXPECT_TRUE(ProvinceOf(saves[50], "741")->Find("division"));
  for (const auto& [day, save] : saves) {
    EXPECT_EQ(Number(ProvinceOf(save, "741"), "occupied"), 0) << day;
    EXPECT_TRUE(Controls(save, "BYZA", "741")) << day;
  }

  // No levy is ever above its bound.
  for (const auto& [day, save] : saves)
    for (const SaveNode* p : save.All("province")) {
      const SaveNode* current = p->Find("current_regiment_size");
      const SaveNode* maximum = p->Find("maximum_regiment_size");
      if (!current) continue;
      for (const SaveNode& troop : current->children)
        EXPECT_LE(std::strtof(troop.value.c_str(), nullptr), Number(maximum, troop.key))
            << "day " << day << ", province " << p->Text("id") << ", " << troop.key;
    }
}

}  // namespace

}  // namespace province_economy_run_test
}  // namespace
