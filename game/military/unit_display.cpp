// How a unit's state shows on the map: the place and key of its soldier, its flag and the arrows of its
// path. The map pictures draw from what is set here.

#include <cmath>
#include <numbers>

#include "core/culture.h"
#include "country/country.h"
#include "map/province.h"
#include "map/terrain.h"
#include "military/division.h"
#include "military/unit.h"
#include "military/unit_hooks.h"

namespace {

constexpr int32_t kMapWidth = 9472;
constexpr int32_t kFallbackCulture = 21;

CPoint MapPosition(uint32_t province) {
  const CProvince* record = GetProvince(int32_t(province));
  return record ? record->GetTownPosition() : CPoint();
}

// The ship drawn for a culture.
int32_t ShipStyle(int32_t culture) {
  if (culture >= 29 && culture <= 36) return 1;
  switch (culture) {
    case 21:
    case 22:
    case 26:
    case 27:
    case 28:
    case 40:
      return 4;
    case 9:
    case 39:
    case 43:
      return 3;
    default:
      break;
  }
  if (culture >= 14 && culture <= 20) return 3;
  return 2;
}

}  // namespace

int32_t SpriteDirectionBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (x1 == x2 && y1 == y2) return 0;
  // Clockwise from north, with y growing downwards on the map.
  double angle = std::atan2(double(x2 - x1), double(y1 - y2));
  if (angle < 0) angle += 2 * std::numbers::pi;
  const int32_t sixteenth = int32_t(angle * 16 / (2 * std::numbers::pi)) % 16;
  return ((sixteenth + 1) / 2) % 8;
}

void CUnit::SetDisplayState(uint32_t state) {
  const CPoint at = MapPosition(location_);
  switch (state) {
    case Idle:
    case Moving:
      sprite_.position = at;
      break;
    case AttackerInBattle:
      sprite_.position = {at.x - 16, at.y + 16};
      break;
    case DefenderInBattle:
      sprite_.position = {at.x + 20, at.y - 20};
      break;
    default:
      sprite_.position = {};
      break;
  }
  displayState_ = state;
}

void CUnit::UpdateSpriteKey() {
  const CProvince* here = GetLocation();
  const bool water = !here || IsWaterTerrain(here->GetTerrain());
  CSpriteKey& key = sprite_.key;
  key.variant = 1;
  if (!water) {
    int32_t culture = CultureGroupOf(owner_ ? int32_t(owner_->GetTagCulture()) : 0);
    // The last division decides.
    for (auto it = divisions_.Begin(); !it.IsEnd(); it.PostIncrement())
      culture = CultureGroupOf(int32_t(it.GetElement()->culture));
    key.culture = culture;
    key.type = 0;
    if (UnitHooks().hasSprite && !UnitHooks().hasSprite(key)) key.culture = kFallbackCulture;
    return;
  }
  key.type = divisions_.IsEmpty() ? 2 : ShipStyle(int32_t(divisions_.Begin().GetElement()->culture));
  key.culture = 0;
}

void CUnit::UpdateSpriteDirection() {
  if (!path_.empty()) {
    const CPoint from = MapPosition(location_);
    CPoint to = MapPosition(path_.front());
    // The map wraps east to west.
    if (from.x - to.x >= 15001)
      to.x += kMapWidth;
    else if (from.x - to.x < -15000)
      to.x -= kMapWidth;
    sprite_.key.action = 1;
    sprite_.key.direction = SpriteDirectionBetween(from.x, from.y, to.x, to.y);
  } else if (!IsInCombat()) {
    sprite_.key.action = 0;
    sprite_.key.direction = 10;
  }
  UpdateSpriteKey();
}

void CUnit::SetFlagPicture(const char* file, int32_t frames, const char* palette) {
  flag_.file = file;
  flag_.frames = frames;
  flag_.palette = palette;
  flag_.animationCounter = 0;
  flag_.frameDelay = 10;
  flag_.wrapped = false;
}

void CUnit::ResetFlag() {
  retreating_ = 0;
  if (exiled_ && !IsInCombat())
    SetFlagPicture("gfx\\map\\flags\\flag_exiled.bmp", 31, "");
  else
    SetFlagPicture("gfx\\map\\flags\\flag.bmp", 31, "");
}

bool CUnit::EnterRetreatMode(uint32_t) {
  for (auto it = divisions_.Begin(); !it.IsEnd(); it.PostIncrement()) it.GetElement()->SetInAction();
  if (retreating_) return true;
  retreating_ = 1;
  SetFlagPicture("gfx\\map\\flags\\flag_retreat.bmp", 25, "flag palette.bmp");
  return true;
}

void CUnit::ShowPath() {
  pathShown_ = 1;
  if (!path_.empty()) DrawPathArrows(false);
}

void CUnit::HidePath() {
  pathShown_ = 0;
  arrows_.shown = false;
  arrows_.points.clear();
}

void CUnit::DrawPathArrows(bool flag) {
  if (!pathShown_ || path_.empty()) return;
  arrows_.points.clear();
  arrows_.passed = 0;
  arrows_.points.push_back(sprite_.position);
  for (uint32_t province : path_) arrows_.points.push_back(MapPosition(province));
  arrows_.shown = true;
  arrows_.flag = flag;
}

void CUnit::ExtendPathArrows(size_t firstNewNode, bool flag) {
  if (!pathShown_) return;
  for (size_t i = firstNewNode; i < path_.size(); ++i) arrows_.points.push_back(MapPosition(path_[i]));
  arrows_.shown = true;
  arrows_.flag = flag;
}
