#include "map/port.h"

namespace {
// The sprite's shade values (CGraphicElement::shade).
constexpr int32_t ExactShade = 0;
constexpr int32_t BrightShade = 2;
constexpr uint32_t StillAction = 3;
}  // namespace

// The province rows are read before the sprite files: the port takes its look when it is drawn.
CPort::CPort() : CSpriteInstance(WithoutTable{}) { SetVariant(2); }

CPort::~CPort() { units_.RemoveAll(); }

int32_t CPort::Draw(int32_t layer) {
  if (GetKey().action != StillAction) SetAction(StillAction);
  if (pending_ == 1 && GetSprite().shade == ExactShade) GetSprite().shade = BrightShade;
  if (enabled_) CSpriteInstance::Draw(layer);
  pending_ = 0;
  return 0;
}

void CPort::TakeLookOf(const CSprite& harbour) {
  CSprite& own = GetSprite();
  if (FindSpriteEntry() || own.GetImage() == harbour.GetImage()) return;
  // The element's own loader and frame count: the sprite's would draw a random starting frame.
  own.CGraphicElement::LoadImage(harbour.GetFileName());
  own.CGraphicElement::SetFrameCount(harbour.GetFrameCount());
  own.SetHotSpot(harbour.GetHotSpot().x, harbour.GetHotSpot().y);
  own.SetPalette(harbour.GetPalette());
}
