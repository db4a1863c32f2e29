/*
 * Keeps an ordered list of pages and an index into it, and looks the current page up anew on each
 * call, so the forwarding methods hold no pointer that could go stale. Every change of page runs
 * in the same order: hide the old page, move the index, show the page it now names.
 */
#include "report/eyr_chapter.h"

#include "report/eyr_page.h"

CEyrChapter::CEyrChapter() { pages_.reserve(8); }

CEyrChapter::~CEyrChapter() = default;

CEyrPageBase* CEyrChapter::GetPage(size_t index) const {
  if (index < pages_.size()) return pages_[index].get();
  return pages_.empty() ? nullptr : pages_.front().get();  // "Array bounds violation."
}

int CEyrChapter::HandleEvent(CQZEvent& event) {
  CEyrPageBase* page = GetCurrentPage();
  return page ? page->HandleEvent(event) : 0;
}

int32_t CEyrChapter::Draw(int32_t layer) {
  if (CEyrPageBase* page = GetCurrentPage()) page->Draw(layer);
  return 0;
}

void CEyrChapter::NotifyYearEnd() {
  for (auto& page : pages_) page->OnYearEnd();
}

void CEyrChapter::ShowCurrent() {
  if (CEyrPageBase* page = GetCurrentPage()) page->Show();
}

void CEyrChapter::HideCurrent() {
  if (CEyrPageBase* page = GetCurrentPage()) page->Hide();
}

void CEyrChapter::AddPage(std::unique_ptr<CEyrPageBase> page) {
  // Null is turned away here, so the loops over pages_ can call through each pointer unchecked.
  if (!page || pages_.size() >= Capacity) return;  // "no room for addtail in oblist"
  pages_.push_back(std::move(page));
}

void CEyrChapter::NotifyTagChanged(uint32_t newId, uint32_t oldId) {
  for (auto& page : pages_) page->OnCountryTagChanged(newId, oldId);
}

// An index out of range still runs the hide and the show, on the same page: with 3 pages, 5 leaves
// current_ as it was.
void CEyrChapter::SetCurrentPage(size_t i) {
  HideCurrent();
  if (i < pages_.size()) current_ = i;
  ShowCurrent();
}

void CEyrChapter::Previous() {
  HideCurrent();
  if (current_ > 0) --current_;
  ShowCurrent();
}

void CEyrChapter::Next() {
  HideCurrent();
  // HasNext adds 1 to the index rather than taking 1 from the count, so an empty chapter compares
  // 1 < 0 and stays at 0.
  if (HasNext()) ++current_;
  ShowCurrent();
}

void CEyrChapter::DoubleClick(int32_t x, int32_t y) {
  if (CEyrPageBase* page = GetCurrentPage()) page->OnDoubleClick(x, y);
}

void CEyrChapter::PointerAction(int32_t x, int32_t y) {
  if (CEyrPageBase* page = GetCurrentPage()) page->OnPointerAction(x, y);
}

std::string CEyrChapter::GetHintText(int32_t x, int32_t y) {
  CEyrPageBase* page = GetCurrentPage();
  return page ? page->GetHintText(x, y) : std::string();
}

std::string CEyrChapter::GetSecondHintText(int32_t x, int32_t y) {
  CEyrPageBase* page = GetCurrentPage();
  return page ? page->GetSecondHintText(x, y) : std::string();
}
