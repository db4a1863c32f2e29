// BlitRect and the copying routines it chooses from.
#include <algorithm>
#include <cstring>

#include "gfx/DirectDraw.h"
#include "gfx/image_lock.h"
#include "gfx/imagebase.h"
#include "gfx/palette.h"
#include "gfx/run_length.h"
#include "platform/display_device.h"

namespace {

uint16_t Pixel16(const uint8_t* at) {
  uint16_t value;
  std::memcpy(&value, at, 2);
  return value;
}

void SetPixel16(uint8_t* at, uint16_t value) { std::memcpy(at, &value, 2); }

}  // namespace

bool CImageBase::BlitRect(int x, int y, int sourceLeft, int sourceTop, int sourceRight, int sourceBottom,
                          const CRect* clip, CImageBase* target, const CRect* exclusion) {
  if (!target) return false;
  // Shifts beyond the largest zoom only shrink the picture further; the indexed copy draws none of them.
  const int s = std::clamp(zoomShift_, 0, 16);
  int64_t dx = x & ~1, dy = y;
  int64_t left = sourceLeft & ~1, right = sourceRight & ~1, top = sourceTop, bottom = sourceBottom;

  int64_t clipLeft = 0, clipTop = 0, clipRight = target->width_, clipBottom = target->height_;
  if (clip) {
    clipLeft = std::max<int64_t>(clip->left & ~1, 0);
    clipTop = std::max<int64_t>(clip->top, 0);
    clipRight = std::min<int64_t>(clip->right & ~1, target->width_);
    clipBottom = std::min<int64_t>(clip->bottom, target->height_);
  }
  // The source rectangle stays inside the source; what is cut at its top-left moves the destination.
  if (left < 0) {
    dx += (-left) >> s;
    left = 0;
  }
  if (top < 0) {
    dy += (-top) >> s;
    top = 0;
  }
  right = std::min<int64_t>(right, width_);
  bottom = std::min<int64_t>(bottom, height_);
  if (left >= right || top >= bottom) return false;

  const int64_t w = (right - left) >> s, h = (bottom - top) >> s;
  if (dx < clipLeft) {
    left += (clipLeft - dx) << s;
    dx = clipLeft;
  }
  if (dy < clipTop) {
    top += (clipTop - dy) << s;
    dy = clipTop;
  }
  if (dx + w > clipRight) right -= (dx + w - clipRight) << s;
  if (dy + h > clipBottom) bottom -= (dy + h - clipBottom) << s;
  if (left >= right || top >= bottom) return false;

  if (exclusion) {
    const int64_t cw = (right - left) >> s, ch = (bottom - top) >> s;
    if (dx >= exclusion->left && dy >= exclusion->top && dx + cw <= exclusion->right && dy + ch <= exclusion->bottom)
      return false;
  }

  if (runLength_) {
    // The frame the source rectangle starts in, drawn with its origin where the caller put it.
    const int frameWidth = runLength_->frameWidth;
    const int64_t frame = frameWidth > 0 ? left / frameWidth : -1;
    if (frame >= 0 && frame < runLength_->frameCount) {
      runLength_->currentFrame = int16_t(frame);
      const int64_t offset = frame * frameWidth;
      BlitRunLength(target, x, y, {int32_t(left - offset), int32_t(top), int32_t(right - offset), int32_t(bottom)});
    }
    return true;
  }

  const int tx = WrapInto(dx + target->originX_, target->width_);
  const int ty = WrapInto(dy + target->originY_, target->height_);
  const CRect source{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};

  switch (kind_) {
    case SystemKind:
      if (target->kind_ == SystemKind) {
        if (bitsPerPixel_ == 8 && target->bitsPerPixel_ == 8) {
          Copy8(tx, ty, source, *target);
        } else if (bitsPerPixel_ == 16 && target->bitsPerPixel_ == 16) {
          CImageLock lock(*this);
          Copy16(tx, ty, source, lock.Pixels(), pitch_, *target);
        } else if (bitsPerPixel_ == 8 && target->bitsPerPixel_ == 16 && zoomShift_ >= 0 && zoomShift_ <= MaxZoomShift) {
          BlitIndexed(tx, ty, source, zoomShift_, *target);
        }
      } else if (target->kind_ == DisplayKind) {
        CopyToDisplay(tx, ty, source, *target);
      }
      break;
    case VideoKind:
      if ((target->kind_ == VideoKind || target->kind_ == SystemKind || target->kind_ == DisplayKind) && surface_ &&
          target->surface_) {
        const DisplayRect rect{source.left, source.top, source.right, source.bottom};
        while (target->surface_->BltFast(tx, ty, *surface_, rect, true) == DisplayResult::StillDrawing) {
        }
      }
      break;
    case OwnCopyKind:
      if (uint8_t* pixels = LockSurface()) {
        Copy16(tx, ty, source, pixels, pitch_, *target);
        UnlockSurface();
      }
      break;
    default:
      break;
  }
  return true;
}

// Bytes of value 0 are left out; no zoom. Rows and columns past the target's edges are not drawn.
void CImageBase::Copy8(int x, int y, const CRect& source, CImageBase& target) {
  CImageLock from(*this);
  CImageLock to(target);
  if (!from.Pixels() || !to.Pixels()) return;
  const int w = std::min(source.right - source.left, target.width_ - x);
  const int h = std::min(source.bottom - source.top, target.height_ - y);
  for (int j = 0; j < h; ++j) {
    const uint8_t* in = from.Pixels() + size_t(source.top + j) * size_t(pitch_) + size_t(source.left);
    uint8_t* out = to.Pixels() + size_t(y + j) * size_t(target.pitch_) + size_t(x);
    for (int i = 0; i < w; ++i)
      if (in[i]) out[i] = in[i];
  }
}

// Every 2^shift-th pixel of every 2^shift-th row; the colour key is left out unless the picture has
// none of it and is drawn at full size, when whole rows are copied. The half shade darkens 16-bit
// pictures as it does 8-bit ones (map pictures of provinces under the fog of war).
void CImageBase::Copy16(int x, int y, const CRect& source, const uint8_t* pixels, int pitch, CImageBase& target) {
  if (!pixels || bytesPerPixel_ != 2 || target.bytesPerPixel_ != 2) return;
  CImageLock to(target);
  if (!to.Pixels()) return;
  const int s = std::clamp(zoomShift_, 0, 16);
  const int w = std::min((source.right - source.left) >> s, target.width_ - x);
  const int h = std::min((source.bottom - source.top) >> s, target.height_ - y);
  if (w <= 0 || h <= 0) return;
  const uint16_t key = uint16_t(GetColourKey());
  const bool halved = shade_ == 1;
  const uint16_t halfMask = GetPixelFormat() == Rgb555 ? 0x7BDE : 0xF7DE;
  for (int j = 0; j < h; ++j) {
    const uint8_t* in = pixels + size_t(source.top + (j << s)) * size_t(pitch) + size_t(source.left) * 2;
    uint8_t* out = to.Pixels() + size_t(y + j) * size_t(target.pitch_) + size_t(x) * 2;
    if (!hasColourKeyPixels_ && s == 0 && !halved) {
      std::memmove(out, in, size_t(w) * 2);
      continue;
    }
    for (int i = 0; i < w; ++i) {
      const uint16_t pixel = Pixel16(in + (size_t(i) << s) * 2);
      if (pixel != key) SetPixel16(out + size_t(i) * 2, halved ? uint16_t((pixel & halfMask) >> 1) : pixel);
    }
  }
}

// An 8-bit picture through its palette onto a 16-bit one, two pixels at a time. Index 0 keeps the target
// pixel, index 1 halves it. Whatever passes the target's right or bottom edge continues at its left or top
// edge, which draws onto ring-buffer map layers.
void CImageBase::BlitIndexed(int x, int y, const CRect& source, int shift, CImageBase& target) {
  if (!palette_) return;
  const int step = 1 << shift;
  const int sourceWidth = (source.right - source.left) & ~(2 * step - 1);
  const int sourceHeight = source.bottom - source.top;
  if (sourceWidth < 2 * step || sourceHeight < 2 * step) return;
  const int w = sourceWidth >> shift, h = sourceHeight >> shift;

  const uint32_t* table = shade_ == 1 ? palette_->half : shade_ == 2 ? palette_->bright : palette_->exact;
  const uint16_t halfMask = GetPixelFormat() == Rgb555 ? 0x7BDE : 0xF7DE;

  CImageLock from(*this);
  CImageLock to(target);
  if (!from.Pixels() || !to.Pixels()) return;
  const int tw = target.width_, th = target.height_;

  for (int j = 0; j < h; ++j) {
    const uint8_t* in = from.Pixels() + size_t(source.top + j * step) * size_t(pitch_) + size_t(source.left);
    int row = y + j;
    if (row >= th) row -= th;
    uint16_t* out = reinterpret_cast<uint16_t*>(to.Pixels() + size_t(row) * size_t(target.pitch_));
    int column = x;
    for (int i = 0; i < w; i += 2, in += 2 * step) {
      if (column >= tw) column -= tw;
      int next = column + 1;
      if (next >= tw) next -= tw;
      const uint8_t first = in[0], second = in[step];
      const uint16_t under0 = out[column], under1 = out[next];
      // Entries 0 and 1 of a local view of the table: the target as it is, and halved.
      out[column] = first > 1 ? uint16_t(table[first]) : first ? uint16_t((under0 & halfMask) >> 1) : under0;
      out[next] = second > 1 ? uint16_t(table[second] >> 16) : second ? uint16_t((under1 & halfMask) >> 1) : under1;
      column = next + 1;
    }
  }
}

// The frame onto the display image, row by row; only what lies on both pictures is copied.
void CImageBase::CopyToDisplay(int x, int y, const CRect& source, CImageBase& target) {
  int pitch = 0;
  uint8_t* display = CDirectDrawDisplay::LockSurface(target.surface_, &pitch);
  if (!display) return;
  CImageLock from(*this);
  if (from.Pixels()) {
    const int64_t rowBytes = std::min<int64_t>(int64_t(source.right - source.left) * target.bytesPerPixel_,
                                               std::min<int64_t>(int64_t(target.width_ - x) * target.bytesPerPixel_,
                                                                 int64_t(width_ - source.left) * bytesPerPixel_));
    const int h = std::min(source.bottom - source.top, target.height_ - y);
    for (int j = 0; j < h && rowBytes > 0; ++j)
      std::memcpy(display + size_t(y + j) * size_t(pitch) + size_t(x) * size_t(target.bytesPerPixel_),
                  from.Pixels() + size_t(source.top + j) * size_t(pitch_) + size_t(source.left) * bytesPerPixel_,
                  size_t(rowBytes));
  }
  CDirectDrawDisplay::UnlockSurface(target.surface_);
}
