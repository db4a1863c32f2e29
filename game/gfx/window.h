#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/point.h"
#include "gfx/drawable.h"

class CDrawImage;
class CGraphicElement;
class CHandlerGroup;
class CQZEvent;

// The nine pieces of a window frame, tiled by CWindow::RenderFrame, in this order: bottom, bottom-left,
// bottom-right, centre, centre-left, centre-right, top, top-left, top-right. Three sets are built at
// start-up (tiles of 16, 8 and the 8-pixel tooltip set) and shared by every window.
class CFrameSet {
public:
  enum Piece { Bottom, BottomLeft, BottomRight, Centre, CentreLeft, CentreRight, Top, TopLeft, TopRight, PieceCount };

  // Loads the pieces of that tile size (16, 8 or 7) from gfx\interface\, each given "dialogue.act".
  explicit CFrameSet(int32_t tileSize);
  ~CFrameSet();
  CFrameSet(const CFrameSet&) = delete;
  CFrameSet& operator=(const CFrameSet&) = delete;

  CGraphicElement* GetPiece(Piece piece) const { return pieces_[piece]; }

private:
  CGraphicElement* pieces_[PieceCount] = {};
};

// Builds the set of that tile size (16, 8 or 7), replacing one built before; other sizes build nothing.
void BuildFrame(int32_t tileSize);
// The set of that tile size; null before BuildFrame.
CFrameSet* GetFrameSet(int32_t tileSize);
// Deletes the three sets.
void FreeFrames();

// A span of a frame row that no window has covered yet in the current window pass: byte offsets into
// the row (two a pixel), half-open.
struct CCoverageSpan {
  int32_t start = 0;
  int32_t end = 0;
};

// The uncovered spans of every frame row, sorted and disjoint. The screen root resets it before the
// window group draws newest first, so that each window paints only what no window in front of it has
// painted. It keeps a row for each row of the frame and grows when a taller mode is set; spans are held
// in storage reserved once, so a window pass allocates nothing.
class CCoverageTable {
public:
  using Row = std::vector<CCoverageSpan>;

  // Every row one span {0, 2 x width - 2}: the last pixel of a row is never drawn by a window.
  void Reset(int32_t width, int32_t height);
  int32_t GetRowCount() const { return int32_t(rows_.size()); }
  const Row* GetRow(int32_t y) const { return y >= 0 && y < GetRowCount() ? &rows_[size_t(y)] : nullptr; }
  Row* GetRow(int32_t y) { return y >= 0 && y < GetRowCount() ? &rows_[size_t(y)] : nullptr; }

private:
  std::vector<Row> rows_;
};

// Made with empty rows at start-up and freed at shut-down; the reset takes the frame's size.
void CreateCoverageTable();
void ResetCoverageTable();
void DestroyCoverageTable();
// Null outside start-up's lifetime of the table.
CCoverageTable* GetCoverageTable();

// The framed, movable, overlapping window of the interface. It owns a surface of its own size into which
// its frame and contents are painted once; every frame it copies that surface into the frame image
// through the coverage table, only where no window in front of it has drawn. Open windows live in the
// screen root's window group, which draws them newest first and offers them input newest first.
// Width of the screen's left-hand column: windows keep clear of it and the waiting line centres beside it.
inline constexpr int32_t LeftColumnWidth = 244;

class CWindow : public CDrawable {
public:
  // In a tutorial game the tutorial's own windows stand in a column at the left, from this point and at
  // most this wide; every other window opens right of it, so that none hides what the tutorial says.
  static constexpr CPoint TutorialPlace{8, 50};
  static constexpr int32_t TutorialColumnWidth = 384;
  static constexpr int32_t TutorialColumnRight = 400;

  // A subclass calls Create once it knows its size.
  CWindow();
  // A given position is first kept on the screen: x at most screen width - 244 and the window inside
  // the frame's width, y at least 32 and the window inside the frame's height; the point takes the
  // adjusted values. Then Create.
  CWindow(CPoint* position, int32_t width, int32_t height, int32_t tileSize);
  ~CWindow() override;
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  void SetPosition(int32_t x, int32_t y) override { x_ = x, y_ = y; }
  int32_t GetWidth() override { return width_; }
  // Tiles the frame set into the surface.
  virtual void RenderFrame();
  // The two tooltip lines of the window at a screen point; none by default.
  virtual const char* RolloverText(const CPoint& point);
  virtual const char* SecondRolloverText(const CPoint& point);

  // Sizes and frames the window; may run again on a live window, which then gets new children and a
  // new surface. Without a position the window opens at the cascade point (in a tutorial game kept
  // right of the tutorial's column) and the cascade point moves on.
  void Create(CPoint* position, int32_t width, int32_t height, int32_t tileSize);
  // Edges included.
  bool HitTest(int32_t x, int32_t y) const;
  // x into 0 .. screen width - width - 1, y likewise; 0 when the window is larger than the screen.
  void ClampToScreen();
  // While it offers an input event to children placed in window coordinates, a window moves the input
  // origin to its corner and the event's point with it; Leave undoes both.
  void EnterLocalCoordinates(CQZEvent& event);
  void LeaveLocalCoordinates(CQZEvent& event);

  int32_t GetX() const { return x_; }
  int32_t GetY() const { return y_; }
  int32_t GetHeight() const { return height_; }
  int32_t GetTileSize() const { return tileSize_; }
  bool IsDragging() const { return dragging_ != 0; }
  CDrawImage* GetSurface() const { return surface_.get(); }
  CHandlerGroup* GetChildren() const { return children_.get(); }
  CFrameSet* GetFrameSet() const { return frameSet_; }

  uint8_t shadow = 0;  // draws a shadow 8 pixels to the left and below; cleared by Create

protected:
  // A fresh 16-bit surface of the size in place of the framed one (a picture's exact size, say); never
  // narrower or lower than the window, whose every frame copies it whole.
  void ReplaceSurface(int32_t width, int32_t height);

private:
  void CopyThroughCoverage();

  std::unique_ptr<CHandlerGroup> children_;
  std::unique_ptr<CDrawImage> surface_;
  CFrameSet* frameSet_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  uint8_t dragging_ = 0;
  int32_t tileSize_ = 0;
  int32_t dragOffsetX_ = 0;
  int32_t dragOffsetY_ = 0;
};

// The colour that, in a window's surface, shows the screen under it at a quarter of its brightness:
// 0x2104 in RGB565, 0x1084 in RGB555, 0 in any other format.
uint16_t WindowShadeKey();
// Where the next window without a position opens; (300, 100) at first.
CPoint GetCascadePoint();
// The window of the last Create; the action windows read it right after opening one. Null at first.
CWindow* GetLastCreatedWindow();
// The cascade point back to (300, 100) and no last window, as at the start of the run.
void ResetWindowPlacement();
