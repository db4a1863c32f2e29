// How a unit's state shows on the map: the place and key of its soldier, its flag and the arrows of its
// path. The map pictures draw from what is set here.

#include "core/culture.h"
#include "country/country.h"
#include "gfx/path_arrows.h"
#include "gfx/sprite.h"
#include "map/province.h"
#include "map/terrain.h"
#include "military/division.h"
#include "military/unit.h"
#include "military/unit_hooks.h"

namespace {

constexpr int32_t kMapWidth = 9472;
// The land culture used when the sprite hook reports no picture for the wanted key.
constexpr uint32_t kFallbackCulture = 21;

CPoint MapPosition(uint32_t province) {
  const CProvince* record = GetProvince(int32_t(province));
  return record ? record->GetTownPosition() : CPoint();
}

// The ship drawn for a culture.
uint32_t ShipStyle(int32_t culture) {
  // The ranges and cases do not overlap, so their order is free: 30 gives 1, 26 gives 4, 39 and 17
  // give 3, and 5 falls through to 2.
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

// Places the soldier from the town position each time, so offsets never add up. With a town at
// (100, 200) an attacker stands at (84, 216) and a defender at (120, 180), which keeps the two
// apart. The base SetLocation only stores the id, so the soldier moves when this is called again.
void CUnit::SetDisplayState(uint32_t state) {
  const CPoint at = MapPosition(location_);
  switch (state) {
    case Idle:
    case Moving:
      sprite_->SetPosition(at.x, at.y);
      break;
    case AttackerInBattle:
      sprite_->SetPosition(at.x - 16, at.y + 16);
      break;
    case DefenderInBattle:
      sprite_->SetPosition(at.x + 20, at.y - 20);
      break;
    default:
      sprite_->SetPosition(0, 0);
      break;
  }
  displayState_ = state;
}

// Starts from the owner's culture and lets each division overwrite it, so a unit without divisions
// keeps the owner's.
uint32_t CUnit::LandSpriteCulture() const {
  int32_t culture = CultureGroupOf(owner_ ? int32_t(owner_->GetTagCulture()) : 0);
  // The last division decides.
  for (auto it = divisions_.Begin(); !it.IsEnd(); it.PostIncrement())
    culture = CultureGroupOf(int32_t(it.GetElement()->culture));
  return uint32_t(culture);
}

// Keeps the sprite's current action and direction and replaces the rest, so those two must be set
// beforehand, as UpdateSpriteDirection does.
void CUnit::UpdateSpriteKey() {
  const CProvince* here = GetLocation();
  const CSpriteTableKey& now = sprite_->GetKey();
  if (here && !IsWaterTerrain(here->GetTerrain())) {
    CSpriteTableKey key{0, LandSpriteCulture(), now.action, now.direction, 1};
    if (UnitHooks().hasSprite && !UnitHooks().hasSprite(key)) key.culture = kFallbackCulture;
    sprite_->SetKey(key.culture, key.type, key.action, key.direction, key.variant);
    return;
  }
  // Reached on water and also when the location has no province. The empty test guards the read of
  // the first division, and an empty unit gets style 2.
  const uint32_t style = divisions_.IsEmpty() ? 2 : ShipStyle(int32_t(divisions_.Begin().GetElement()->culture));
  sprite_->SetKey(0, style, now.action, now.direction, 1);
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
    sprite_->SetAction(1);
    sprite_->SetDirection(uint32_t(DirectionFromVector(from.x, from.y, to.x, to.y)));
  } else if (!IsInCombat()) {
    sprite_->SetAction(0);
    sprite_->SetDirection(10);
  }
  UpdateSpriteKey();
}

// The palettes, the owner's flag colours or the retreat flag's own, are given where the flag is drawn.
void CUnit::SetFlagPicture(const char* file, int32_t frames) {
  flag_->LoadImage(file);
  flag_->SetFrameCount(frames);
  flag_->RestartAnimation(10);
}

// Clears the retreat mark before choosing the picture. An exiled unit in battle shows the plain
// flag.
void CUnit::ResetFlag() {
  retreating_ = 0;
  if (exiled_ && !IsInCombat())
    SetFlagPicture("gfx\\map\\flags\\flag_exiled.bmp", 31);
  else
    SetFlagPicture("gfx\\map\\flags\\flag.bmp", 31);
}

bool CUnit::EnterRetreatMode(uint32_t) {
  for (auto it = divisions_.Begin(); !it.IsEnd(); it.PostIncrement()) it.GetElement()->SetInAction();
  // The divisions are put back in action on every call, but a unit already retreating keeps its
  // flag, so the animation does not start over.
  if (retreating_) return true;
  retreating_ = 1;
  SetFlagPicture("gfx\\map\\flags\\flag_retreat.bmp", 25);
  return true;
}

void CUnit::ShowPath() {
  // Must be set before drawing, because DrawPathArrows returns at once while the path is marked
  // hidden.
  pathShown_ = 1;
  if (!path_.empty()) DrawPathArrows(false);
}

void CUnit::HidePath() {
  pathShown_ = 0;
  arrows_->Hide();
  arrows_->Clear();
}

// Rebuilds the ribbon from nothing, starting at the soldier's current position: a path of three
// provinces gives four points.
void CUnit::DrawPathArrows(bool flag) {
  if (!pathShown_ || path_.empty()) return;
  arrows_->Hide();
  arrows_->Clear();
  arrows_->AddPoint(sprite_->GetScreenPosition(), true);
  for (uint32_t province : path_) arrows_->AddPoint(MapPosition(province), true);
  arrows_->Build();
  arrows_->Show(flag);
}

// Adds to the points already there instead of clearing them. When a path grows from three
// provinces to five, firstNewNode is 3 and only entries 3 and 4 are added.
void CUnit::ExtendPathArrows(size_t firstNewNode, bool flag) {
  if (!pathShown_) return;
  for (size_t i = firstNewNode; i < path_.size(); ++i) arrows_->AddPoint(MapPosition(path_[i]), true);
  arrows_->Build();
  arrows_->Show(flag);
}
