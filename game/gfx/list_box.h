#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/point.h"
#include "gfx/drawable.h"

class CGraphicElement;
class CImageBase;
class CQZEvent;

// One entry of a list box: a trait, a character, a title, a coat of arms. It shows one graphic element,
// which it owns, handles its own input and gives its own tooltip lines (empty: none).
class CListItem {
public:
  virtual ~CListItem() = default;
  virtual int HandleEvent(CQZEvent& event) = 0;
  // Null when the item has nothing to show.
  virtual CGraphicElement* GetElement() = 0;
  // The element's own hit test by default.
  virtual bool HitTest(int32_t x, int32_t y);
  virtual std::string RolloverText(const CPoint& point) = 0;
  virtual std::string SecondRolloverText(const CPoint& point) = 0;
};

using CListItems = std::vector<std::unique_ptr<CListItem>>;

// A row of items side by side in a box of fixed width, like a fanned hand of cards: when they do not fit
// they overlap evenly, and the item under the pointer is drawn on top, its neighbours stacked towards it.
// The box owns its items.
class CListBox : public CDrawable {
public:
  // Lays the items out once, from the left edge or, right to left, from the right edge. Items without
  // an element are deleted and left out.
  CListBox(int32_t x, int32_t y, int32_t width, int32_t height, CListItems items, int32_t zoomShift, bool rightToLeft);
  CListBox(int32_t x, int32_t y, int32_t width, int32_t height, std::unique_ptr<CListItem> item, int32_t zoomShift,
           bool rightToLeft);
  ~CListBox() override;

  // On a pointer move, the item under it comes to the top of the drawing order. Every event is offered to
  // the items top-most first: an item's 1 is answered 3 (the item stays), another non-zero answer passed on.
  int HandleEvent(CQZEvent& event) override;
  // Bottom-most first. Answers 0.
  int32_t Draw(int32_t layer) override;
  // Moves every element by the difference.
  void SetPosition(int32_t x, int32_t y) override;
  int32_t GetWidth() override { return width_; }
  // Of the top-most item under the point; empty when none is there.
  std::string RolloverText(const CPoint& point);
  std::string SecondRolloverText(const CPoint& point);

  // Points every item's element at the image.
  void SetTarget(CImageBase* target);
  // Right and bottom edges excluded.
  bool HitTest(int32_t x, int32_t y) const;

  int32_t GetX() const { return x_; }
  int32_t GetY() const { return y_; }
  int32_t GetHeight() const { return height_; }
  size_t GetCount() const { return items_.size(); }
  // In the given order.
  CListItem* GetItem(size_t index) const { return items_[index].get(); }
  // Top-most first.
  const std::vector<CListItem*>& GetDrawingOrder() const { return drawingOrder_; }
  CImageBase* GetTarget() const { return target_; }

private:
  void LayOut(CListItems items, int32_t zoomShift, bool rightToLeft);
  CListItem* TopMostAt(int32_t x, int32_t y) const;

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  CListItems items_;
  std::vector<CListItem*> drawingOrder_;
  CImageBase* target_ = nullptr;
};
