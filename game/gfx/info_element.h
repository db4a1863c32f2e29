#pragma once

#include <cstdint>

#include "gfx/drawable.h"

// An element that lives for a while: a pointing arrow, a timed line of text. Its lifetime runs in game
// ticks (70 to a second), which stand still while the game is paused; without one it lives until its
// owner takes it out. Owners drop it when HandleEvent answers 1.
class CInfoElement : public CDrawable {
public:
  static constexpr int32_t TicksPerSecond = 70;

  CInfoElement() = default;

  // 1 once ended, else 0.
  int HandleEvent(CQZEvent& event) override;
  // Ends when the game-tick count reaches now plus seconds x 70.
  void SetLifetime(int32_t seconds);
  // The lifetime has run out, or the event takes every element off the screen.
  bool HasEnded(const CQZEvent& event) const;

  int32_t expiryTick = 0;
  uint8_t unlimited = 1;
  uint8_t finished = 0;            // set by the owner to take it out of service
  uint8_t deleteWhenFinished = 0;  // a finished element is deleted only when this is set too
};
