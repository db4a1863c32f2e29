/*
 * Builds, places, drags and paints the framed windows of the interface. Create sizes a window to
 * whole tiles, picks its place and tiles the frame into a surface of its own; Draw later copies
 * that surface into the frame image. The copy takes the painted spans out of the shared coverage
 * table, so windows must be drawn front to back after the table's reset. HandleEvent offers events
 * to the children first and uses what they leave for dragging and raising the window. The cascade
 * point and the last created window are shared by all windows.
 */
#include "gfx/window.h"

#include <algorithm>
#include <cstring>

#include "app/shell_hooks.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "events/qz_event.h"
#include "gfx/cached_image.h"
#include "gfx/draw_image.h"
#include "gfx/graphic_element.h"
#include "gfx/handler_group.h"
#include "gfx/image_lock.h"
#include "gfx/input_translator.h"

namespace {

// Openings step from (300, 100) to (596, 396), 38 places in all; the next step would reach x 604,
// past the rightmost 600, so the cascade starts again.
constexpr CPoint kCascadeStart{300, 100};
constexpr int32_t kCascadeStep = 8;
constexpr int32_t kCascadeRightmost = 600;
constexpr int32_t kCascadeLowest = 500;
// A positioned window keeps clear of the left-hand column's width at the right and the top bar.
constexpr int32_t kTopBar = 32;

struct Placement {
  CPoint cascade = kCascadeStart;
  // Not owned; the window's destructor clears it so that it cannot dangle.
  CWindow* last = nullptr;
};

Placement& WindowPlacement() {
  static Placement placement;
  return placement;
}

// The size as whole tiles, at least three.
int32_t WholeTiles(int32_t size, int32_t tile) { return size <= 3 * tile ? 3 * tile : size / tile * tile; }

// A pixel of the shade key shows the screen under it at a quarter of its brightness.
struct ShadeKey {
  uint16_t key = 0;
  uint16_t mask = 0;
};

// The mask drops the bits that a shift by two pushes into the neighbouring colour channel. In
// RGB565 white, 0xFFFF, shifts to 0x3FFF and is masked to 0x39E7, a quarter of each channel.
ShadeKey ShadeKeyOfFormat() {
  switch (CDisplayManager::GetPixelFormat()) {
    case CDisplayManager::Rgb565:
      return {0x2104, 0x39E7};
    case CDisplayManager::Rgb555:
      return {0x1084, 0x1CE7};
    default:
      // With key and mask both 0, a black pixel is simply written as black, so nothing is shaded.
      return {};
  }
}

// A shaded pixel darkens what the frame holds at that moment. Windows further back are drawn later
// and find the span already taken, so they do not show through the shade.
void CopyPiece(const uint16_t* from, uint16_t* to, int32_t pixels, ShadeKey shade) {
  for (int32_t i = 0; i < pixels; ++i) {
    const uint16_t p = from[i];
    to[i] = p == shade.key ? uint16_t((to[i] >> 2) & shade.mask) : p;
  }
}

bool IsLeftDown() { return CInputTranslator::IsLeftButtonDown(); }

}  // namespace

uint16_t WindowShadeKey() { return ShadeKeyOfFormat().key; }

CPoint GetCascadePoint() { return WindowPlacement().cascade; }
CWindow* GetLastCreatedWindow() { return WindowPlacement().last; }
void ResetWindowPlacement() { WindowPlacement() = Placement{}; }

CWindow::CWindow() : CDrawable("d") {}

CWindow::CWindow(CPoint* position, int32_t width, int32_t height, int32_t tileSize) : CDrawable("d") {
  if (position) {
    const int32_t frameWidth = GetScreenWidth(), frameHeight = GetScreenHeight();
    // The column limit comes first and the right edge second: on an 800-pixel frame, x 700 with
    // width 300 becomes 556, then 500. Likewise the bottom edge is applied after the top bar and
    // wins over it for a tall window.
    position->x = std::min(position->x, frameWidth - LeftColumnWidth);
    if (position->x + width > frameWidth) position->x = frameWidth - width;
    position->y = std::max(position->y, kTopBar);
    if (position->y + height > frameHeight) position->y = frameHeight - height;
  }
  Create(position, width, height, tileSize);
}

CWindow::~CWindow() {
  if (WindowPlacement().last == this) WindowPlacement().last = nullptr;
}

void CWindow::Create(CPoint* position, int32_t width, int32_t height, int32_t tileSize) {
  dragging_ = 0;
  shadow = 0;
  // Size 7 names the tooltip set, whose tiles measure 8 pixels; the set itself is still looked up
  // by the size as given.
  tileSize_ = tileSize == 7 ? 8 : tileSize;
  frameSet_ = ::GetFrameSet(tileSize);
  children_ = std::make_unique<CHandlerGroup>();
  // At least 1, because WholeTiles divides by it.
  const int32_t tile = std::max(tileSize_, 1);
  // With 16-pixel tiles a size of 100 becomes 96, and 40 is raised to the minimum of 48.
  width_ = WholeTiles(width, tile);
  height_ = WholeTiles(height, tile);
  surface_ = std::make_unique<CDrawImage>(width_, height_, 16, CImageBase::SystemKind);

  if (position) {
    x_ = position->x;
    y_ = position->y;
  } else {
    Placement& placement = WindowPlacement();
    const CShellHooks& hooks = ShellHooks();
    CPoint at = placement.cascade;
    // Only this window is moved right; the shared cascade point goes on from its own unshifted x.
    if (AskHook(hooks.gameExists) && AskHook(hooks.isTutorialScenario)) at.x = std::max(at.x, TutorialColumnRight);
    x_ = at.x;
    y_ = at.y;
    placement.cascade.x += kCascadeStep;
    placement.cascade.y += kCascadeStep;
    if (placement.cascade.x > kCascadeRightmost) placement.cascade = kCascadeStart;
    // Against the height as asked for, before the tiles.
    if (y_ + height > kCascadeLowest) y_ = kCascadeLowest - height;
  }
  RenderFrame();
  WindowPlacement().last = this;
}

namespace {

// Whether the piece sets every pixel of its tile and none beyond: what it leaves does not hang on what
// lay there before.
bool FillsTile(CGraphicElement* piece, int32_t tile) {
  CCachedImage* image = piece ? piece->GetImage() : nullptr;
  if (!image || image->HasRunLength() || piece->GetWidth() != tile || piece->GetHeight() != tile ||
      image->GetWidth() != tile || image->GetHeight() != tile)
    return false;
  for (int32_t y = 0; y < tile; ++y)
    for (int32_t x = 0; x < tile; ++x)
      if (image->IsTransparentAt(x, y)) return false;
  return true;
}

}  // namespace

// The painted frame goes with the old surface and is not drawn again here, so the caller has to
// paint the new one.
void CWindow::ReplaceSurface(int32_t width, int32_t height) {
  surface_ = std::make_unique<CDrawImage>(std::max(width, width_), std::max(height, height_), 16,
                                          CImageBase::SystemKind);
}

void CWindow::RenderFrame() {
  if (!frameSet_ || !surface_) return;
  const int32_t t = tileSize_, columns = width_ / t, rows = height_ / t;
  auto put = [&](CFrameSet::Piece which, int32_t x, int32_t y) {
    CGraphicElement* piece = frameSet_->GetPiece(which);
    if (!piece) return;
    // The pieces are shared by every window using the set, so each one's target is put back after
    // drawing into this surface.
    CImageBase* const oldTarget = piece->GetTarget();
    piece->SetTarget(surface_.get());
    piece->SetClipRect(0, 0, width_, height_);
    piece->SetPosition(x, y);
    piece->Draw(0);
    piece->SetTarget(oldTarget);
  };
  put(CFrameSet::TopLeft, 0, 0);
  put(CFrameSet::TopRight, width_ - t, 0);
  for (int32_t i = 1; i <= columns - 2; ++i) put(CFrameSet::Top, t * i, 0);
  put(CFrameSet::BottomLeft, 0, height_ - t);
  put(CFrameSet::BottomRight, width_ - t, height_ - t);
  for (int32_t i = 1; i <= columns - 2; ++i) put(CFrameSet::Bottom, t * i, height_ - t);
  // The middle rows are all alike: when their pieces fill their tiles, the first is drawn piece by piece
  // and copied into the others, which looks the same and spares a large window most of its pieces.
  const bool alike = rows > 3 && FillsTile(frameSet_->GetPiece(CFrameSet::CentreLeft), t) &&
                     FillsTile(frameSet_->GetPiece(CFrameSet::CentreRight), t) &&
                     FillsTile(frameSet_->GetPiece(CFrameSet::Centre), t);
  // Row 0 and the last row are the borders, so the middle runs from 1 to rows - 2.
  for (int32_t j = 1; j <= (alike ? 1 : rows - 2); ++j) {
    put(CFrameSet::CentreLeft, 0, t * j);
    put(CFrameSet::CentreRight, width_ - t, t * j);
    for (int32_t i = 1; i <= columns - 2; ++i) put(CFrameSet::Centre, t * i, t * j);
  }
  if (!alike) return;
  CImageLock lock(*surface_);
  uint8_t* const pixels = lock.Pixels();
  if (!pixels) return;
  const int32_t pitch = surface_->GetPitch();
  // Two bytes a pixel over the window's width; the pitch, which may be larger, only steps between
  // rows.
  const size_t bytes = size_t(width_) * 2;
  // With 16-pixel tiles and a height of 96 there are six rows: pixel rows 16 to 31 are copied into
  // tile rows 2 to 4, pixel rows 32 to 79.
  for (int32_t j = 2; j <= rows - 2; ++j)
    for (int32_t r = 0; r < t; ++r)
      std::memcpy(pixels + ptrdiff_t(t * j + r) * pitch, pixels + ptrdiff_t(t + r) * pitch, bytes);
}

const char* CWindow::RolloverText(const CPoint&) { return nullptr; }
const char* CWindow::SecondRolloverText(const CPoint&) { return nullptr; }

bool CWindow::HitTest(int32_t x, int32_t y) const {
  return x >= x_ && x <= x_ + width_ && y >= y_ && y <= y_ + height_;
}

void CWindow::ClampToScreen() {
  // The upper bound first: a window larger than the screen ends at 0 rather than past its edge.
  x_ = std::max(std::min(x_, GetScreenWidth() - width_ - 1), 0);
  y_ = std::max(std::min(y_, GetScreenHeight() - height_ - 1), 0);
}

void CWindow::EnterLocalCoordinates(CQZEvent& event) {
  InputState().inputOrigin = {x_, y_};
  if (auto* input = dynamic_cast<CInputEvent*>(&event); input && IsInputEvent(event.GetType())) {
    input->GetData().x -= x_;
    input->GetData().y -= y_;
  }
}

// Adds back the window's present position, so the window must not move between Enter and Leave,
// and each Enter needs exactly one Leave.
void CWindow::LeaveLocalCoordinates(CQZEvent& event) {
  InputState().inputOrigin = {0, 0};
  if (auto* input = dynamic_cast<CInputEvent*>(&event); input && IsInputEvent(event.GetType())) {
    input->GetData().x += x_;
    input->GetData().y += y_;
  }
}

int CWindow::HandleEvent(CQZEvent& event) {
  const uint32_t type = event.GetType();
  // Answered before the children see the event, since the whole window is going.
  if (type == _CQZEVT_CLOSEALLWINDOWS_) return HandlerAnswer::Done;
  if (children_) {
    // A child that takes a press ends the handling here, so clicking a control does not start a
    // drag.
    if (const int answer = children_->HandleEvent(event)) {
      // The child may have taken the very release that ends a drag, so the button is checked on
      // this way out too.
      if (!IsLeftDown()) dragging_ = 0;
      return answer;
    }
  }
  const CInputPoint pointer = CInputTranslator::GetMousePosition();
  int answer = HandlerAnswer::NotHandled;
  // Stands outside the hit test because a quick pointer can leave the window before it catches up.
  if (type == _CQZEVT_MOUSELBHELD_ && dragging_ && IsLeftDown()) {
    x_ = pointer.x - dragOffsetX_;
    y_ = pointer.y - dragOffsetY_;
    ClampToScreen();
    answer = HandlerAnswer::Handled;
  }
  if (HitTest(pointer.x, pointer.y)) {
    switch (type) {
      case _CQZEVT_MOUSEMOVE_:
      case _CQZEVT_MOUSELBDOUBLECLICK_:
        answer = HandlerAnswer::Handled;
        break;
      case _CQZEVT_MOUSELBUP_:
        answer = HandlerAnswer::Handled;
        dragging_ = 0;
        break;
      case _CQZEVT_MOUSELBDOWN_:
        answer = HandlerAnswer::ToFront;
        // If the button is already up again, the press only brings the window to the front.
        if (IsLeftDown()) {
          dragging_ = 1;
          // The grip point stays under the pointer: a window at (100, 80) pressed at (130, 90)
          // keeps the offset (30, 10), so a pointer at (200, 150) puts it at (170, 140).
          dragOffsetX_ = pointer.x - x_;
          dragOffsetY_ = pointer.y - y_;
        }
        break;
      default:
        break;
    }
  }
  // Catches a release outside the window, which the cases above do not see.
  if (!IsLeftDown()) dragging_ = 0;
  return answer;
}

int32_t CWindow::Draw(int32_t layer) {
  const int32_t screenHeight = GetScreenHeight();
  // A window wholly above or below the drawn rows skips its children as well.
  if (y_ >= screenHeight - 1 || y_ + height_ <= 0) return 0;
  CDrawImage* frame = GetFrameImage();
  if (frame && surface_) CopyThroughCoverage();
  if (shadow && frame) {
    // For a window at (100, 50) of 200 x 100 the strips are {92, 58, 100, 158} at the left and
    // {100, 150, 292, 158} below, meeting at x 100.
    frame->HalveRect({x_ - 8, y_ + 8, x_, y_ + height_ + 8});
    frame->HalveRect({x_, y_ + height_, x_ + width_ - 8, y_ + height_ + 8});
  }
  if (children_) children_->Draw(layer);
  return 0;
}

void CWindow::CopyThroughCoverage() {
  CCoverageTable* table = GetCoverageTable();
  CDrawImage* frame = GetFrameImage();
  if (!table) return;
  CImageLock surfaceLock(*surface_);
  CImageLock frameLock(*frame);
  uint8_t* const source = surfaceLock.Pixels();
  uint8_t* const target = frameLock.Pixels();
  if (!source || !target) return;
  const int32_t sourcePitch = surface_->GetPitch(), targetPitch = frame->GetPitch();
  const ShadeKey shade = ShadeKeyOfFormat();
  // Doubled because the spans count bytes, two a pixel.
  const int32_t left = 2 * x_, right = 2 * (x_ + width_);
  const int32_t first = std::max(y_, 0);
  // The last screen row is left out, as the last pixel of each row is by the table's reset.
  const int32_t last = std::min({y_ + height_, GetScreenHeight() - 1, table->GetRowCount()});
  for (int32_t r = first; r < last; ++r) {
    CCoverageTable::Row& spans = *table->GetRow(r);
    const auto* from = reinterpret_cast<const uint16_t*>(source + ptrdiff_t(r - y_) * sourcePitch);
    auto* to = reinterpret_cast<uint16_t*>(target + ptrdiff_t(r) * targetPitch);
    size_t i = 0;
    while (i < spans.size()) {
      // A copy, since the insert below may move the row's storage while start and end are still
      // needed.
      const CCoverageSpan span = spans[i];
      const int32_t start = std::max(span.start, left), end = std::min(span.end, right);
      if (start >= end) {
        ++i;
        continue;
      }
      // A window at x 100, 50 wide, meeting the span {0, 1598} copies bytes 200 to 300 from its
      // column 0 and leaves {0, 200} and {300, 1598}. At x -10 the copy starts at column 10,
      // skipping what lies off the screen.
      CopyPiece(from + (start / 2 - x_), to + start / 2, (end - start) / 2, shade);
      // What is left of the span on either side stays uncovered, in order.
      const bool before = span.start < start, after = end < span.end;
      if (before && after) {
        spans[i].end = start;
        spans.insert(spans.begin() + ptrdiff_t(i) + 1, CCoverageSpan{end, span.end});
        // Steps over both remnants, neither of which overlaps this window any more.
        i += 2;
      } else if (before) {
        spans[i++].end = start;
      } else if (after) {
        spans[i++].start = end;
      } else {
        // The index stays put because the next span slides into this place.
        spans.erase(spans.begin() + ptrdiff_t(i));
      }
    }
  }
}
