#pragma once

#include <cstdint>

#include "core/list.h"
#include "gfx/sprite.h"

class CUnit;

// The harbour of a coastal province: a map picture (variant 2 of its sprite key) with the sea province
// it opens onto and the fleets lying in it. Owned by its province.
class CPort : public CSpriteInstance {
public:
  CPort();
  // Frees the list's nodes; the units are not the port's.
  ~CPort() override;

  // Action 3; a pending mark lifts an exact shade to the bright one for this drawing; drawn while
  // enabled; the mark is cleared. Answers 0.
  int32_t Draw(int32_t layer) override;

  uint32_t GetSeaProvince() const { return seaProvince_; }
  void SetSeaProvince(uint32_t province) { seaProvince_ = province; }
  // The province's harbour picture (its two looks: empty, with ships) for a port whose key the sprite
  // table has no look for; a key with a look keeps its own. Frames are chosen by the drawer.
  void TakeLookOf(const CSprite& harbour);

  // Never owns the units it lists.
  CList<CUnit*>& GetUnits() { return units_; }
  bool IsEnabled() const { return enabled_ != 0; }
  void SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
  // The player's pointer rests on the harbour: its next drawing is highlighted, once.
  void MarkPending() { pending_ = 1; }
  bool IsPending() const { return pending_ != 0; }

private:
  CList<CUnit*> units_;
  uint32_t seaProvince_ = 0;
  uint8_t pending_ = 0;
  uint8_t enabled_ = 1;
};
