#pragma once

#include <cstdint>
#include <vector>

#include "core/point.h"
#include "gfx/drawable.h"

class CQZEvent;
class CUnit;

// A point of an army's path on the map.
struct MapPathPoint {
  int32_t x = 0;
  int32_t y = 0;
  int32_t direction = 0;  // of the leg leaving this point; 0 for the last point
  uint8_t flag = 0;       // 1: this point's arrow and legs are drawn
  float tangentX = 0;
  float tangentY = 0;
};

// One step of the ribbon, in map coordinates: its two sides and the curve point.
struct RibbonStep {
  int32_t firstX, firstY, secondX, secondY, centreX, centreY;
};

// The path of a marching army: a shaded ribbon along a smooth curve through its points, with a
// shadow, an arrow at each point, lighter where the army has already got to on its leg. It can grow over
// a few animation ticks when first shown. Drawn into the frame image from the handler chain.
class CPathArrows : public CDrawable {
public:
  static constexpr int32_t MapWidth = 9472;
  static constexpr int32_t StepsPerLeg = 20;
  static constexpr int32_t Priority = 350;
  static constexpr int32_t HalfWidth = 18;

  explicit CPathArrows(CUnit* unit);
  ~CPathArrows() override;

  void Clear();
  void AddPoint(const CPoint& point, bool flag);
  void Build();
  void Show(bool animate);
  void Hide();
  void RemoveFirstPoint();
  bool IsEmpty() const { return points_.empty(); }

  // An animation tick grows the drawn part; never handled, so the tick goes on.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  // Drawn grows by the ticks; travelled follows the army's time on its leg. Answers 0.
  int32_t UpdateProgress(int32_t ticks);

  const std::vector<MapPathPoint>& GetPoints() const { return points_; }
  const std::vector<RibbonStep>& GetRibbon() const { return ribbon_; }
  int32_t GetDrawn() const { return drawn_; }
  int32_t GetTravelled() const { return travelled_; }
  int32_t GetLegs() const { return legs_; }
  bool IsShown() const { return shown_ != 0; }

private:
  void DrawRibbon(int32_t dx, int32_t dy);
  void DrawDirectionArrows(int32_t layer);

  std::vector<MapPathPoint> points_;
  std::vector<RibbonStep> ribbon_;
  int32_t drawn_ = 0;
  int32_t travelled_ = 0;
  int32_t legs_ = 0;
  uint8_t shown_ = 0;
  CUnit* unit_;
};

// The x difference the short way round the map's seam.
int32_t WrapMapDx(int32_t dx);
// The direction 0..7 (up, up-right, right, ... up-left) of a screen vector, y downward.
int32_t GetDirectionIndex(float dx, float dy);

// The arrows' picture and the light and dark ramps, shared by every overlay.
void LoadMapArrows();
void FreeMapArrows();
// The ramps as loaded; null before LoadMapArrows.
const uint16_t* MapArrowRamp(bool light);
// Fills the game's slots that load and free them.
void FillPathArrowsSlots();
