#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/list.h"
#include "gfx/drawable.h"
#include "gfx/input_listener.h"

class CControl;
class CFont;
class CDrawImage;
class CImageBase;
struct CObjectId;
class CTextWidget;

// The scroll bar's track: one pixel row of 17 colours written straight into the target under the arrows.
// Entries equal to the colour key are not written.
class CScrollTrack {
public:
  static constexpr int Width = 17;

  // The colours of the current pixel format.
  CScrollTrack();
  // Every row from the top, starting 8 pixels left of x, clipped to the target on both axes.
  void Draw(CImageBase* target) const;

  uint16_t colours[Width] = {};
  int32_t x = 0;
  int32_t top = 0;
  int32_t height = 0;
};

// The toolkit's multi-line text area: rows (text lines wrapped to the box width, or list items) shown in a
// box of fixed width and visible height, with arrows, a draggable thumb and a track right of the box while
// the rows do not fit. The list owns its rows.
class CScrollList : public CList<CTextWidget*>, public CDrawable, public CInputListener {
public:
  using Position = CListNode<CTextWidget*>*;
  // Longer words and lines are broken at this length.
  static constexpr size_t MaxLine = 255;
  static constexpr const char* FontFile = "gfx\\fonts\\proforma12.bmp";

  // Flat lists take the arrows and thumb without their shadow. AddTextScrolled shows the list from its
  // first row while it holds at most topRows rows.
  CScrollList(int32_t width, int32_t visibleHeight, bool flat, int32_t topRows);
  ~CScrollList() override;

  // Emptying forgets the first visible and selected rows, which go with their nodes.
  void RemoveAll() override;
  bool RemoveNode(Iterator position) override;
  virtual void SetSelected(CTextWidget* row) { selected = row; }

  int HandleEvent(CQZEvent& event) override;
  int OnEvent(CQZEvent& event) override { return HandleEvent(event); }
  int32_t Draw(int32_t layer) override;
  // The scroll bar stands right of the box.
  void SetPosition(int32_t x, int32_t y) override;
  int32_t GetWidth() override { return width; }

  // Of the list, its controls and every row.
  void SetTarget(CDrawImage* image);
  void MoveScrollBar(int32_t dx) { PlaceScrollControls(barX + dx); }
  // Inside the box.
  bool HitTest(int32_t px, int32_t py) const;
  int32_t GetContentHeight() const;
  bool CanScrollUp() const;
  bool CanScrollDown() const;
  // Neither moves the thumb.
  void ScrollToTop() { firstVisible = GetHeadNode(); }
  void SetFirstVisibleLine(Position row) { firstVisible = row; }
  void ScrollUpOneLine();
  void ScrollDownOneLine();
  float GetScrollFraction() const;
  // Arrows, thumb and track for the bar's right edge.
  void PlaceScrollControls(int32_t rightEdge);

  void AddText(const char* text) { AddTextWithColour(text, colour); }
  // Wraps the text to the box width into rows of that colour; a colour marker carries on into the next
  // rows. The list then shows its beginning.
  void AddTextWithColour(const char* text, uint16_t textColour);
  // As AddTextWithColour, but every row is shadowed and keeps the colour given, and the newest rows stay
  // in view once the list holds more than its top rows.
  void AddTextScrolled(const char* text, uint16_t textColour);
  // One list row, not wrapped.
  void AddItem(const char* text, uint32_t value, bool enabled, const CObjectId& object);

  Position GetFirstVisible() const { return firstVisible; }
  CControl* GetUpArrow() const { return up_.get(); }
  CControl* GetDownArrow() const { return down_.get(); }
  CControl* GetThumb() const { return thumb_.get(); }
  const CScrollTrack& GetTrack() const { return track_; }
  CDrawImage* GetTarget() const { return target_; }

  CTextWidget* selected = nullptr;  // not owned
  int32_t visibleHeight = 0;
  int32_t width = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t barX = 0;  // right edge of the scroll bar
  CFont* font = nullptr;
  uint16_t colour = 0;  // of the next rows AddText makes; owners set it
  uint8_t centre = 0;
  uint8_t shadow = 1;
  uint8_t clearOnRelease = 1;
  int32_t rowOffset = 0;  // added to every row's y; owners that scroll by pixels change it
  uint8_t dragging = 0;
  int32_t dragOffset = 0;  // thumb top less the pointer's y at the press on the thumb
  int32_t topRows = 0;

private:
  // The content overflows the box: rows before the first visible one, or rows wholly below the box.
  bool Overflows() const { return CanScrollUp() || CanScrollDown(); }
  void PlaceThumb();
  // The row within which a pixel offset from the top of the content falls; null past the end.
  Position RowAtOffset(int32_t offset) const;
  // One page up or down for a release on the track.
  void PageOnTrack(int32_t pointerY);
  int DragThumb(uint32_t type, int32_t pointerY);
  void Wrap(const char* text, bool scrolled);
  void AddRow(const std::string& line);
  void AddRowScrolled(const std::string& line);

  Position firstVisible = nullptr;
  std::unique_ptr<CControl> up_;
  std::unique_ptr<CControl> down_;
  std::unique_ptr<CControl> thumb_;
  CDrawImage* target_ = nullptr;
  CScrollTrack track_;
};

// A scroll list of character labels (the court's appointment list builds on it): its tooltip is that of
// the label under the point.
class CCharacterScrollList : public CScrollList {
public:
  using CScrollList::CScrollList;

  // The first row from the top whose hit test holds; empty when none does.
  virtual std::string RolloverText(int32_t px, int32_t py);
  virtual std::string SecondRolloverText(int32_t px, int32_t py);
};
