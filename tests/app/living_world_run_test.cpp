// Twenty years of the sample world left to the computer with one seed (chosen up front; a failing seed
// shows a fault, never a reason to pick another): people die of age and illness at the rates of a
// medieval court, children are born, and rulers die and are succeeded, read from the saved games.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "headless_run_fixture.h"
#include "save_tree.h"

namespace {
namespace living_world_run_test {

namespace {

struct Snapshot {
  std::map<std::string, std::string> births;  // character id -> date "YYYYMMDD"
  std::map<std::string, std::string> rulers;  // country tag -> ruler's id
  std::set<std::string> alive;
  int living = 0;
};

std::string IdOf(const SaveNode* id) { return id ? id->Text("id") : ""; }

// The saved game writes dates of characters as quoted texts "YYYYMMDD".
std::string DateOf(const SaveNode& c, const char* key) {
  std::string text = c.Text(key);
  if (text.size() >= 2 && text.front() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

Snapshot Read(const std::string& text) {
  Snapshot snapshot;
  const SaveNode save = ReadSave(text);
  for (const SaveNode* c : save.All("character")) {
    const std::string id = IdOf(c->Find("id"));
    // Negative ids are the game's own placeholders.
    if (id.empty() || id[0] == '-') continue;
    snapshot.births[id] = DateOf(*c, "date");
    if (DateOf(*c, "deathdate").empty()) {
      ++snapshot.living;
      snapshot.alive.insert(id);
    }
  }
  for (const SaveNode* country : save.All("country"))
    if (const SaveNode* ruler = country->Find("ruler"))
      snapshot.rulers[country->Text("tag")] = IdOf(ruler->Find("character"));
  return snapshot;
}

// Those alive at the first snapshot and no longer at the second. The spouses, kin and children who
// join the world in between are not in the first snapshot's count, so their deaths are not either.
int DiedSince(const Snapshot& before, const Snapshot& after) {
  int dead = 0;
  for (const std::string& id : before.alive) dead += !after.alive.count(id);
  return dead;
}

int NewRulers(const Snapshot& before, const Snapshot& after) {
  int changed = 0;
  for (const auto& [tag, ruler] : before.rulers)
    if (after.rulers.count(tag) && after.rulers.at(tag) != ruler) ++changed;
  return changed;
}

class LivingWorld : public HeadlessRun {};

TEST_F(LivingWorld, TwentyYearsSeeDeathsBirthsAndNewRulersAtACourtsRates) {
  constexpr int Seed = 1;
  RunResult run = Run("scenarios\\sample_1066.qzg", 0, "living_0.qzg", 0, Seed);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  run = Run("scenarios\\sample_1066.qzg", 7200, "living.qzg", 3600, Seed);
  ASSERT_EQ(run.exitCode, 0) << run.out << ReadFile(dir.Path() / "run.err").substr(0, 2000);
  EXPECT_EQ(run.out, "headless run: 7200 days, 3 files, 0 boxes, 0 script errors\n");

  const Snapshot snapshots[] = {Read(Saved("living_0.qzg")), Read(Saved("living_3600.qzg")), Read(Saved("living.qzg"))};
  const Snapshot& last = snapshots[2];
  const int start = snapshots[0].living;
  ASSERT_GT(start, 150);

  // A decade takes 15 to 45 % of those alive at its start, and the living stay between 0.6 and 2.5
  // times as many as in 1066.
  for (int d = 0; d < 2; ++d) {
    SCOPED_TRACE(d);
    const double died = DiedSince(snapshots[d], snapshots[d + 1]);
    EXPECT_GE(died, 0.15 * snapshots[d].living);
    EXPECT_LE(died, 0.45 * snapshots[d].living);
    EXPECT_GE(snapshots[d + 1].living, 0.6 * start);
    EXPECT_LE(snapshots[d + 1].living, 2.5 * start);
  }

  std::set<std::string> born;
  for (const auto& [id, date] : last.births)
    if (!snapshots[0].births.count(id) && date >= "10660000" && date < "10760000") born.insert(id);
  EXPECT_FALSE(born.empty()) << "nobody was born in the first decade";

  // Twenty-five new rulers a century, five in twenty years.
  EXPECT_GE(NewRulers(snapshots[0], snapshots[1]) + NewRulers(snapshots[1], snapshots[2]), 5);
}

}  // namespace

}  // namespace living_world_run_test
}  // namespace
