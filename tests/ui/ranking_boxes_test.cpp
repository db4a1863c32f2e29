// The end-of-game box and the standard game's information box over the 1066 sample as FRAN: the ranking
// rows, the texts by winner, the place on the screen, the winner event of the end box's button, the
// standard box's texts, its map settings and a row's coat of arms moving the map.

#include "ui/ranking_boxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "character/coat_of_arms.h"
#include "country/globals.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "events/scheduler.h"
#include "events/value_event.h"
#include "gfx/handler_group.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/province.h"
#include "box_columns.h"
#include "main_interface_game.h"

namespace {
namespace ranking_boxes_test {

namespace {

// Plays the sample as FRAN with a screen root for the boxes to open in. The tests find a box
// through the root's window list instead of keeping it, because closing takes it away from them.
class RankingBoxTest : public SampleGameTest {
protected:
  RankingBoxTest()
      : SampleGameTest(true, [] {
          MakeScreenRoot();
          FillRankingBoxSlots();
        }) {
    // Events left over from starting the game would spoil the tests that search or count the
    // queue.
    GetScheduler().Clear();
    // The boxes' rows are drawn from this ranking, and the end box's rows are compared with
    // RankingIds over the same table.
    Globals().BuildRanking();
  }
  ~RankingBoxTest() override {
    GetScheduler().Clear();
    FreeScreenRoot();
  }

  template <class Box>
  static Box* Find() {
    // A closed box can still hang in the list with its node marked deleted. Skipping such nodes
    // makes Find return null as soon as the box is closed.
    for (auto* node = GetScreenRoot()->GetWindows().GetHeadNode(); node; node = node->next)
      if (auto* box = dynamic_cast<Box*>(node->element); box && !node->deleted) return box;
    return nullptr;
  }
  static std::vector<uint32_t> RowCountries(const CRankingBox& box) {
    std::vector<uint32_t> ids;
    // The cast is unchecked and relies on the ranking list holding nothing but CRankingRow
    // elements.
    for (auto* node = box.GetRankingList()->GetHeadNode(); node; node = node->next)
      ids.push_back(static_cast<CRankingRow*>(node->element)->GetCountryId());
    return ids;
  }
  // The height the layout computes: the text of columns 1 .. 7 and the rows.
  static int32_t LaidOutHeight(const CRankingBox& box) {
    // Column 0, the header, is left out of the sum. With nine rows the height is 70 + 270 = 340,
    // to which the seven text columns add their contents and 5 each, 35 in all.
    int32_t height = 70 + 30 * int32_t(RowCountries(box).size());
    for (int32_t i = 1; i < CScenarioInfoBox::Columns; ++i) height += box.ColumnContentHeight(i) + 5;
    return height;
  }
  // Events are offered to the whole window list, so positions are those of the screen and not
  // relative to a box.
  static int Offer(CQZEvent& event) { return GetScreenRoot()->GetWindows().HandleEvent(event); }
  static void Click(int32_t x, int32_t y) {
    Offer(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    Offer(*Input(_CQZEVT_MOUSELBUP_, x, y));
  }
  static void Enter() { Offer(*Input(_CQZEVT_KEYUP_, 0, 0, 13)); }
  static void Frame() { GetScreenRoot()->GetWindows().Draw(0); }
};

TEST(RankingIds, TheFirstEightAndTheLocalCountryAfterThemWhenItIsNotAmongThem) {
  CRankingEntry ranking[20];
  // Ids begin at 1000 so that a place returned by mistake for an id could not pass.
  for (uint32_t i = 0; i < 20; ++i) ranking[i].countryId = 1000 + i;
  const struct {
    uint32_t place;  // of the local country, from 0
    // Place 7 is the last of the first eight and adds no row; place 8 is the first beyond them and
    // brings a ninth.
    size_t rows;
  } cases[] = {{0, 8}, {2, 8}, {7, 8}, {8, 9}, {11, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    const std::vector<uint32_t> ids = RankingIds(ranking, 1000 + c.place);
    ASSERT_EQ(ids.size(), c.rows);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(ids[i], 1000 + i);
    if (c.rows == 9) {
      EXPECT_EQ(ids.back(), 1000 + c.place);
    }
  }
}

TEST_F(RankingBoxTest, TheEndBoxShowsVictoryToTheWinnerAndDefeatElsewhereWithTheRankingBelow) {
  // The local country stays FRAN in both rounds. Only the winner changes, and with it the header,
  // the text and the value of the event.
  for (const auto& [winner, header] : {std::pair{FRAN, "Victory"}, std::pair{NORM, "Defeat"}}) {
    EventHooks().showEndOfGameBox(FRAN, winner);
    CGameEndBox* box = Find<CGameEndBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ColumnText(*box, 0), header);
    EXPECT_NE(ColumnText(*box, 1).find(winner == FRAN ? "has prevailed," : "Another realm"), std::string::npos);
    EXPECT_EQ(ColumnText(*box, 1).find("%t"), std::string::npos) << "the form of address is filled in";
    EXPECT_EQ(box->GetX(), 474);
    EXPECT_EQ(RowCountries(*box), RankingIds(Globals().GetRanking(), FRAN));
    // The rows cancel out: the list starts 70 - 26 = 44 below the top plus the text columns,
    // however many rows follow, and 26 remain beneath the last one.
    EXPECT_EQ(box->GetRankingY(), LaidOutHeight(*box) - 30 * int32_t(RowCountries(*box).size()) - 26);
    EXPECT_STREQ(box->GetButton()->GetName(), "End Game");
    Frame();

    Enter();
    EXPECT_EQ(Find<CGameEndBox>(), nullptr);
    std::vector<uint32_t> winners;
    // The winner event is queued and not yet executed, so it is looked for in the scheduler. The
    // type is tested before the cast because other events need not be a CValueEvent.
    GetScheduler().ForEach([&winners](CQZEvent& event) {
      if (event.GetType() == _CQZEVT_GAME_WINNER_) winners.push_back(static_cast<CValueEvent&>(event).GetData().value);
    });
    EXPECT_EQ(winners, std::vector<uint32_t>{winner});
    // Otherwise the second round would find the winner of the first one too, and the list would
    // hold two values.
    GetScheduler().Clear();
  }
}

TEST_F(RankingBoxTest, F2OpensOneStandardBoxWithTheLastDayAndClosingRestoresTheMapMode) {
  CMainInterface& main = *GetMainInterface();
  const int32_t mode = MapViewSettings().mode;
  MainInterfaceHooks().openStandardGameInfo(main);
  CStandardInfoBox* box = GetStandardInfoBox();
  ASSERT_NE(box, nullptr);
  MainInterfaceHooks().openStandardGameInfo(main);
  EXPECT_EQ(Find<CStandardInfoBox>(), box) << "one at a time";
  EXPECT_TRUE(MainInterfaceHooks().standardGameInfoOpen());
  EXPECT_EQ(ColumnText(*box, 0), "The Standing of the Realms");
  EXPECT_NE(ColumnText(*box, 5).find("The age ends on "), std::string::npos);
  EXPECT_EQ(ColumnText(*box, 5).find("%s"), std::string::npos);
  // The same sum as for the end box, but with 46 left below the rows, so the list starts 24 below
  // the top plus the text columns.
  EXPECT_EQ(box->GetRankingY(), LaidOutHeight(*box) - 30 * int32_t(RowCountries(*box).size()) - 46);
  Frame();
  Frame();

  // Moves the mode away from the remembered one, so that the comparison after closing holds only
  // if the box puts it back.
  SetMapMode(FRAN, mode + 1);
  Click(box->GetButton()->GetX() + 4, box->GetButton()->GetY() + 4);
  EXPECT_EQ(GetStandardInfoBox(), nullptr);
  EXPECT_EQ(MapViewSettings().mode, mode);
  EXPECT_EQ(GetScheduler().QueueCount(), 0u) << "resume sends nothing";
}

TEST_F(RankingBoxTest, WithoutTheFifthParagraphTheTextsAreNoPattern) {
  // The sample's texts with the first paragraph holding a "%" and the fifth empty.
  const std::filesystem::path file = dir.Path() / "config" / "text.csv";
  std::ifstream in(file, std::ios::binary);
  std::string text, line;
  while (std::getline(in, line)) {
    // The semicolon belongs to the key compared, so that a longer key with the same beginning is
    // not replaced.
    if (line.rfind("STANDARDGAME_INFO_1;", 0) == 0) line = "STANDARDGAME_INFO_1;100% sure %s;x";
    if (line.rfind("STANDARDGAME_INFO_5;", 0) == 0) line = "STANDARDGAME_INFO_5;;x";
    text += line + "\n";
  }
  // The same file is opened for writing next, which truncates it, so reading has to be over.
  in.close();
  std::ofstream(file, std::ios::binary) << text;
  // The texts were loaded before the file was changed; only a second load brings in the two new
  // lines.
  TextDatabase().Load(0);
  CStandardInfoBox box(FRAN);
  box.Fill("STANDARDGAME_INFO");
  // Used as a pattern, the text would lose its "%s" to an argument. Both percent signs coming
  // through show that it is taken as it stands.
  EXPECT_EQ(ColumnText(box, 1), "100% sure %s");
  EXPECT_EQ(box.GetColumn(5)->Count(), 0u);
}

TEST_F(RankingBoxTest, ARowsCoatOfArmsMovesTheMapToItsCapitalAndTheRestOfTheRowDoesNothing) {
  EventHooks().showEndOfGameBox(FRAN, FRAN);
  CGameEndBox* box = Find<CGameEndBox>();
  ASSERT_NE(box, nullptr);
  Frame();
  auto* node = box->GetRankingList()->GetHeadNode();
  int32_t index = 0;
  // Stops at the first row of a country other than FRAN, with index counting the rows above it: 0,
  // or 1 when FRAN leads.
  for (; node && static_cast<CRankingRow*>(node->element)->GetCountryId() == FRAN; node = node->next) ++index;
  ASSERT_NE(node, nullptr);
  auto* row = static_cast<CRankingRow*>(node->element);
  // The row on the screen.
  const int32_t rowX = box->GetX(), rowY = box->GetY() + box->GetRankingY() + 30 * index;
  const CPoint before = CMapCamera::GetMapCentre();
  const auto same = [](const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; };
  Click(rowX + 200, rowY + 10);
  EXPECT_TRUE(same(CMapCamera::GetMapCentre(), before)) << "the name is no button";

  const CProvince* capital = Countries[row->GetCountryId()]->GetCapitalProvince();
  ASSERT_NE(capital, nullptr);
  // The expected centre is found by making the same scroll by hand and reading it back, which
  // allows for whatever the camera does to a position. The map then returns to the corner so that
  // the click has a way to go.
  CMapCamera::SetMapScroll(0, 0);
  const CPoint corner = CMapCamera::GetMapCentre();
  CMapCamera::SetMapScroll(capital->GetTownPosition().x, capital->GetTownPosition().y);
  const CPoint expected = CMapCamera::GetMapCentre();
  CMapCamera::SetMapScroll(0, 0);
  // Were the two centres equal, the last check would pass without the map having moved.
  ASSERT_FALSE(same(corner, expected));
  Click(rowX + 24 + 14, rowY + 14);  // the middle of the shield
  EXPECT_TRUE(same(CMapCamera::GetMapCentre(), expected));
}

}  // namespace

}  // namespace ranking_boxes_test
}  // namespace
