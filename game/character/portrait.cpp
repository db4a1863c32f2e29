#include "character/portrait.h"

#include <array>
#include <memory>

#include "character/character.h"
#include "character/title.h"
#include "core/registry.h"
#include "core/title_tier.h"
#include "gfx/graphic_element.h"
#include "gfx/palette.h"

namespace {

// Held from start-up to shut-down, so that every portrait finds its picture in the cache.
std::array<std::unique_ptr<CGraphicElement>, 4>& GenericPictures() {
  static std::array<std::unique_ptr<CGraphicElement>, 4> pictures;
  return pictures;
}

// The overlay of a court position; -1 for the others.
int PositionOverlay(uint32_t position) {
  switch (position) {
    case 2:
      return CPortraitWidget::PositionChancellor;
    case 3:
      return CPortraitWidget::PositionSteward;
    case 4:
      return CPortraitWidget::PositionMarshal;
    case 5:
      return CPortraitWidget::PositionSpymaster;
    case 6:
      return CPortraitWidget::PositionChaplain;
    default:
      return -1;
  }
}

}  // namespace

const char* CPortraitWidget::GenericPictureOf(const CCharacter& character) {
  if (!character.IsPlaceholder() && !character.IsAdult()) return character.IsFemale() ? GenericGirl : GenericBoy;
  return character.IsFemale() ? GenericWoman : GenericMan;
}

CPortraitWidget::CPortraitWidget(CCharacter& character) : character_(character.GetId()) {
  AcquireCachedImage(GenericPictureOf(character));
  SetPalette(::GetPalette(PaletteName));
  Reset();
  SetFrameCount(1);
  const CTitle* title = character.GetPrimaryTitle();
  const CTitleTier* tier = title ? title->GetTier() : nullptr;
  if (!tier)
    SetOverlay(FrameNoTitle, true);
  else
    SetOverlay(tier->IsKingdom() ? FrameKing : tier->IsDuchy() ? FrameDuke : FrameCount, true);
  if (character.IsPapalController()) SetOverlay(PapalController, true);
  if (character.IsPregnant()) SetOverlay(Pregnant, true);
  const int position = PositionOverlay(character.GetCourtPosition());
  if (position >= 0) SetOverlay(position, true);
}

CPortraitWidget::CPortraitWidget(const char*, bool female, uint32_t) {
  AcquireCachedImage(female ? GenericWoman : GenericMan);
  SetPalette(::GetPalette(PaletteName));
  Reset();
  SetFrameCount(1);
}

void CPortraitWidget::SetOverlay(int index, bool on) {
  if (index >= 0 && index < OverlayCount) overlays_[index] = on ? 1 : 0;
}

CCharacter* CPortraitWidget::GetCharacter() const { return CCharacter::FromObjectId(character_); }

int32_t CPortraitWidget::Draw(int32_t layer) {
  if (CCharacter* character = GetCharacter(); character && !character->IsAlive()) shade = 1;
  return CControl::Draw(layer);
}

std::string CPortraitWidget::RolloverName() const {
  const CCharacter* character = GetCharacter();
  return character ? character->GetName() : "";
}

std::string CPortraitWidget::RolloverInfo() const {
  CCharacter* character = GetCharacter();
  return character ? character->FormatInfoText() : "";
}

void LoadPortraitLayers() {
  static constexpr const char* files[] = {CPortraitWidget::GenericMan, CPortraitWidget::GenericWoman,
                                          CPortraitWidget::GenericBoy, CPortraitWidget::GenericGirl};
  auto& pictures = GenericPictures();
  for (size_t i = 0; i < pictures.size(); ++i) {
    pictures[i] = std::make_unique<CGraphicElement>(files[i]);
    pictures[i]->SetPalette(::GetPalette(CPortraitWidget::PaletteName));
  }
}

void FreePortraitLayers() {
  for (auto& picture : GenericPictures()) picture.reset();
}
