// The thirteen table pages filled from damaged copies of the 1066 scenario, played as FRAN: every copy
// that still loads fills and draws every page, each cell inside its field.

#include <fstream>
#include <iterator>
#include <string>

#include "platform/random.h"
#include "report/eyr_character_pages.h"
#include "report_game.h"
#include "support/damage.h"

namespace {
namespace eyr_damaged_save_test {

namespace {

constexpr size_t LongName = 300;

std::string ReadScenario() {
  std::ifstream in("scenarios/sample_1066.qzg", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every character's first name made 300 bytes long.
std::string LongNames(std::string save) {
  for (size_t at = save.find("\ncharacter = {"); at != std::string::npos; at = save.find("\ncharacter = {", at + 1)) {
    const size_t name = save.find("    name = \"", at);
    if (name == std::string::npos) break;
    const size_t from = name + 12, to = save.find('"', from);
    save.replace(from, to - from, std::string(LongName, 'N'));
  }
  return save;
}

// Cut short after FRAN: a few bytes into the last country, halfway through it, or inside the closing
// include.
std::string CutShort(std::string save, int n) {
  const size_t last = save.rfind("\ncountry = {");
  const size_t at[] = {last + 40, (last + save.size()) / 2, save.size() - 10};
  save.resize(at[n % 3]);
  return save;
}

// Bytes overwritten among the characters and titles only, so that the map and the countries still read.
std::string DamagedPeople(const std::string& save, int n) {
  const size_t from = save.find("\ncharacter = {"), to = save.find("\ncountry = {");
  CRandom random;
  random.Seed(uint32_t(1066 + n));
  return save.substr(0, from) + Damaged(save.substr(from, to - from), 3 * n + 1, random) + save.substr(to);
}

// The whole file cut short and overwritten: most such copies do not load.
std::string DamagedWhole(const std::string& save, int n) {
  CRandom random;
  random.Seed(uint32_t(1066 + n));
  return Damaged(save, n, random);
}

enum Copy { Names, Cut, People, Whole };
struct DamagedCopy {
  Copy copy;
  int n;
};

std::string Make(const DamagedCopy& copy) {
  const std::string save = ReadScenario();
  switch (copy.copy) {
    case Names:
      return LongNames(save);
    case Cut:
      return CutShort(save, copy.n);
    case People:
      return DamagedPeople(save, copy.n);
    case Whole:
      return DamagedWhole(save, copy.n);
  }
  return save;
}

class EyrDamagedSave : public ReportGame, public testing::WithParamInterface<DamagedCopy> {
protected:
  EyrDamagedSave()
      : ReportGame(FRAN, [] {
          const std::string copy = Make(GetParam());
          std::ofstream("scenarios/sample_1066.qzg", std::ios::binary | std::ios::trunc) << copy;
        }) {}
};

TEST_P(EyrDamagedSave, EveryPageFillsAndDrawsWithItsCellsInsideTheirFields) {
  if (!mi || !window) {
    // Overwritten bytes may leave a brace open over the countries; long names and a cut tail load.
    EXPECT_TRUE(GetParam().copy == People || GetParam().copy == Whole) << GetParam().copy;
    return;
  }
  StartGame();
  ASSERT_TRUE(window->PagesCreated());
  window->Open();
  for (int32_t n = 0; n < CEyrWindow::HistoryPageNumber; ++n) {
    SCOPED_TRACE(n);
    window->ShowPageByNumber(n);
    window->Draw(4);
    auto* page = dynamic_cast<CEyrPage*>(window->GetPage(n));
    ASSERT_TRUE(page);
    for (CEyrRow* row : page->GetRowList()) {
      ASSERT_EQ(row->cells.Count(), page->GetColumnCount());
      for (size_t c = 0; c < row->cells.Count(); ++c)
        EXPECT_LT(std::string(row->cells.At(c)->GetText()).size(), CEyrCell::TextSize);
    }
  }
  if (GetParam().copy == Names) {
    // The court's first names, cut to the cell.
    auto* court = dynamic_cast<CEyrPage*>(window->GetPage(CEyrCourtPage::PageNumber));
    window->ShowPageByNumber(CEyrCourtPage::PageNumber);
    ASSERT_FALSE(court->GetRowList().empty());
    for (CEyrRow* row : court->GetRowList())
      EXPECT_EQ(Shown(*row, 0), std::string(CEyrCell::TextSize - 1 - std::string(CEyrCell::Colour).size(), 'N'));
  }
  window->Close();
}

INSTANTIATE_TEST_SUITE_P(Copies, EyrDamagedSave,
                         testing::Values(DamagedCopy{Names, 0}, DamagedCopy{Cut, 0}, DamagedCopy{Cut, 1},
                                         DamagedCopy{Cut, 2}, DamagedCopy{People, 0}, DamagedCopy{People, 1},
                                         DamagedCopy{People, 2}, DamagedCopy{People, 3}, DamagedCopy{People, 4},
                                         DamagedCopy{People, 5}, DamagedCopy{Whole, 0}, DamagedCopy{Whole, 1},
                                         DamagedCopy{Whole, 2}));

}  // namespace

}  // namespace eyr_damaged_save_test
}  // namespace
