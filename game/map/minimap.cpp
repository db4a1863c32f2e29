/*
 * Shows a fixed world picture on the frame image, outlines the part of the map in view and turns a
 * click into a camera move. The constructor reads the picture and sets the scales; Draw copies it
 * to a surface when needed and from there to the frame image. DrawViewFrame then puts back the
 * pixels under its last outline, saves those under the new one and paints it white. A picture that
 * can't be used clears visible_, on which drawing, clicks and conversions depend. The slots filled
 * at the end connect this to the map and the screen root.
 */
#include "map/minimap.h"

#include <algorithm>
#include <cstring>

#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/bitmap_file.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/image_lock.h"
#include "gfx/imagebase.h"
#include "gfx/screen_root_hooks.h"
#include "map/id_map.h"
#include "map/map_hooks.h"
#include "map/map_view.h"

namespace {

// 1/9461 and 1/6012 as 32-bit floats: the frame's scales per picture pixel.
constexpr float ScaleXPerPixel = 0.00010569707f;
constexpr float ScaleYPerPixel = 0.000166334f;

// Owns the one minimap; it is empty until the create slot runs and again after the delete slot.
std::unique_ptr<CMinimap>& MinimapSlot() {
  static std::unique_ptr<CMinimap> minimap;
  return minimap;
}

// Gives null for a file that doesn't load or isn't 16 bits a pixel, as the row copies below count
// 2 bytes a pixel.
std::unique_ptr<CBitmapFile> ReadPicture(const char* fileName) {
  auto picture = std::make_unique<CBitmapFile>();
  if (!picture->Load(fileName) || picture->GetBitsPerPixel() != 16) return nullptr;
  return picture;
}

}  // namespace

// The first reader gives the size and the second the pixels, so both must load and agree. If they
// don't, surface_ stays null and both sizes are 0.
CMinimap::CMinimap(const char* fileName) : first_(ReadPicture(fileName)), second_(ReadPicture(fileName)) {
  if (first_) width_ = first_->GetWidth(), height_ = first_->GetHeight();
  // Without a picture there is nothing to show and no scale to divide by.
  if (width_ <= 0 || height_ <= 0 || !second_ || second_->GetWidth() != width_ || second_->GetHeight() != height_) {
    visible_ = 0;
    width_ = height_ = 0;
    return;
  }
  // Screen pixels per map pixel: a picture 200 wide gives about 0.02114, which puts map x 4731 at
  // 100.
  scaleX_ = float(width_) * ScaleXPerPixel;
  scaleY_ = float(height_) * ScaleYPerPixel;
  surface_ = std::make_unique<CImageBase>(width_, height_, 16, CImageBase::SystemKind);
}

CMinimap::~CMinimap() = default;

int32_t CMinimap::GetWidth() { return surface_ ? surface_->GetWidth() : 0; }

// The differences are taken in 64 bits so that extreme coordinates can't overflow.
bool CMinimap::Contains(int32_t sx, int32_t sy) const {
  if (!surface_) return false;
  const int64_t dx = int64_t(sx) - Origin.x, dy = int64_t(sy) - Origin.y;
  return dx >= 0 && dx <= surface_->GetWidth() && dy >= 0 && dy <= surface_->GetHeight();
}

// The product is taken in 64 bits before the division, which keeps the precision and avoids
// overflow; the fraction is dropped.
CPoint CMinimap::MapToMinimap(int32_t x, int32_t y) const {
  if (!visible_) return Origin;
  return {int32_t(int64_t(width_) * x / MapWidth + Origin.x), int32_t(int64_t(height_) * y / MapHeight + Origin.y)};
}

CPoint CMinimap::MinimapToMap(int32_t sx, int32_t sy) const {
  // While hidden the sizes are 0, so this return also prevents a division by zero.
  if (!visible_) return {0, 0};
  return {int32_t((int64_t(sx) - Origin.x) * MapWidth / width_),
          int32_t((int64_t(sy) - Origin.y) * MapHeight / height_)};
}

int CMinimap::HandleEvent(CQZEvent& event) {
  // Only input events carry a screen point; others are left to the next handler.
  const auto* input = dynamic_cast<const CInputEvent*>(&event);
  if (!input) return 0;
  const int32_t sx = input->GetData().x, sy = input->GetData().y;
  switch (event.GetType()) {
    case _CQZEVT_MOUSELBUP_: {
      const int64_t dx = int64_t(sx) - Origin.x, dy = int64_t(sy) - Origin.y;
      if (!visible_ || dx < 0 || dx >= width_ || dy < 0 || dy >= height_) return 0;
      // Makes the next drawing render the whole view.
      CMapCamera::InvalidateMap();
      const CPoint target = MinimapToMap(sx, sy);
      CMapCamera::SetMapScroll(target.x, target.y);
      return 3;
    }
    case _CQZEVT_MOUSELBDOWN_:
    case _CQZEVT_MOUSELBHELD_:
    case _CQZEVT_MOUSELBDOUBLECLICK_:
      return Contains(sx, sy) ? 3 : 0;
    default:
      return 0;
  }
}

// Draw calls this after its visible_ check, which ensures that surface_ and second_ exist. Rows
// are copied one by one because the surface's pitch may exceed the picture's width.
void CMinimap::Rebuild() {
  needsRebuild_ = 0;
  CImageLock lock(*surface_);
  uint8_t* pixels = lock.Pixels();
  if (!pixels) return;
  for (int32_t y = 0; y < height_; ++y)
    std::memcpy(pixels + size_t(y) * size_t(surface_->GetPitch()), second_->GetPixelAddress(0, y), size_t(width_) * 2);
}

int32_t CMinimap::Draw(int32_t) {
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  if (!visible_ || !frame || frame->GetBitsPerPixel() != 16) return 0;
  if (needsRebuild_) Rebuild();
  // The origin is fixed and positive, so only the right and bottom edges need clipping on a small
  // frame image.
  const int32_t w = std::min(width_, frame->GetWidth() - Origin.x);
  const int32_t h = std::min(height_, frame->GetHeight() - Origin.y);
  if (w <= 0 || h <= 0) return 0;
  CImageLock source(*surface_);
  CImageLock target(*frame);
  if (!source.Pixels() || !target.Pixels()) return 0;
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(target.Pixels() + size_t(Origin.y + y) * size_t(frame->GetPitch()) + size_t(Origin.x) * 2,
                source.Pixels() + size_t(y) * size_t(surface_->GetPitch()), size_t(w) * 2);
  return 0;
}

namespace {

// The outline's pixels in painting order: the top and bottom rows left to right, then the left and
// right columns between them.
template <typename Visit>
void ForEachOutlinePixel(const CRect& r, Visit visit) {
  // The bounds are inclusive: a 3 by 3 rectangle gives 3 + 3 + 2 = 8 visits. A rectangle one row
  // high or one column wide has pixels visited twice.
  for (int32_t x = r.left; x <= r.right; ++x) visit(x, r.top);
  for (int32_t x = r.left; x <= r.right; ++x) visit(x, r.bottom);
  for (int32_t y = r.top + 1; y < r.bottom; ++y) visit(r.left, y), visit(r.right, y);
}

}  // namespace

void CMinimap::RestoreFrame() {
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  // Pixels kept for a frame image of another size would land in the wrong rows or past its end.
  if (savedRect_.left < 0 || !frame || frame->GetWidth() != savedFrameWidth_ ||
      frame->GetHeight() != savedFrameHeight_) {
    savedRect_ = {-1, -1, -1, -1};
    saved_.clear();
    return;
  }
  CImageLock lock(*frame);
  if (!lock.Pixels()) return;
  size_t i = 0;
  // Addresses are gathered in painting order, so at[i] belongs to saved_[i], and can then be
  // walked backwards.
  std::vector<uint16_t*> at;
  at.reserve(saved_.size());
  ForEachOutlinePixel(savedRect_, [&](int32_t x, int32_t y) {
    at.push_back(reinterpret_cast<uint16_t*>(lock.Pixels() + size_t(y) * size_t(frame->GetPitch()) + size_t(x) * 2));
  });
  // Backwards: where the rows or columns coincide the first saved pixel is the one from under the frame.
  for (i = std::min(at.size(), saved_.size()); i-- > 0;) std::memcpy(at[i], &saved_[i], 2);
  savedRect_ = {-1, -1, -1, -1};
  saved_.clear();
}

void CMinimap::DrawViewFrame(int32_t centreX, int32_t centreY, int32_t shift, const CRect& view) {
  if (!visible_) return;
  shift = std::clamp(shift, 0, 2);
  const int32_t px = int32_t(float(centreX) * scaleX_), py = int32_t(float(centreY) * scaleY_);
  // The half size is cut to a whole number before the shift: a view 1024 wide at scale 0.02114
  // gives 10, and 40 at shift 2.
  const int32_t hw = int32_t(float(view.right - view.left) * scaleX_ * 0.5f) << shift;
  const int32_t hh = int32_t(float(view.bottom - view.top) * scaleY_ * 0.5f) << shift;
  // Must come before the new pixels are saved, or the old outline's white would be kept as
  // picture. It also comes before the early returns, so an outline that is no longer drawn still
  // goes.
  RestoreFrame();
  CRect r{Origin.x + px - hw, Origin.y + py - hh, Origin.x + px + hw, Origin.y + py + hh};
  // An outline reaching past the picture is flattened against its edge; the right and bottom
  // limits are the last pixels inside.
  r.left = std::max(r.left, Origin.x);
  r.top = std::max(r.top, Origin.y);
  r.right = std::min(r.right, Origin.x + width_ - 1);
  r.bottom = std::min(r.bottom, Origin.y + height_ - 1);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  if (!frame || frame->GetBitsPerPixel() != 16) return;
  // The outline stays inside the frame image too.
  r.right = std::min(r.right, frame->GetWidth() - 1);
  r.bottom = std::min(r.bottom, frame->GetHeight() - 1);
  if (r.left > r.right || r.top > r.bottom) return;
  CImageLock lock(*frame);
  if (!lock.Pixels()) return;
  ForEachOutlinePixel(r, [&](int32_t x, int32_t y) {
    uint8_t* pixel = lock.Pixels() + size_t(y) * size_t(frame->GetPitch()) + size_t(x) * 2;
    uint16_t under;
    std::memcpy(&under, pixel, 2);
    // Saved before the pixel is painted, in the order RestoreFrame relies on.
    saved_.push_back(under);
    pixel[0] = pixel[1] = 0xFF;
  });
  savedRect_ = r;
  savedFrameWidth_ = frame->GetWidth();
  savedFrameHeight_ = frame->GetHeight();
}

CMinimap* GetMinimap() { return MinimapSlot().get(); }

// The camera's conversions work without a minimap too, giving the same values as a hidden one.
CPoint CMapCamera::MapToMinimap(int32_t x, int32_t y) {
  return GetMinimap() ? GetMinimap()->MapToMinimap(x, y) : CMinimap::Origin;
}

CPoint CMapCamera::MinimapToMap(int32_t sx, int32_t sy) {
  return GetMinimap() ? GetMinimap()->MinimapToMap(sx, sy) : CPoint{0, 0};
}

void FillMinimapSlots() {
  CMapHooks& hooks = MapHooks();
  hooks.createMinimap = [] { MinimapSlot() = std::make_unique<CMinimap>(); };
  hooks.deleteMinimap = [] { MinimapSlot().reset(); };
  // The picture goes first, since it would cover an outline already painted.
  hooks.drawMinimap = [](int32_t centreX, int32_t centreY, int32_t zoom) {
    CMinimap* minimap = GetMinimap();
    if (!minimap) return;
    minimap->Draw(0);
    minimap->DrawViewFrame(centreX, centreY, zoom, CMapCamera::GetViewRect());
  };
  ScreenRootHooks().minimapInput = [](CQZEvent& event) { return GetMinimap() ? GetMinimap()->HandleEvent(event) : 0; };
}
