// The lists of scenarios and saved games: which files become rows, by which names and in which order,
// where a click chooses a row, and damaged files that change nothing while they are listed.

#include "net/game_file_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "app/scenario_info.h"
#include "front_end_screens.h"
#include "gfx/draw_image.h"
#include "gfx/scroll_list.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/damage.h"

namespace {
namespace game_file_list_test {

namespace {

class GameFileList : public FrontEndScreenTest {
protected:
  static std::vector<std::string> Shown(const CScrollList& list) {
    std::vector<std::string> names;
    for (auto* node = list.GetHeadNode(); node; node = node->next)
      names.push_back(static_cast<CGameFileItem*>(node->element)->GetShownName());
    return names;
  }
};

TEST_F(GameFileList, GameFilesBecomeRowsInNameOrderByTheirOwnNames) {
  dir.Write("config/text.csv", "TESTKEY;Alpha;Alpha;Alpha;Alpha;Alpha;Alpha;Alpha;Alpha;Alpha;Alpha;x\r\n");
  TextDatabase().Load(0);
  dir.Write("games/n.qzg", "header = { name = \"TESTKEY\" }\r\nname = TESTKEY\r\n");
  dir.Write("games/b.c.QZG", "name = NOKEY\r\n");
  dir.Write("games/A.qzg", "name = TESTKEY\r\nheader = { }\r\n");
  dir.Write("games/x.txt", "name = TESTKEY\r\n");
  dir.Write("games/.qzg", "name = TESTKEY\r\n");
  std::filesystem::create_directories(dir.Path() / "games" / "d.qzg");

  CScrollList names(200, 200, false, 0);
  ASSERT_TRUE(FillGameFileList(names, "games", "qzg", true));
  EXPECT_EQ(Shown(names), (std::vector<std::string>{"Alpha", "NOKEY", "n"}));
  CScrollList files(200, 200, false, 0);
  ASSERT_TRUE(FillGameFileList(files, "games", "qzg", false));
  // A name holding a dot is cut at its last one, before the extension, so that the row opens its file.
  EXPECT_EQ(Shown(files), (std::vector<std::string>{"A", "b.c", "n"}));
  const auto* first = static_cast<CGameFileItem*>(files.GetHeadNode()->element);
  EXPECT_EQ(first->folder, "games");
  EXPECT_EQ(first->value, uint32_t(-1));
  EXPECT_EQ(first->selected, 0);

  // Nothing there: false, and the list as it was.
  std::filesystem::create_directories(dir.Path() / "empty");
  EXPECT_FALSE(FillGameFileList(files, "empty", "qzg", true));
  EXPECT_FALSE(FillGameFileList(files, "missing", "qzg", true));
  EXPECT_FALSE(FillGameFileList(files, "games", "sav", true));
  EXPECT_EQ(files.Count(), 3u);
}

// A release anywhere from the row's place to 238 pixels right and the font's height down chooses it.
TEST_F(GameFileList, AReleaseUpTo238PixelsRightChoosesTheRow) {
  CFont* font = CFontRegistry::GetFont(CScrollList::FontFile);
  const int32_t h = font->GetHeight();
  struct Case {
    uint32_t type;
    int32_t x, y;
    bool chosen;
  };
  const Case cases[] = {{_CQZEVT_MOUSELBUP_, 100, 50, true},          {_CQZEVT_MOUSELBUP_, 338, 50 + h, true},
                        {_CQZEVT_MOUSELBUP_, 339, 50, false},         {_CQZEVT_MOUSELBUP_, 99, 55, false},
                        {_CQZEVT_MOUSELBUP_, 200, 50 + h + 1, false}, {_CQZEVT_MOUSELBDOWN_, 200, 55, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    CGameFileItem row(font, "A New Realm", "scenarios", uint32_t(-1));
    row.SetPosition(100, 50);
    EXPECT_EQ(row.HandleEvent(*Mouse(c.type, c.x, c.y)), 0);
    EXPECT_EQ(row.selected, c.chosen ? 1 : 0);
  }
}

// Light beige, yellow under the pointer, white once chosen.
TEST_F(GameFileList, ARowsColourTellsItsState) {
  CGameFileItem row(CFontRegistry::GetFont(CScrollList::FontFile), "Realm", "scenarios", 0);
  row.SetPosition(10, 10);
  CDrawImage& frame = *CDisplayManager::GetFrameImage();
  auto count = [&](uint16_t colour) {
    frame.Fill(0);
    row.Draw(0);
    int n = 0;
    for (int y = 10; y < 30; ++y)
      for (int x = 10; x < 60; ++x) n += PixelOf(frame, x, y) == colour;
    return n;
  };
  EXPECT_GT(count(0xF6F6), 0);
  row.flag = 1;
  EXPECT_GT(count(0xFFE0), 0);
  EXPECT_EQ(count(0xF6F6), 0);
  row.selected = 1;
  EXPECT_GT(count(0xFFFF), 0);
  EXPECT_EQ(count(0xFFE0), 0);
}

// Cut and corrupted copies of the 1066 sample are listed by name or file name, without a crash and
// without reaching the scenario reader.
TEST_F(GameFileList, DamagedScenariosAreListedWithoutReadingThem) {
  const std::string sample = dir.Read("scenarios/sample_1066.qzg");
  CRandom random;
  random.Seed(1066);
  for (int n = 0; n < 40; ++n) dir.Write("damaged/copy" + std::to_string(n) + ".qzg", Damaged(sample, n, random));
  dir.Write("damaged/whole.qzg", sample);
  NullPlatformMessageBox().ResetRecord();
  int namesSet = 0;
  GameHooks().setGameName = [&](const char*) { ++namesSet; };
  SetScenarioInfo(nullptr);
  savedCountryId = 1278;

  CScrollList list(200, 200, false, 0);
  ASSERT_TRUE(FillGameFileList(list, "damaged", "qzg", true));
  EXPECT_EQ(list.Count(), 41u);
  EXPECT_EQ(GetScenarioInfo(), nullptr);
  EXPECT_EQ(savedCountryId, 1278u);
  EXPECT_EQ(namesSet, 0);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  EXPECT_EQ(Shown(list).back(), TextDatabase().GetText("SCEN_1066"));
  savedCountryId = 0;
  GameHooks() = CGameHooks();
}

}  // namespace

}  // namespace game_file_list_test
}  // namespace
