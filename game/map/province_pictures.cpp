// What a province draws on top of the painted map: harbour, castle, the owner's arms at his capital,
// construction sites and hammer, a foreign controller's marker (the details, below the armies), and
// its ships, armies and siege (its objects).

#include "map/province_pictures.h"

#include <algorithm>
#include <cstdio>

#include "character/character.h"
#include "character/coat_of_arms.h"
#include "core/file.h"
#include "country/country.h"
#include "events/animation_tick_event.h"
#include "gfx/bitmap_file.h"
#include "gfx/cached_image.h"
#include "gfx/display_manager.h"
#include "gfx/palette.h"
#include "map/map_hooks.h"
#include "map/map_modes.h"
#include "map/port.h"
#include "map/province.h"
#include "military/unit_hooks.h"

namespace {

// The castle improvements, weakest first: the strongest one held picks castle picture 1..5.
constexpr int32_t HillFort = 39;
constexpr int32_t HugeCastle = 43;
static_assert(HugeCastle - HillFort + 1 == CProvincePictures::CastleCount);

// Pictures of provinces the fog of war hides are drawn through the half table.
constexpr int32_t HalfShade = 1;

std::unique_ptr<CSprite> MakeSprite(const char* fileName, const char* palette, int32_t frames) {
  auto sprite = std::make_unique<CSprite>(fileName);
  sprite->SetPalette(GetPalette(palette));
  if (frames > 1) sprite->SetFrameCount(frames);
  return sprite;
}

// The size of "gfx\coa\single.bmp", read from its header alone.
CPoint FullArmsSize() {
  CFile file("gfx\\coa\\single.bmp");
  CBitmapFile reader;
  BmpHeader header;
  if (!reader.ReadHeader(file, header)) return {};
  return {header.width, header.height < 0 ? -header.height : header.height};
}

void Place(CSprite& sprite, const CPoint& at, int32_t shade, int32_t layer) {
  sprite.SetPosition(at.x, at.y);
  sprite.shade = shade;
  sprite.Draw(layer);
}

}  // namespace

CProvincePictures::CProvincePictures() {
  construction = MakeSprite("gfx\\map\\hammer.bmp", "hammer_palette.bmp", 15);
  siege = MakeSprite("gfx\\map\\siege_v2_small.bmp", "siege_v2_palette.bmp", 45);
  harbour = MakeSprite("gfx\\map\\harbour.bmp", "buildings_palette.bmp", 2);
  for (CSprite* animated : {construction.get(), siege.get()}) animated->ticksPerFrame = 5;
  for (int32_t i = 0; i < CastleCount; ++i) {
    char file[64];
    char palette[64];
    std::snprintf(file, sizeof file, "gfx\\map\\castle%d_small.bmp", i + 1);
    std::snprintf(palette, sizeof palette, "castle%d_palette.bmp", i + 1);
    castles[size_t(i)] = MakeSprite(file, palette, 1);
  }
}

CSprite* CProvincePictures::Arms() {
  if (!armsTried_) {
    armsTried_ = true;
    const CPoint full = FullArmsSize();
    if (full.x / 2 > 0 && full.y / 2 > 0) arms_ = std::make_unique<CSprite>(full.x / 2, full.y / 2, 16);
  }
  return arms_.get();
}

CProvincePictures& CProvince::Pictures() {
  if (!pictures_) pictures_ = std::make_unique<CProvincePictures>();
  return *pictures_;
}

void CProvince::ComposeArms(CCountry& owner) {
  CCharacter* ruler = owner.GetRuler();
  CSprite* arms = Pictures().Arms();
  CImageBase* image = arms ? arms->GetImage() : nullptr;
  const uint32_t key[2] = {ruler ? ruler->GetId().id : 0, owner.GetCountryId()};
  if (!ruler || !image || (key[0] == armsKey_[0] && key[1] == armsKey_[1])) return;
  armsKey_[0] = key[0];
  armsKey_[1] = key[1];
  image->ClearToColourKey();
  image->SetHasColourKeyPixels(true);
  CCoatOfArmsWidget widget(*ruler);
  widget.SetZoomShift(1);  // the full 128 x 128 arms at half size
  widget.SetTarget(image);
  widget.SetClipRect(0, 0, image->GetWidth(), image->GetHeight());
  widget.SetPosition(0, 0);
  widget.Draw(0);
}

void CProvince::MarkPortHovered() {
  if (port_) port_->MarkPending();
}

bool CProvince::IsPortHovered() const { return port_ && port_->IsPending(); }

// The port shows the harbour picture at the port position, in its look by whether ships lie in it.
CSprite& CProvince::PlacePort() {
  port_->TakeLookOf(*Pictures().harbour);
  port_->SetPosition(portPoint_.x, portPoint_.y);
  CSprite& look = port_->GetSprite();
  if (look.GetFrameCount() > 1) look.SetFrame(port_->GetUnits().IsEmpty() ? 0 : 1);
  return look;
}

bool CProvince::HitTestPort(int32_t x, int32_t y) {
  if (!port_) return false;
  return PlacePort().MapHitTest(x, y, false);
}

bool CProvince::HitTestCountryMarker(int32_t x, int32_t y) {
  if (!MapDisplayOptions()[ArmsOption]) return false;
  CCountry* owner = GetOwner();
  if (!owner || owner->capital != provinceId_) return false;
  CSprite* arms = Pictures().Arms();
  if (!arms) return false;
  arms->SetPosition(town_.x, town_.y);
  // Most capitals are nowhere near the point: only one that might be hit is asked for its ruler.
  if (!arms->IntersectsScreenRect(x, y, x, y) || !owner->GetRuler()) return false;
  // Drawn as the map would show it, should it not have been yet.
  ComposeArms(*owner);
  return arms->MapHitTest(x, y, false);
}

int32_t CProvince::DrawDetails(int32_t layer) {
  if (!details_) return 0;
  CProvincePictures& pictures = Pictures();
  const std::array<uint8_t, 5>& options = MapDisplayOptions();
  const int32_t shade = visible_ ? 0 : HalfShade;

  if (port_) {
    // A hovered harbour is brightened by its port, once.
    PlacePort().shade = shade;
    port_->Draw(layer);
  }
  if (options[CastleOption]) {
    for (int32_t type = HugeCastle; type >= HillFort; --type) {
      if (!HasImprovement(type)) continue;
      Place(*pictures.castles[size_t(type - HillFort)], town_, shade, layer);
      break;
    }
  }
  CCountry* owner = GetOwner();
  CSprite* arms =
      options[ArmsOption] && owner && owner->GetRuler() && owner->capital == provinceId_ ? pictures.Arms() : nullptr;
  if (arms) {
    ComposeArms(*owner);
    Place(*arms, town_, shade, layer);
  } else {
    armsKey_[0] = armsKey_[1] = 0;
  }
  if (visible_) {
    if (const auto& draw = MapHooks().drawConstructionSite)
      for (const auto& site : constructionSites_) draw(*site, layer);
  }
  if (IsConstructing()) Place(*pictures.construction, manufactory_, shade, layer);
  if (controller_ && controller_ != owner && controller_->counterImage)
    Place(*controller_->counterImage, manufactory_, shade, layer);
  return 0;
}

int32_t CProvince::Draw(int32_t layer) {
  if (!details_ || !visible_ || !MapDisplayOptions()[UnitsOption]) return 0;
  if (port_) {
    if (const auto& draw = MapHooks().drawPortUnits) draw(*port_, layer);
  }
  if (HasUnits()) {
    units_->DrawAll(layer, false);
    drawnMark_ = 1;
  }
  if (siegeProgress_ > 0.0f && siegeProgress_ < 1.0f) Place(*Pictures().siege, siege_, 0, layer);
  return 0;
}

void CProvince::AnimateSprites(CQZEvent& event) {
  if (!pictures_) return;  // nothing drawn yet, nothing to move
  pictures_->construction->HandleEvent(event);
  pictures_->siege->HandleEvent(event);
}

void FillProvincePictureSlots() {
  CMapHooks& hooks = MapHooks();
  hooks.setDrawingTargets = [] {
    for (int32_t id = 0; id < ProvinceRowCount; ++id)
      if (CProvince* province = GetProvince(id)) province->SetDrawingTarget(CDisplayManager::GetFrameImage());
  };
  hooks.setTexturePalette = [](int id) {
    if (CProvince* province = GetProvince(id)) province->SetTexturePalette(GetPalette("tile.bmp"));
  };
  hooks.texturePaletteOf = [](int32_t id) {
    const CProvince* province = GetProvince(id);
    return province ? province->GetTexturePalette() : nullptr;
  };
  hooks.clearDrawnMarks = [] {
    for (int32_t id = 1; id <= MaxProvinceId; ++id)
      if (CProvince* province = GetProvince(id)) province->ClearDrawnMark();
  };
  hooks.drawProvinceDetails = [](CProvince* province) { province->DrawDetails(2); };
  hooks.drawProvinceObjects = [](CProvince* province) { province->Draw(4); };
  hooks.animateUnits = [](CProvince& province, CQZEvent& event) {
    const auto* tick = dynamic_cast<const CAnimationTickEvent*>(&event);
    if (tick && province.HasUnits())
      province.GetUnits().TickAnimations(int32_t(std::min<uint32_t>(tick->GetData().elapsedTicks, INT32_MAX)));
  };
  hooks.animateSprites = [](CProvince& province, CQZEvent& event) { province.AnimateSprites(event); };
  UnitHooks().drawnAsStack = [](const CProvince* province) { return province && province->HasDrawnMark(); };
}
