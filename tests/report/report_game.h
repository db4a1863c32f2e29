#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/country_handler_hooks.h"
#include "events/event_catalogue.h"
#include "events/simple_event.h"
#include "gfx/screen_root_hooks.h"
#include "gfx/scroll_list.h"
#include "map/province.h"
#include "report/eyr_history_page.h"
#include "report/eyr_row_actions.h"
#include "report/eyr_window.h"
#include "report/report_hooks.h"
#include "report_support.h"
#include "ui/sample_game.h"

// The 1066 sample played through the real main interface with the report's slots filled, as FRAN, or as
// another country when given. The report's pages exist once StartGame has run. beforeGame runs in the
// test's copy of the world just before the game is made.
class ReportGame : public SampleGameTest {
protected:
  explicit ReportGame(uint32_t played = FRAN, const std::function<void()>& beforeGame = nullptr)
      : SampleGameTest(played == FRAN,
                       [played, beforeGame] {
                         if (beforeGame) beforeGame();
                         InputState() = CInputState{};
                         if (played != FRAN) {
                           PlayerType[played] = Player::LocalHuman;
                           FillMainInterfaceSlots();
                         }
                         FillReportSlots();
                       }),
        played_(played) {
    mi = GetMainInterface();
    window = GetEyrWindow();
  }
  ~ReportGame() override {
    // The window goes with the interface, while the slots that destroy it are still filled.
    owner.reset();
    game.reset();
    if (played_ != FRAN) {
      PlayerType[played_] = Player::Computer;
      CountryHooks().makeMainInterface = nullptr;
      MainInterfaceHooks() = CMainInterfaceHooks();
    }
    ReportHooks() = CReportHooks();
    ResetEyrRowSteps();
    ScreenRootHooks().reportOpen = nullptr;
    CountryHandlerHooks().replaceReportCountry = nullptr;
    InputState() = CInputState{};
  }

  void StartGame() {
    CSimpleEvent started(_CQZEVT_GAME_STARTED_, BroadcastObjectId);
    mi->HandleEvent(started);
  }
  int Send(uint32_t type, int32_t x, int32_t y, uint32_t key = 0) { return mi->HandleEvent(*Input(type, x, y, key)); }
  // Pressed and released over its middle, through the main interface.
  void Press(CGraphicElement& button) {
    const int32_t x = button.GetX() + button.GetWidth() / 2, y = button.GetY() + button.GetHeight() / 2;
    Send(_CQZEVT_MOUSEMOVE_, x, y);
    Send(_CQZEVT_MOUSELBDOWN_, x, y);
    Send(_CQZEVT_MOUSELBUP_, x, y);
  }
  std::vector<std::string> HistoryLines() const {
    std::vector<std::string> lines;
    CEyrHistoryPage* history = window->GetHistoryPage();
    for (auto* node = history->GetLines()->GetHeadNode(); node; node = node->next)
      lines.push_back(static_cast<CTextLine*>(node->element)->fullText);
    return lines;
  }

  // A table page made and filled outside the window.
  template <typename Page>
  static std::unique_ptr<Page> Filled() {
    auto page = std::make_unique<Page>();
    page->Fill();
    return page;
  }
  // The cell's text without its leading colour escape.
  static std::string Shown(const CEyrRow& row, size_t column) {
    const std::string text = row.cells.At(column)->GetText();
    return text.rfind(CEyrCell::Colour, 0) == 0 ? text.substr(4) : text;
  }

  CMainInterface* mi = nullptr;
  CEyrWindow* window = nullptr;

private:
  uint32_t played_;
};
