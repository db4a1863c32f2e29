// The sample world left to the computer for 400 days, once for each seed (chosen up front; a failing
// seed shows a fault, never a reason to pick another), saved every 40 days. One run a seed serves two
// sets of checks, which ctest runs after it:
// - the year: the realms' armies, fronts and invasion plans run a whole year without a box or a script
//   error, and the game they leave saves, loads and saves alike;
// - the realm choices: budgets set, counties granted to sons, levies raised at war and disbanded at
//   peace, marriages, alliances and peace made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/text_database.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "country/globals.h"
#include "headless_run_fixture.h"
#include "save_tree.h"

namespace {
namespace computer_players_year_run_test {

namespace {

namespace fs = std::filesystem;

constexpr int Days = 400, Every = 40;
const auto SeedName = [](const testing::TestParamInfo<int>& info) { return "Seed" + std::to_string(info.param); };

// Where a seed's run leaves what it printed, its saves and the save of the game read back.
fs::path RunFolder(int seed) { return fs::path(VORDANE_YEAR_RUNS) / ("seed_" + std::to_string(seed)); }
constexpr const char* Finished = "finished";

std::string Kept(int seed, const std::string& name) {
  const fs::path folder = RunFolder(seed);
  EXPECT_TRUE(fs::exists(folder / Finished)) << "no finished run of seed " << seed << " in " << folder
                                             << " (ComputerYearRun makes it; ctest runs it first)";
  return ReadFile(folder / name);
}

class ComputerYearRun : public HeadlessRun, public testing::WithParamInterface<int> {};

TEST_P(ComputerYearRun, PlaysFourHundredDaysSavingEveryFortiethAndReadsTheGameBack) {
  const fs::path folder = RunFolder(GetParam());
  fs::remove_all(folder);
  fs::create_directories(folder);
  const RunResult run = Run("scenarios\\sample_1066.qzg", Days, "year.qzg", Every, GetParam());
  std::ofstream(folder / "exit") << run.exitCode;
  std::ofstream(folder / "run.out", std::ios::binary) << run.out;
  std::ofstream(folder / "run.err", std::ios::binary) << ReadFile(dir.Path() / "run.err").substr(0, 2000);
  for (int day = Every; day <= Days; day += Every) {
    const std::string name = "year_" + std::to_string(day) + ".qzg";
    std::ofstream(folder / name, std::ios::binary) << Keep(name);
  }
  std::ofstream(folder / "year.qzg", std::ios::binary) << Saved("year.qzg");
  const RunResult reread = Run("scenarios\\save games\\year.qzg", 0, "year.qzg", 0, GetParam());
  std::ofstream(folder / "reread.out", std::ios::binary) << reread.exitCode << "\n" << reread.out;
  std::ofstream(folder / "resaved.qzg", std::ios::binary) << Saved("year.qzg");
  std::ofstream(folder / Finished) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ComputerYearRun, testing::Values(1, 2, 3, 4, 5), SeedName);

class ComputerPlayersYear : public testing::TestWithParam<int> {};

TEST_P(ComputerPlayersYear, FourHundredDaysWithoutABoxAndSavedAlike) {
  const int seed = GetParam();
  ASSERT_EQ(Kept(seed, "exit"), "0") << Kept(seed, "run.out") << Kept(seed, "run.err");
  EXPECT_EQ(Kept(seed, "run.out"), "headless run: 400 days, 11 files, 0 boxes, 0 script errors\n");
  ASSERT_EQ(Kept(seed, "reread.out").substr(0, 2), "0\n") << Kept(seed, "reread.out");
  const std::string played = Kept(seed, "year.qzg"), resaved = Kept(seed, "resaved.qzg");
  ASSERT_FALSE(played.empty());
  // A game read back drops the long dead whom nobody living names.
  EXPECT_TRUE(resaved == WithoutPurgedDead(played, resaved))
      << FirstDifference(WithoutPurgedDead(played, resaved), resaved);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ComputerPlayersYear, testing::Values(1, 2, 3, 4, 5), SeedName);

using Date = std::tuple<int, int, int>;

std::string IdOf(const SaveNode* reference) { return reference ? reference->Text("id") : ""; }

// What one save tells about the realms.
struct World {
  std::map<std::string, const SaveNode*> countries;      // by tag
  std::map<std::string, std::string> rulers;             // tag -> character id
  std::map<std::string, std::string> countyHolders;      // county tag -> current holder id
  std::map<std::string, std::vector<std::string>> parents;  // character id -> father, mother
  std::set<std::string> warring;                         // character ids party to a war
  std::set<std::pair<std::string, std::string>> wars;     // attacker, defender
  std::vector<const SaveNode*> relations;

  explicit World(const SaveNode& save) {
    for (const SaveNode* c : save.All("country")) {
      countries[c->Text("tag")] = c;
      if (const SaveNode* ruler = c->Find("ruler")) rulers[c->Text("tag")] = IdOf(ruler->Find("character"));
    }
    for (const SaveNode* t : save.All("title")) {
      if (t->Text("tier") != "county") continue;
      std::string holder;
      for (const SaveNode* h : t->All("holder"))
        if (!h->Find("enddate")) holder = IdOf(h->Find("character"));
      countyHolders[t->Text("tag")] = holder;
    }
    for (const SaveNode* c : save.All("character"))
      parents[IdOf(c->Find("id"))] = {IdOf(c->Find("father")), IdOf(c->Find("mother"))};
    const SaveNode* global = save.Find("globaldata");
    for (const SaveNode* w : global ? global->All("war") : std::vector<const SaveNode*>{}) {
      warring.insert(IdOf(w->Find("attacker")));
      warring.insert(IdOf(w->Find("defender")));
      wars.insert({IdOf(w->Find("attacker")), IdOf(w->Find("defender"))});
    }
    for (const SaveNode* block : {save.Find("relations"), global ? global->Find("relations") : nullptr})
      if (block)
        for (const SaveNode& r : block->children) relations.push_back(&r);
  }

  size_t Divisions(const std::string& tag) const {
    const auto at = countries.find(tag);
    size_t n = 0;
    if (at != countries.end())
      for (const SaveNode* unit : at->second->All("unit")) n += unit->All("division").size();
    return n;
  }
};

constexpr const char* BudgetKeys[] = {"scutage", "crown_duty", "census_tax", "tolls", "upkeep", "church"};

class RealmChoicesRun : public HeadlessRun {};

TEST_F(RealmChoicesRun, FiveComputerPlayedYearsSetBudgetsGrantCountiesRaiseAndDisbandMarryAllyAndMakePeace) {
  TextDatabase().Load(0);
  LoadCountryTags();
  CGlobals::ResetPlayerTypes();
  const SaveNode scenario = ReadSave(dir.Read("scenarios/sample_1066.qzg"));
  const World start(scenario);
  const Date startDate = DateOf(scenario.Find("globaldata")->Find("startdate"));
  auto begunInRun = [&](const SaveNode* relation) { return DateOf(relation->Find("startdate")) >= startDate; };

  int marriages = 0, alliances = 0, peaces = 0, peacefulRealms = 0;
  for (int seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_EQ(Kept(seed, "exit"), "0") << Kept(seed, "run.out");
    std::vector<SaveNode> saves;
    for (int day = Every; day <= Days; day += Every)
      saves.push_back(ReadSave(Kept(seed, "year_" + std::to_string(day) + ".qzg")));
    const std::string last = Kept(seed, "year.qzg");
    const SaveNode end = ReadSave(last);
    const World atForty(saves[0]), after(end);
    std::vector<World> during;
    for (const SaveNode& save : saves) during.emplace_back(save);

    // The computer's realms: every one that rules at the start.
    std::vector<std::string> computer;
    for (const auto& [tag, ruler] : start.rulers) {
      const uint32_t id = CountryIdOfTag(tag.c_str());
      if (id != 0 && PlayerType[id] == Player::Computer && IsRealCountry(id)) computer.push_back(tag);
    }
    ASSERT_FALSE(computer.empty());

    // By day 40 at least half of them have set budget levels of their own.
    int changed = 0, compared = 0;
    for (const std::string& tag : computer) {
      const auto was = start.countries.find(tag);
      const auto now = atForty.countries.find(tag);
      if (now == atForty.countries.end()) continue;
      ++compared;
      bool differs = false;
      for (const char* key : BudgetKeys)
        differs = differs || std::atof(was->second->Text(key).c_str()) != std::atof(now->second->Text(key).c_str());
      changed += differs;
    }
    EXPECT_GE(2 * changed, compared);

    // A county its computer-played ruler held is held by his son.
    bool inherited = false;
    std::set<std::string> computerRulers;
    for (const std::string& tag : computer) computerRulers.insert(start.rulers.at(tag));
    for (const auto& [county, holder] : start.countyHolders) {
      if (!computerRulers.count(holder)) continue;
      const auto now = after.countyHolders.find(county);
      if (now == after.countyHolders.end() || now->second.empty()) continue;
      const auto family = after.parents.find(now->second);
      inherited = inherited || (family != after.parents.end() && family->second[0] == holder);
    }
    EXPECT_TRUE(inherited);

    // BYZA and SELJ, at war, raise more divisions than they start with.
    bool raised = false;
    for (const World& w : during)
      raised = raised || w.Divisions("BYZA") > start.Divisions("BYZA") || w.Divisions("SELJ") > start.Divisions("SELJ");
    EXPECT_TRUE(raised);

    // A realm at peace throughout ends without divisions.
    for (const std::string& tag : computer) {
      const std::string& ruler = start.rulers.at(tag);
      bool peaceful = !start.warring.count(ruler) && after.rulers.count(tag) && after.rulers.at(tag) == ruler;
      for (const World& w : during) peaceful = peaceful && !w.warring.count(ruler);
      const auto now = after.countries.find(tag);
      if (!peaceful || now == after.countries.end()) continue;
      if (DateOf(now->second->Find("lastwar")) != DateOf(start.countries.at(tag)->Find("lastwar"))) continue;
      EXPECT_EQ(after.Divisions(tag), 0u) << tag;
      ++peacefulRealms;
    }

    // A war fought in the run that ended in a truce between its rulers.
    std::set<std::pair<std::string, std::string>> fought = start.wars;
    for (const World& w : during) fought.insert(w.wars.begin(), w.wars.end());
    std::set<std::pair<std::string, std::string>> truces;
    for (const SaveNode* r : after.relations) {
      if (!begunInRun(r)) continue;
      marriages += r->key == "marrige";
      alliances += r->key == "alliance";
      if (r->key == "truce") {
        const std::string a = IdOf(r->Find("primary")), b = IdOf(r->Find("secondary"));
        truces.insert({a, b});
        truces.insert({b, a});
      }
    }
    for (const auto& war : fought) peaces += !after.wars.count(war) && truces.count(war);
  }
  EXPECT_GE(marriages, 2);
  EXPECT_GE(alliances, 1);
  EXPECT_GE(peaces, 1);
  EXPECT_GT(peacefulRealms, 0);
}

}  // namespace

}  // namespace computer_players_year_run_test
}  // namespace
