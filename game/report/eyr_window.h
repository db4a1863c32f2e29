#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "events/pause_holds.h"
#include "gfx/drawable.h"
#include "report/eyr_chapter.h"

class CControl;
class CGraphicElement;
class CTextButton;
class CEyrPageBase;
class CEyrHistoryPage;

// Whether the end-of-year report is shown: one byte for the whole program. The screen root, the map view,
// the main interface and the pause handler ask it through their slots.
bool IsReportOpen();
void SetReportOpen(bool open);

// The end-of-year report: fourteen pages in five chapters laid over the whole game screen, browsed with
// back and forward, a button per chapter and an exit button. The main interface makes it with itself and
// passes it its events and its drawing.
class CEyrWindow : public CDrawable {
public:
  static constexpr int32_t ChapterCount = 5;
  static constexpr int32_t PageCount = 14;
  static constexpr int32_t HistoryPageNumber = 13;
  static constexpr uint32_t BackId = 3;
  static constexpr uint32_t ForwardId = 4;
  static constexpr uint32_t ExitId = 14;
  static constexpr const char* Background = "gfx\\interface\\eyr\\eyr.bmp";
  static constexpr const char* BackPicture = "gfx\\interface\\eyr\\eyr_btn_back.bmp";
  static constexpr const char* ForwardPicture = "gfx\\interface\\eyr\\eyr_btn_forward.bmp";
  static constexpr const char* ButtonFont = "gfx\\fonts\\proformaB12.bmp";
  static const char* const ChapterKeys[ChapterCount];
  // The title keys of the table pages by global page number.
  static const char* const PageTitleKeys[HistoryPageNumber];
  // The first global page number of each chapter, and one past the last.
  static const int32_t ChapterStarts[ChapterCount + 1];

  // The report-open flag is cleared: a report left open by the last game must not silence this one.
  CEyrWindow();
  ~CEyrWindow() override;

  // 0 to pass the event on, 3 when the report took it.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  // The fourteen pages, once.
  void CreatePages();
  void NotifyYearEnd();
  // Nothing before the pages exist.
  void Open();
  void Close();
  void SetChapter(int32_t chapter);
  void ShowPageByNumber(int32_t n);
  // Null before the pages exist or past the last.
  CEyrPageBase* GetPage(int32_t n) const;
  std::string GetHintText(int32_t x, int32_t y);
  std::string GetSecondHintText(int32_t x, int32_t y);
  void OnDoubleClick(int32_t x, int32_t y);
  // Dropped unless a game runs, a main interface exists and the pages do.
  void AddHistoryLine(const char* text);
  void OnCountryTagChanged(uint32_t newId, uint32_t oldId);

  bool PagesCreated() const { return pagesCreated_; }
  bool OpenedUnpaused() const { return openedUnpaused_; }
  int32_t GetCurrentChapterIndex() const { return current_; }
  CEyrChapter& GetChapter(int32_t i) { return chapters_[i]; }
  CEyrChapter& GetCurrentChapter() { return chapters_[current_]; }
  // The global number of the shown page.
  int32_t GetCurrentPageNumber() const;
  CEyrHistoryPage* GetHistoryPage() const;
  CControl& GetBackButton() const { return *back_; }
  CControl& GetForwardButton() const { return *forward_; }
  CTextButton& GetExitButton() const { return *exit_; }
  CTextButton& GetChapterButton(int32_t i) const { return *chapterButtons_[i]; }

private:
  static void ShowDisabled(CControl& button);
  const char* TitleOf(const CEyrPageBase* page) const;

  CEyrChapter chapters_[ChapterCount];
  int32_t current_ = 2;
  std::unique_ptr<CTextButton> chapterButtons_[ChapterCount];
  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CControl> back_;
  std::unique_ptr<CControl> forward_;
  std::unique_ptr<CTextButton> exit_;
  bool pagesCreated_ = false;
  bool openedUnpaused_ = false;
  CPauseHold hold_ = 0;  // this report paused the game and has not let go yet
};

// The one report window, made and destroyed with the main interface; null while none exists.
CEyrWindow* GetEyrWindow();

// Fills the main interface's report slots, the screen root's report flag, the country's tag change and
// the message log's history line with the report; the program's slot filling calls it.
void FillReportSlots();
