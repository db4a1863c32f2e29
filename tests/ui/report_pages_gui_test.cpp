// The end-of-year report's table pages in the whole program as FRAN, on the null platform and through
// SDL under Xvfb: the statistics button opens the report, each of the thirteen table pages is shown by its
// chapter button or forward, the court page's first header is clicked twice, and a row is double-clicked
// on the court page (the sheet), the demesne page (the province's panel) and the armies page (the army
// selected); no number or icon of a page stands outside its cell. Every frame read is saved as a
// screenshot and equals the null run's.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/direct_start.h"
#include "app/game.h"
#include "character/character.h"
#include "core/registry.h"
#include "country/country.h"
#include "country/globals.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/list_box.h"
#include "gui_game.h"
#include "map/map_view.h"
#include "military/unit.h"
#include "report/eyr_cell.h"
#include "report/eyr_page.h"
#include "report/eyr_picture_cells.h"
#include "report/eyr_window.h"
#include "ui/character_sheet.h"
#include "ui/interface_buttons.h"
#include "ui/main_interface.h"
#include "ui/panel_owner.h"

namespace {
namespace report_pages_gui_test {

namespace {

constexpr uint32_t FRAN = 1278;
constexpr int32_t RestX = 8, RestY = 760;
constexpr int32_t ProvincePanel = 5;

struct ReportRun {
  std::vector<int32_t> pagesShown;        // the page number after each chapter button or forward
  std::vector<size_t> rowsShown;          // the rows of each table page shown
  std::vector<std::string> spilling;      // cells of the pages shown that stand outside their place
  std::vector<uint8_t> orderAfterClicks;  // the court's order flag after each header click
  std::vector<uint32_t> sortAfterClicks;  // and its sort column
  CObjectId courtTarget, sheetShows;      // the court row double-clicked, and the sheet's character
  int32_t demesneProvince = 0, selectedProvince = -1, panelShown = -1;
  const CUnit* armiesUnit = nullptr;
  const CUnit* selectedUnit = nullptr;
  std::vector<bool> closedAfterDoubleClicks;  // court, demesne, armies
  int screenshots = 0;
  int stoppedAt = -1;
  int chapterClicksRepeated = 0;
  std::vector<Frame565> frames;
};

void ClickOn(ScenarioInput& input, bool sdl, CGraphicElement& element) {
  const CPoint at = element.GetScreenPosition();
  ClickAt(input, sdl, at.x + element.GetWidth() / 2, at.y + element.GetHeight() / 2);
}

// The middle of the page's first row.
CPoint FirstRow(CEyrPage& page) {
  return {page.GetLeft() + page.GetWidth() / 2, page.GetTop() + CEyrPage::HeaderHeight + 10};
}

// The cells of the page's rows and totals row that stand outside their place: a number wider than its
// column (drawn centred and not cut), icons taller than the row or wider than the column. Each named
// "page, row, column".
void AddCellsSpilling(CEyrPage& page, int32_t number, std::vector<std::string>& spilling) {
  const auto check = [&](CEyrRow& row, const std::string& name) {
    for (size_t i = 0; i < row.cells.Count() && i < page.GetColumnCount(); ++i) {
      CEyrCell& cell = *row.cells.At(i);
      const int32_t room = page.GetEdge(i + 1) - page.GetEdge(i) - 6;
      int32_t width = 0, height = 0;
      if (auto* icons = dynamic_cast<CEyrIconsCell*>(&cell)) {
        width = icons->GetBox()->GetWidth();
        for (size_t k = 0; k < icons->GetBox()->GetCount(); ++k)
          if (CGraphicElement* icon = icons->GetBox()->GetItem(k)->GetElement())
            height = std::max(height, icon->GetHeight());
      } else if (cell.IsNumeric() && !cell.GetWidget() && row.font) {
        width = row.font->GetTextWidth(cell.GetText());
      }
      if (width > room || height > CEyrRow::Height - 2)
        spilling.push_back("page " + std::to_string(number) + ", " + name + ", column " + std::to_string(i) + ": " +
                           std::to_string(width) + " x " + std::to_string(height) + " in " + std::to_string(room));
    }
  };
  for (CEyrRow* row : page.GetRowList())
    check(*row, "row " + std::string(row->cells.Count() ? row->cells.At(0)->GetText() : ""));
  if (CEyrRow* totals = page.GetTotalsRow()) check(*totals, "totals");
}

CEyrPage* ShownPage(CEyrWindow& report) {
  return dynamic_cast<CEyrPage*>(report.GetPage(report.GetCurrentPageNumber()));
}

// The sheet goes before the program frees the pictures its portraits show: the next run's sheet is new.
void DeleteSheet() {
  if (CCharacterSheet* sheet = FindCharacterSheet()) {
    sheet->Close();
    delete sheet;
  }
}

ReportRun RunReportScenario(ScenarioInput& input, bool sdl) {
  FillGameScreenSlots();
  InstallDirectStartAsFran(true);
  FillReportSlots();
  ReportRun run;
  int frames = 0, step = 0, page = 0, clicks = 0;
  const auto fail = [&] {
    DeleteSheet();
    run.stoppedAt = step;
    input.Close();
  };
  // The frame once the pointer rests, read back and saved.
  const auto keep = [&] {
    run.frames.emplace_back();
    MainWindow()->ReadFrame(run.frames.back());
    run.screenshots += CDisplayManager::SaveScreenshot() ? 1 : 0;
  };
  const auto openReport = [&](CMainInterface& face) { ClickOn(input, sdl, *face.GetButtons()->GetButton(16)); };
  const auto still = [](CMainInterface& face) {
    EventHooks().mainInterfacePause.Set(1);
    HoldArmiesStill();
    HoldSelectionPictures(face);
  };
  // The release that ends a double click which opened the sheet is taken by the sheet; the chapter
  // button's click after it still counts. Were it lost, the button is clicked once more, as a player
  // would, until its page shows, and the run notes it.
  int tries = 0;
  const auto Again = [&](CGraphicElement& button, int32_t page) {
    CEyrWindow* report = GetEyrWindow();
    if (!report || report->GetCurrentPageNumber() == page || ++tries > 2) return false;
    ++run.chapterClicksRepeated;
    ClickOn(input, sdl, button);
    return true;
  };
  // The first row of the shown page, if it is that page and has rows, double-clicked in its middle.
  const auto DoubleClickFirstRow = [&](int32_t page) -> CEyrRow* {
    CEyrWindow* report = GetEyrWindow();
    CEyrPage* shown = report ? ShownPage(*report) : nullptr;
    if (!shown || report->GetCurrentPageNumber() != page || shown->GetRowList().empty()) return nullptr;
    const CPoint at = FirstRow(*shown);
    PointAt(input, sdl, at.x, at.y);
    input.DoubleClick(at.x, at.y);
    ++step;
    return shown->GetRowList().front();
  };
  ShellHooks().drawConsole = [&] {
    CMainInterface* face = GetMainInterface();
    ++frames;
    if (frames > 1500 || (frames > 1 && !face)) return fail();
    if (!face) return;
    CEyrWindow* report = GetEyrWindow();
    if (!report) return fail();
    // Odd steps act, even steps let the pointer rest and the frame settle.
    switch (step) {
      case 0:
        PointAt(input, sdl, 600, 400);
        ++step;
        return;
      case 1:
        still(*face);
        openReport(*face);
        ++step;
        return;
      case 2:
        if (!IsReportOpen()) return fail();
        PointAt(input, sdl, RestX, RestY);
        ++step;
        return;
      case 3: {
        // Each table page: a chapter's first by its button, the others by forward.
        int32_t chapter = 0;
        while (page >= CEyrWindow::ChapterStarts[chapter + 1]) ++chapter;
        if (page == CEyrWindow::ChapterStarts[chapter])
          ClickOn(input, sdl, report->GetChapterButton(chapter));
        else
          ClickOn(input, sdl, report->GetForwardButton());
        ++step;
        return;
      }
      case 4:
        run.pagesShown.push_back(report->GetCurrentPageNumber());
        if (CEyrPage* shown = ShownPage(*report)) {
          run.rowsShown.push_back(shown->GetRows().Count());
          AddCellsSpilling(*shown, report->GetCurrentPageNumber(), run.spilling);
        }
        PointAt(input, sdl, RestX, RestY);
        ++step;
        return;
      case 5:
        keep();
        step = ++page < CEyrWindow::HistoryPageNumber ? 3 : 6;
        return;
      case 6:
        ClickOn(input, sdl, report->GetChapterButton(0));
        ++step;
        return;
      case 7: {
        // The court's first header, twice.
        CEyrPage* court = ShownPage(*report);
        if (!court || report->GetCurrentPageNumber() != 0) return fail();
        if (clicks > 0) {
          run.orderAfterClicks.push_back(court->orderFlag);
          run.sortAfterClicks.push_back(court->sortColumn);
        }
        if (clicks++ < 2) {
          CEyrColumnHeader* header = court->GetHeader(0);
          ClickAt(input, sdl, header->GetX() + 8, header->GetY() + 4);
          return;
        }
        PointAt(input, sdl, RestX, RestY);
        ++step;
        return;
      }
      case 8: {
        keep();
        CEyrRow* row = DoubleClickFirstRow(0);
        if (!row) return fail();
        run.courtTarget = row->target;
        return;
      }
      case 9:
        run.closedAfterDoubleClicks.push_back(!IsReportOpen());
        if (CCharacter* shown = CCharacterSheet::IsShown() ? GetCharacterSheet()->GetShownCharacter() : nullptr)
          run.sheetShows = shown->GetId();
        PointAt(input, sdl, RestX, RestY);
        ++step;
        return;
      case 10:
        keep();
        DeleteSheet();
        still(*face);
        openReport(*face);
        ++step;
        return;
      case 11:
        ClickOn(input, sdl, report->GetChapterButton(1));
        ++step;
        return;
      case 12: {
        if (Again(report->GetChapterButton(1), 5)) return;
        CEyrRow* row = DoubleClickFirstRow(5);
        if (!row) return fail();
        run.demesneProvince = row->provinceId;
        return;
      }
      case 13:
        run.closedAfterDoubleClicks.push_back(!IsReportOpen());
        run.selectedProvince = CMapCamera::GetSelectedProvince();
        run.panelShown = face->currentPanel;
        still(*face);
        PointAt(input, sdl, RestX, RestY);
        ++step;
        return;
      case 14:
        keep();
        openReport(*face);
        ++step;
        return;
      case 15:
        ClickOn(input, sdl, report->GetChapterButton(2));
        ++step;
        return;
      case 16: {
        if (Again(report->GetChapterButton(2), 8)) return;
        CEyrRow* row = DoubleClickFirstRow(8);
        if (!row) return fail();
        run.armiesUnit = dynamic_cast<CUnit*>(FindDynamicObject(row->target));
        return;
      }
      case 17:
        run.closedAfterDoubleClicks.push_back(!IsReportOpen());
        run.selectedUnit = face->GetFirstSelected();
        still(*face);
        PointAt(input, sdl, RestX, RestY);
        ++step;
        return;
      case 18:
        still(*face);
        keep();
        input.Close();
        ++step;
        return;
      default:
        return;
    }
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  PlayerType[FRAN] = Player::Computer;
  return run;
}

void ExpectWholeRun(const ReportRun& run) {
  ASSERT_EQ(run.stoppedAt, -1) << "the script stopped at this step";
  std::vector<int32_t> pages(CEyrWindow::HistoryPageNumber);
  for (int32_t n = 0; n < CEyrWindow::HistoryPageNumber; ++n) pages[size_t(n)] = n;
  EXPECT_EQ(run.pagesShown, pages);
  ASSERT_EQ(run.rowsShown.size(), pages.size());
  // Court, dynasty, rulers, vassals, brides, demesne, buildings, manpower, armies, inheritances, titles,
  // claims, relations: the sample gives FRAN rows on every page.
  for (size_t n = 0; n < run.rowsShown.size(); ++n) EXPECT_GT(run.rowsShown[n], 0u) << "page " << n;
  // Every number and icon of the rows and the armies' totals stands inside its cell.
  EXPECT_EQ(run.spilling, std::vector<std::string>{});
  // The first click on the sorted column turns the order, the second turns it back.
  EXPECT_EQ(run.sortAfterClicks, (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(run.orderAfterClicks, (std::vector<uint8_t>{0, 1}));
  EXPECT_FALSE(run.courtTarget.IsNull());
  EXPECT_EQ(run.sheetShows, run.courtTarget);
  EXPECT_NE(run.demesneProvince, 0);
  EXPECT_EQ(run.selectedProvince, run.demesneProvince);
  EXPECT_EQ(run.panelShown, ProvincePanel);
  EXPECT_TRUE(run.armiesUnit);
  EXPECT_EQ(run.selectedUnit, run.armiesUnit);
  EXPECT_EQ(run.chapterClicksRepeated, 0) << "a click after a double click was lost";
  EXPECT_EQ(run.closedAfterDoubleClicks, (std::vector<bool>{true, true, true}))
      << "each double click closes the report";
  EXPECT_EQ(run.screenshots, CEyrWindow::HistoryPageNumber + 4);
}

using GuiReportPages = GuiGame;

}  // namespace

TEST_F(GuiReportPages, EveryTablePageAHeaderAndRowDoubleClicksOnSdlAsOnTheNullPlatform) {
  const std::array<ReportRun, 2> runs = RunOnBothPlatforms<ReportRun>(RunReportScenario);
  {
    SCOPED_TRACE("null platform");
    ExpectWholeRun(runs[0]);
  }
  {
    SCOPED_TRACE("SDL");
    ExpectWholeRun(runs[1]);
  }
  ASSERT_EQ(runs[1].frames.size(), runs[0].frames.size());
  for (size_t i = 0; i < runs[0].frames.size(); ++i) {
    ASSERT_EQ(runs[0].frames[i].width, 1024);
    EXPECT_EQ(DifferingPixels(runs[1].frames[i], runs[0].frames[i]), 0u) << "frame " << i;
  }
  // The null run's shots from ScreenSave0: the thirteen pages, the sorted court, the sheet, the province,
  // the army.
  KeepScreenshot(dir, "ScreenSave0.bmp", "vordane_report_court.bmp");
  KeepScreenshot(dir, "ScreenSave6.bmp", "vordane_report_buildings.bmp");
  KeepScreenshot(dir, "ScreenSave8.bmp", "vordane_report_armies_page.bmp");
  KeepScreenshot(dir, "ScreenSave12.bmp", "vordane_report_relations.bmp");
}

}  // namespace report_pages_gui_test
}  // namespace
