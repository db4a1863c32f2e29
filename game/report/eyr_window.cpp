/*
 * Runs the report window: it builds the chapters and their pages, routes events, drawing and hints
 * to the chapter shown, and pauses a running single-player game while open. CreatePages() must run
 * before Open() or AddHistoryLine() has any effect. Pages carry one running number across the
 * chapters, which ShowPageByNumber() turns into a chapter and an index and GetCurrentPageNumber()
 * turns back. current_ is the chapter on show, and the old page is hidden before it changes. While
 * closed, the window draws nothing and acts on the year-end event alone.
 */
#include "report/eyr_window.h"

#include "app/game.h"
#include "app/shell_hooks.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/pause_holds.h"
#include "events/qz_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/palette.h"
#include "gfx/text_button.h"
#include "report/eyr_history_page.h"
#include "report/eyr_page.h"
#include "report/report_hooks.h"
#include "ui/character_sheet.h"
#include "ui/main_interface.h"

namespace {

uint8_t g_reportOpen = 0;

bool ClockRuns() {
  const CGameClock* clock = GetGameClock();
  return clock && clock->IsRunning();
}

bool Multiplayer() {
  const auto& multiplayer = ShellHooks().isMultiplayerGame;
  return multiplayer && multiplayer();
}

}  // namespace

bool IsReportOpen() { return g_reportOpen != 0; }
void SetReportOpen(bool open) { g_reportOpen = open ? 1 : 0; }

const char* const CEyrWindow::ChapterKeys[ChapterCount] = {"EYR_CHAPTER_CHARACTER", "EYR_CHAPTER_ECONOMY",
                                                           "EYR_CHAPTER_MILITARY", "EYR_CHAPTER_TITLES",
                                                           "EYR_CHAPTER_HISTORY"};

const char* const CEyrWindow::PageTitleKeys[HistoryPageNumber] = {
    "EYR_OUR_COURT",  "EYR_OUR_DYNASTY", "EYR_REALM_RULERS", "EYR_OUR_VASSALS", "EYR_POTENTIAL_BRIDES",
    "EYR_OURDEMESNE", "EYR_BUILDINGS",   "EYR_MANPOWER",     "EYRARMIES",       "EYR_POSSIBLE_INHERITANCES",
    "EYR_OUR_TITLES", "EYR_OUR_CLAIMS",  "EYR_RELATIONS",
};

// The first page number of each chapter, then the end of the last. Chapter 1 runs from 5 to 7,
// chapter 2 has page 8 alone and chapter 4 page 13, the history. PageTitleKeys must keep the same
// page order.
const int32_t CEyrWindow::ChapterStarts[ChapterCount + 1] = {0, 5, 8, 9, 13, 14};

CEyrWindow::CEyrWindow() {
  SetReportOpen(false);
  CTextDatabase& texts = TextDatabase();
  CFont* font = CFontRegistry::GetFont(ButtonFont);
  background_ = std::make_unique<CGraphicElement>(Background);
  background_->SetPosition(0, 0);
  back_ = std::make_unique<CControl>(BackPicture, BackId, char(CControl::NoHotkey));
  back_->SetPalette(::GetPalette("eyr_btn_back.bmp"));
  // The right edge stays at 482 whatever the picture's width, which leaves a gap of 60 before the
  // forward button.
  back_->SetPosition(482 - back_->GetWidth(), 710);
  forward_ = std::make_unique<CControl>(ForwardPicture, ForwardId, char(CControl::NoHotkey));
  forward_->SetPalette(::GetPalette("eyr_btn_forward.bmp"));
  forward_->SetPosition(542, 710);
  for (int32_t i = 0; i < ChapterCount; ++i) {
    chapterButtons_[i] = std::make_unique<CTextButton>(texts.GetText(ChapterKeys[i]), font, 120);
    chapterButtons_[i]->SetPosition(28 + 120 * i, 745);
  }
  exit_ = std::make_unique<CTextButton>(texts.GetText("EYR_EXIT"), font, 120);
  exit_->id = ExitId;
  exit_->SetPosition(876, 745);
}

CEyrWindow::~CEyrWindow() { SetReportOpen(false); }

void CEyrWindow::CreatePages() {
  if (pagesCreated_) return;
  const CReportHooks& hooks = ReportHooks();
  for (int32_t n = 0; n < HistoryPageNumber; ++n) {
    std::unique_ptr<CEyrPage> page = hooks.makePage[n] ? hooks.makePage[n]() : nullptr;
    // A page whose hook is unset or gives nothing is replaced by a bare titled one, so that the
    // later page numbers do not shift.
    if (!page) page = std::make_unique<CEyrPage>(TextDatabase().GetText(PageTitleKeys[n]), 600);
    page->pageNumber = n;
    int32_t chapter = 0;
    while (n >= ChapterStarts[chapter + 1]) ++chapter;
    chapters_[chapter].AddPage(std::move(page));
  }
  chapters_[4].AddPage(std::make_unique<CEyrHistoryPage>());
  pagesCreated_ = true;
}

void CEyrWindow::NotifyYearEnd() {
  for (CEyrChapter& chapter : chapters_) chapter.NotifyYearEnd();
}

void CEyrWindow::OnCountryTagChanged(uint32_t newId, uint32_t oldId) {
  for (CEyrChapter& chapter : chapters_) chapter.NotifyTagChanged(newId, oldId);
}

void CEyrWindow::Open() {
  if (!pagesCreated_) return;
  if (CCharacterSheet* sheet = FindCharacterSheet()) sheet->Close();
  chapters_[current_].ShowCurrent();
  SetReportOpen(true);
  // Opened again while open, it holds the game once.
  if (hold_ != 0) return;
  openedUnpaused_ = false;
  if (ClockRuns() && !Multiplayer()) {
    hold_ = HoldGamePause();
  } else {
    // Reached when no hold is taken: the clock is absent or already stopped, or the game is
    // multiplayer.
    openedUnpaused_ = true;
  }
}

void CEyrWindow::Close() {
  chapters_[current_].HideCurrent();
  SetReportOpen(false);
  ReleaseGamePause(hold_);
}

void CEyrWindow::SetChapter(int32_t chapter) {
  if (chapter < 0 || chapter >= ChapterCount) return;
  chapters_[current_].HideCurrent();
  current_ = chapter;
  // Choosing the chapter already shown returns it to its first page.
  chapters_[current_].SetCurrentPage(0);
}

void CEyrWindow::ShowPageByNumber(int32_t n) {
  int32_t chapter = 0;
  while (chapter < ChapterCount - 1 && n >= ChapterStarts[chapter + 1]) ++chapter;
  chapters_[current_].HideCurrent();
  current_ = chapter;
  // A negative number stays in chapter 0 and is raised to index 0; 11 gives chapter 3, index 2.
  chapters_[current_].SetCurrentPage(size_t(std::max(0, n - ChapterStarts[chapter])));
}

CEyrPageBase* CEyrWindow::GetPage(int32_t n) const {
  if (n < 0) return nullptr;
  for (const CEyrChapter& chapter : chapters_) {
    if (size_t(n) < chapter.GetPageCount()) return chapter.GetPage(size_t(n));
    // Walks by the real page counts, not by ChapterStarts: for 10 the remainder goes to 5, 2 and
    // 1, which is index 1 of chapter 3.
    n -= int32_t(chapter.GetPageCount());
  }
  return nullptr;
}

int32_t CEyrWindow::GetCurrentPageNumber() const {
  int32_t n = 0;
  for (int32_t i = 0; i < current_; ++i) n += int32_t(chapters_[i].GetPageCount());
  return n + int32_t(chapters_[current_].GetCurrentIndex());
}

CEyrHistoryPage* CEyrWindow::GetHistoryPage() const {
  return dynamic_cast<CEyrHistoryPage*>(GetPage(HistoryPageNumber));
}

void CEyrWindow::ShowDisabled(CControl& button) {
  // HandleEvent() reads a button that is down as a press, so it is lifted before being disabled.
  if (button.IsDown()) button.SetUp();
  button.ShowDisabled();
  button.disabled = 1;
}

int CEyrWindow::HandleEvent(CQZEvent& event) {
  const uint32_t type = event.GetType();
  // Comes before the open test, so that the pages learn of the year's end even while the report is
  // closed.
  if (type == _CQZEVT_EYR_ADD_ANOTHER_YEAR_) {
    NotifyYearEnd();
    return 3;
  }
  if (!IsReportOpen()) return 0;
  CEyrChapter& shown = chapters_[current_];
  // The arrows run on across chapters, so they are disabled just at the report's very first and
  // last page. Their state is set before they see the event.
  if (!shown.HasNext() && current_ >= ChapterCount - 1)
    ShowDisabled(*forward_);
  else
    forward_->Enable();
  if (!shown.HasPrevious() && current_ == 0)
    ShowDisabled(*back_);
  else
    back_->Enable();

  exit_->HandleEvent(event);
  if (exit_->clicked) {
    Close();
    exit_->SetUp();
    return 3;
  }
  for (int32_t i = 0; i < ChapterCount; ++i) {
    chapterButtons_[i]->HandleEvent(event);
    if (chapterButtons_[i]->clicked) {
      SetChapter(i);
      return 3;
    }
  }
  back_->HandleEvent(event);
  if (back_->IsDown()) {
    if (chapters_[current_].HasPrevious()) {
      chapters_[current_].Previous();
    } else if (current_ > 0) {
      // SetChapter() lands on the first page of the earlier chapter, so the loop steps on to its
      // last: from page 5, back goes to page 0 and on to 4.
      SetChapter(current_ - 1);
      while (chapters_[current_].HasNext()) chapters_[current_].Next();
    }
    back_->SetUp();
    return 3;
  }
  forward_->HandleEvent(event);
  if (forward_->IsDown()) {
    if (chapters_[current_].HasNext()) {
      chapters_[current_].Next();
      // The arrows are otherwise refreshed at the next event, so without this the back button
      // would still be disabled just after the first page is left.
      back_->Enable();
    } else if (current_ < ChapterCount - 1) {
      SetChapter(current_ + 1);
    }
    forward_->SetUp();
    return 3;
  }
  const int answer = chapters_[current_].HandleEvent(event);
  // These count as handled even if the page ignored them; other types keep the page's answer of 0.
  if (answer == 0 && (type == _CQZEVT_MOUSEMOVE_ || type == _CQZEVT_MOUSELBUP_ || type == _CQZEVT_MOUSELBDOWN_ ||
                      type == _CQZEVT_MOUSELBHELD_ || type == _CQZEVT_KEYUP_))
    return 3;
  return answer;
}

int32_t CEyrWindow::Draw(int32_t layer) {
  if (!IsReportOpen()) return 0;
  if (CDrawImage* frame = GetFrameImage()) frame->Fill(0);
  background_->Draw(layer);
  chapters_[current_].Draw(layer);
  back_->Draw(layer);
  forward_->Draw(layer);
  exit_->Draw(layer);
  for (auto& button : chapterButtons_) button->Draw(layer);
  return 0;
}

const char* CEyrWindow::TitleOf(const CEyrPageBase* page) const { return page ? page->GetTitle() : ""; }

std::string CEyrWindow::GetHintText(int32_t x, int32_t y) {
  // The page's own hint wins. Otherwise an arrow names the page it would open, across chapters
  // too: on page 5 the back arrow gives the title of page 4.
  std::string hint = chapters_[current_].GetHintText(x, y);
  if (!hint.empty()) return hint;
  const CEyrChapter& shown = chapters_[current_];
  if (back_->HitTest(x, y)) {
    if (shown.HasPrevious()) return TitleOf(shown.GetPage(shown.GetCurrentIndex() - 1));
    if (current_ > 0) {
      const CEyrChapter& before = chapters_[current_ - 1];
      return before.GetPageCount() ? TitleOf(before.GetPage(before.GetPageCount() - 1)) : "";
    }
    return {};
  }
  if (forward_->HitTest(x, y)) {
    if (shown.HasNext()) return TitleOf(shown.GetPage(shown.GetCurrentIndex() + 1));
    if (current_ < ChapterCount - 1) return TitleOf(chapters_[current_ + 1].GetPage(0));
  }
  return {};
}

std::string CEyrWindow::GetSecondHintText(int32_t x, int32_t y) { return chapters_[current_].GetSecondHintText(x, y); }

void CEyrWindow::OnDoubleClick(int32_t x, int32_t y) { chapters_[current_].DoubleClick(x, y); }

void CEyrWindow::AddHistoryLine(const char* text) {
  // The report need not be open for this. A line that comes before the pages exist is dropped, not
  // kept for later.
  if (!IsGameRunning() || !GetMainInterface() || !pagesCreated_) return;
  if (CEyrHistoryPage* history = GetHistoryPage()) history->AddLine(text);
}
