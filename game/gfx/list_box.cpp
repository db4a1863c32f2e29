/*
 * Places a row of items once, then sends events and drawing through a changeable stacking order.
 * items_ owns the items in their given order, while drawingOrder_ points at the same items
 * top-most first, so events read it forwards and drawing reads it backwards. A pointer move
 * rearranges drawingOrder_ alone, never items_. The constructor fixes the set of items, so those
 * pointers stay good as long as the box does.
 */
#include "gfx/list_box.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/graphic_element.h"

bool CListItem::HitTest(int32_t x, int32_t y) {
  CGraphicElement* element = GetElement();
  return element && element->HitTest(x, y);
}

CListBox::CListBox(int32_t x, int32_t y, int32_t width, int32_t height, CListItems items, int32_t zoomShift,
                   bool rightToLeft)
    : width_(width), height_(height), x_(x), y_(y) {
  LayOut(std::move(items), zoomShift, rightToLeft);
}

CListBox::CListBox(int32_t x, int32_t y, int32_t width, int32_t height, std::unique_ptr<CListItem> item,
                   int32_t zoomShift, bool rightToLeft)
    : width_(width), height_(height), x_(x), y_(y) {
  // Filled by hand because an initialiser list copies its elements and a unique_ptr cannot be
  // copied.
  CListItems items;
  items.push_back(std::move(item));
  LayOut(std::move(items), zoomShift, rightToLeft);
}

CListBox::~CListBox() = default;

void CListBox::LayOut(CListItems items, int32_t zoomShift, bool rightToLeft) {
  // Runs before the count is taken, so items without an element take no share of the width.
  std::erase_if(items, [](const std::unique_ptr<CListItem>& item) { return !item || !item->GetElement(); });
  const size_t n = items.size();
  items_.reserve(n);
  drawingOrder_.reserve(n);
  int32_t offset = rightToLeft ? width_ : 0;
  for (size_t i = 0; i < n; ++i) {
    CGraphicElement* element = items[i]->GetElement();
    // Icons are drawn overlapping, so their keyed pixels must let the ones below show through.
    if (CCachedImage* picture = element->GetImage()) picture->SetHasColourKeyPixels(true);
    element->SetZoomShift(zoomShift);
    const int32_t w = element->GetWidth();
    if (rightToLeft && i == 0) offset -= w;
    element->SetPosition(x_ + offset, y_);
    // The pointer is taken before the move below, which leaves items[i] null. The first item
    // starts top-most.
    drawingOrder_.push_back(items[i].get());
    items_.push_back(std::move(items[i]));
    // With a width of 200 and five items of 48, the gap is floor((200 - 240) / 4) = -10 and the
    // step 38: offsets run from 0 to 152 and the last item ends at 200. A single item skips this,
    // as n - 1 would be a zero divisor.
    if (n != 1) {
      // Spread evenly over the width but never more than 5 pixels apart; a negative gap overlaps them.
      const double gap = std::min(std::floor((double(width_) - double(n) * double(w)) / double(n - 1)), 5.0);
      const int32_t step = w + int32_t(gap);
      offset += rightToLeft ? -step : step;
    }
  }
}

CListItem* CListBox::TopMostAt(int32_t x, int32_t y) const {
  for (CListItem* item : drawingOrder_)
    if (item->HitTest(x, y)) return item;
  return nullptr;
}

int CListBox::HandleEvent(CQZEvent& event) {
  int32_t px = 0, py = 0;
  if (event.GetType() == _CQZEVT_MOUSEMOVE_ && InputEventPoint(event, px, py)) {
    if (CListItem* top = TopMostAt(px, py)) {
      // The hovered item on top, its neighbours stacked beneath it nearest first on either side.
      size_t k = 0;
      while (items_[k].get() != top) ++k;
      // With five items and index 2 hovered, the order becomes 2, 1, 0, 3, 4. Off all items, the
      // last order stays.
      drawingOrder_.clear();
      for (size_t i = k + 1; i-- > 0;) drawingOrder_.push_back(items_[i].get());
      for (size_t i = k + 1; i < items_.size(); ++i) drawingOrder_.push_back(items_[i].get());
    }
  }
  for (CListItem* item : drawingOrder_) {
    const int answer = item->HandleEvent(event);
    // The box owns its items for its whole life: an item asking to go is kept.
    if (answer != 0) return answer == 1 ? 3 : answer;
  }
  return 0;
}

int32_t CListBox::Draw(int32_t) {
  for (auto it = drawingOrder_.rbegin(); it != drawingOrder_.rend(); ++it)
    if (CGraphicElement* element = (*it)->GetElement()) element->Draw(0);
  return 0;
}

void CListBox::SetPosition(int32_t x, int32_t y) {
  const int32_t dx = x - x_, dy = y - y_;
  for (const auto& item : items_)
    if (CGraphicElement* element = item->GetElement()) element->Move(dx, dy);
  x_ = x;
  y_ = y;
}

std::string CListBox::RolloverText(const CPoint& point) {
  CListItem* item = TopMostAt(point.x, point.y);
  return item ? item->RolloverText(point) : std::string();
}

std::string CListBox::SecondRolloverText(const CPoint& point) {
  CListItem* item = TopMostAt(point.x, point.y);
  return item ? item->SecondRolloverText(point) : std::string();
}

void CListBox::SetTarget(CImageBase* target) {
  target_ = target;
  for (const auto& item : items_)
    if (CGraphicElement* element = item->GetElement()) element->SetTarget(target);
}

// Tests the whole box, so a gap between two items counts as inside although TopMostAt finds
// nothing there.
bool CListBox::HitTest(int32_t x, int32_t y) const { return x >= x_ && x < x_ + width_ && y >= y_ && y < y_ + height_; }
