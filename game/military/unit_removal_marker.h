#pragma once

#include <cstdint>

#include "gfx/sprite.h"

class CQZEvent;

// The picture of a removed unit left at its last map position, fading out over 180 animation-tick
// units; then it answers 1 and the handler chain deletes it. It draws only where its province would
// draw the unit.
class CUnitRemovalMarker : public CSpriteInstance {
public:
  static constexpr int32_t Duration = 180;

  explicit CUnitRemovalMarker(int32_t province);
  ~CUnitRemovalMarker() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  int32_t GetProvince() const { return province_; }
  int32_t GetElapsed() const { return elapsed_; }

  // The markers still in existence.
  static int32_t LiveCount();

private:
  int32_t province_;
  int32_t duration_ = Duration;
  int32_t elapsed_ = 0;
};

// The opacity 0..32 of a marker after that many of its duration's units.
int32_t RemovalMarkerOpacity(int32_t elapsed, int32_t duration);

// Fills the country's slot that shows a removed unit's marker, and the shell's that deletes the markers
// still fading at shut-down.
void FillRemovalMarkerSlots();
