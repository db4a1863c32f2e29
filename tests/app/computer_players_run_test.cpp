#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/text_database.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "country/globals.h"
#include "headless_run_fixture.h"
#include "save_tree.h"

namespace {
namespace computer_players_run_test {

namespace {

int64_t CharacterIdOf(const SaveNode* reference) { return reference ? std::atoll(reference->Text("id").c_str()) : 0; }

// The lines of the log that end with the text (the log ends its lines with CR LF).
size_t CountLinesEndingWith(const std::string& log, const std::string& ending) {
  std::istringstream lines(log);
  size_t count = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    count += line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0;
  }
  return count;
}

// The sample world left to the computer for 40 days with the debug log on, once for each seed (chosen
// up front; a failing seed shows a fault, never a reason to pick another).
class ComputerPlayersRun : public HeadlessRun, public testing::WithParamInterface<int> {};

TEST_P(ComputerPlayersRun, EveryKingThinksAndAComputerPlayedRulerBeginsAWar) {
  const int seed = GetParam();
  const RunResult run = Run("scenarios\\sample_1066.qzg", 40, "computer.qzg", 0, seed, "DEBUG");
  ASSERT_EQ(run.exitCode, 0) << run.out << ReadFile(dir.Path() / "run.err").substr(0, 2000);
  const SaveNode scenario = ReadSave(dir.Read("scenarios/sample_1066.qzg"));
  const SaveNode saved = ReadSave(Saved("computer.qzg"));
  ASSERT_NE(saved.Find("globaldata"), nullptr);

  // Nobody plays in a headless run: every country keeps the player type that the start-up gives it.
  TextDatabase().Load(0);
  LoadCountryTags();
  CGlobals::ResetPlayerTypes();
  std::set<int64_t> computerRulers;
  size_t computerPlayed = 0;
  for (const SaveNode* country : saved.All("country")) {
    const std::string tag = country->Text("tag");
    const uint32_t id = CountryIdOfTag(tag.c_str());
    ASSERT_NE(id, 0u) << tag;
    if (PlayerType[id] != Player::Computer) continue;
    ++computerPlayed;
    if (const SaveNode* ruler = country->Find("ruler")) computerRulers.insert(CharacterIdOf(ruler->Find("character")));
  }
  ASSERT_GT(computerPlayed, 0u);

  const size_t thoughts = CountLinesEndingWith(dir.Read("savedebug.txt"), " - ai_king");
  EXPECT_GE(thoughts, computerPlayed) << "seed " << seed;

  // A war whose start lies within the run, declared by the ruler of a computer-played country.
  const auto start = DateOf(scenario.Find("globaldata")->Find("startdate"));
  std::ostringstream wars;
  bool begun = false;
  for (const SaveNode* war : saved.Find("globaldata")->All("war")) {
    const auto began = DateOf(war->Find("startdate"));
    const int64_t attacker = CharacterIdOf(war->Find("attacker"));
    wars << " [" << std::get<0>(began) << "/" << std::get<1>(began) + 1 << "/" << std::get<2>(began) << " by "
         << attacker << "]";
    if (began >= start && computerRulers.count(attacker)) begun = true;
  }
  EXPECT_TRUE(begun) << "seed " << seed << ", wars:" << wars.str();
}

INSTANTIATE_TEST_SUITE_P(Seeds, ComputerPlayersRun, testing::Range(1, 6));

}  // namespace

}  // namespace computer_players_run_test
}  // namespace
