#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/drawable.h"

class CQZEvent;

// An animated fire: a heat buffer of the display's width and 101 rows, fed from its bottom row by random
// sparks and the stripe picture, each cell cooling towards the average of the three below it. Its two
// ramps turn heat into black-to-red and red-to-yellow. Nothing in the front end's flow opens it.
class CFlameBackdrop : public CDrawable {
public:
  static constexpr const char* StripePicture = "gfx\\interface\\frontend\\stripe16.bmp";
  static constexpr int32_t Rows = 101;
  static constexpr int32_t RampSize = 128;
  // The bottom row's walk reaches 16 cells past either end, a spark there adds the stripe 15 cells
  // further and its neighbours 3: margins of 32 cells keep every write inside the buffer.
  static constexpr int32_t Margin = 32;
  static constexpr int32_t StripeBytes = 32;

  // The display's width; a test may give its own.
  CFlameBackdrop();
  explicit CFlameBackdrop(int32_t width);

  // One step of the flame; answers 0.
  int Update(CQZEvent& event);
  void Step();
  // Locks and unlocks the frame image; the flame is not drawn into it.
  int32_t Draw(int32_t layer) override;

  int32_t Width() const { return width_; }
  // Row 0 .. Rows - 1; the margins lie outside.
  uint16_t& Cell(int32_t row, int32_t column) { return heat_[size_t(Margin + row * width_ + column)]; }
  std::vector<uint16_t>& Buffer() { return heat_; }
  const std::array<uint16_t, RampSize>& RedRamp() const { return redRamp_; }
  const std::array<uint16_t, RampSize>& YellowRamp() const { return yellowRamp_; }
  const std::array<uint8_t, StripeBytes>& Stripe() const { return stripe_; }

private:
  void Reseed(size_t at);

  int32_t width_ = 0;
  std::vector<uint16_t> heat_;
  std::array<uint16_t, RampSize> redRamp_{};
  std::array<uint16_t, RampSize> yellowRamp_{};
  std::array<uint8_t, StripeBytes> stripe_{};
};
