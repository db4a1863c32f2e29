#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/drawable.h"

class CEyrPageBase;

// A chapter of the end-of-year report: its pages in order, of which the current one is shown, gets the
// input and answers the pointer's questions. Year-end and tag changes reach every page. It owns its pages.
// A chapter without pages shows, hides, draws and handles nothing.
class CEyrChapter : public CDrawable {
public:
  static constexpr size_t Capacity = 256;

  CEyrChapter();
  ~CEyrChapter() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  virtual void NotifyYearEnd();
  virtual void ShowCurrent();
  virtual void HideCurrent();
  // Refused (and deleted) beyond the 256th page.
  virtual void AddPage(std::unique_ptr<CEyrPageBase> page);
  virtual void NotifyTagChanged(uint32_t newId, uint32_t oldId);

  // The current page hidden, then i made current when there is such a page, then shown again.
  void SetCurrentPage(size_t i);
  bool HasPrevious() const { return current_ > 0; }
  bool HasNext() const { return current_ + 1 < pages_.size(); }
  void Previous();
  void Next();
  void DoubleClick(int32_t x, int32_t y);
  void PointerAction(int32_t x, int32_t y);
  std::string GetHintText(int32_t x, int32_t y);
  std::string GetSecondHintText(int32_t x, int32_t y);

  size_t GetPageCount() const { return pages_.size(); }
  size_t GetCurrentIndex() const { return current_; }
  // An index outside the pages gives the first page; null without pages.
  CEyrPageBase* GetPage(size_t index) const;
  CEyrPageBase* GetCurrentPage() const { return GetPage(current_); }

private:
  std::vector<std::unique_ptr<CEyrPageBase>> pages_;
  size_t current_ = 0;
};
