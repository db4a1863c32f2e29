/*
 * Simulates fire as a grid of heat values, with spare cells before and after it. The constructor
 * gives the bottom row random heat and prepares two colour ramps and a stripe of bytes. An Update,
 * whatever its event, makes one Step, which averages upper cells with those below, cools the
 * bottom row and calls Reseed for cells that have run out.
 */
#include "net/flame_backdrop.h"

#include <algorithm>

#include "gfx/draw_image.h"
#include "gfx/text_widgets.h"
#include "platform/random.h"

CFlameBackdrop::CFlameBackdrop() : CFlameBackdrop(CDisplayManager::GetScreenWidth()) {}

CFlameBackdrop::CFlameBackdrop(int32_t width) : CDrawable("flame"), width_(std::max(width, 1)) {
  heat_.assign(size_t(Margin * 2 + width_ * Rows), 0);
  for (int32_t x = 0; x < width_; ++x) Cell(Rows - 1, x) = uint16_t(PresentationRandom().Next() % 255);
  // Steps of 2 fill 128 entries, each colour given in 5-6-5 and 5-5-5 form. For i = 128, entry 64
  // gets red 0x8000 or 0x4000 and yellow 0xFC00 or 0x7E00.
  for (int32_t i = 0; i < 256; i += 2) {
    redRamp_[size_t(i / 2)] = FormColour(uint16_t((i & 0xF8) << 8), uint16_t((i & 0xF8) << 7));
    yellowRamp_[size_t(i / 2)] = FormColour(uint16_t(0xF800 | (i & 0xFC) << 3), uint16_t(0x7C00 | (i & 0xF8) << 2));
  }
  CDrawImage stripe(StripePicture, CImageBase::SystemKind);
  const size_t bytes = size_t(std::max(stripe.GetWidth(), 0)) * size_t(std::max(stripe.GetHeight(), 0)) * 2;
  // A picture with fewer than StripeBytes bytes is not read, and stripe_ stays as it was.
  if (const uint8_t* pixels = bytes >= StripeBytes ? stripe.Lock() : nullptr) {
    std::copy_n(pixels, StripeBytes, stripe_.begin());
    stripe.Unlock();
  }
}

int CFlameBackdrop::Update(CQZEvent&) {
  Step();
  return 0;
}

void CFlameBackdrop::Step() {
  const size_t w = size_t(width_);
  const size_t first = Margin + 1;
  const size_t last = Margin + (Rows - 2) * w - 1;  // the last but one cell of the first 99 rows
  // A cell of 40 above 50, 60 and 70 becomes 220 / 4 - 1 = 54. Going forward through the buffer
  // means the cells below still hold the previous step's values.
  for (size_t at = first; at < last; ++at)
    heat_[at] = uint16_t(((heat_[at] + heat_[at + w - 1] + heat_[at + w] + heat_[at + w + 1]) >> 2) - 1);
  const size_t bottom = Margin + (Rows - 1) * w;
  for (size_t at = bottom - 16; at < bottom + w + 16; ++at) {
    // A cell below 4 wraps past zero, 2 becoming 65534, and the test against 32768 catches that.
    heat_[at] = uint16_t(heat_[at] - 4);
    if (heat_[at] > 32768) Reseed(at);
  }
}

// With r at 200 the neighbours one, two and three cells away gain 150, 100 and 50. Step passes
// cells up to 16 outside the row, so Margin must be at least 19 and at least StripeBytes - 1.
void CFlameBackdrop::Reseed(size_t at) {
  const uint16_t r = uint16_t(PresentationRandom().Next() & 255);
  heat_[at] = r;
  const uint16_t gains[3] = {uint16_t((r >> 1) + (r >> 2)), uint16_t(r >> 1), uint16_t(r >> 2)};
  for (size_t d = 1; d <= 3; ++d) {
    heat_[at - d] = uint16_t(heat_[at - d] + gains[d - 1]);
    heat_[at + d] = uint16_t(heat_[at + d] + gains[d - 1]);
  }
  for (size_t k = 0; k < StripeBytes; ++k) heat_[at - 16 + k] = uint16_t(heat_[at - 16 + k] + (stripe_[k] >> 1));
}

int32_t CFlameBackdrop::Draw(int32_t) {
  if (CDrawImage* frame = CDisplayManager::GetFrameImage()) {
    frame->Lock();
    frame->Unlock();
  }
  return 0;
}
