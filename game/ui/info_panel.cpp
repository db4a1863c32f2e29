/*
 * Holds what the side panels share: their decoration pictures, the passing on of button presses
 * and the choice of a background for a country. The constructor loads the pictures once and the
 * panel owns them, while the owner is a plain pointer that may be null. A panel calls
 * DrawCountryBackground, which asks ChooseBackground for the picture and draws it at the left
 * edge.
 */
#include "ui/info_panel.h"

#include "character/character.h"
#include "core/culture.h"
#include "country/country.h"
#include "gfx/cached_image.h"
#include "ui/panel_owner.h"

namespace {

// Indexed by the Background enum, so both must keep the same order.
constexpr const char* BackgroundFiles[CInfoPanel::BackgroundCount] = {
    "gfx\\interface\\country_bg_kingdom.bmp", "gfx\\interface\\country_bg_duchy.bmp",
    "gfx\\interface\\country_bg_county.bmp",  "gfx\\interface\\country_bg_mongol.bmp",
    "gfx\\interface\\country_bg_turks.bmp",   "gfx\\interface\\country_bg_muslim.bmp",
    "gfx\\interface\\country_bg_order.bmp",   "gfx\\interface\\country_bg_pagan.bmp",
    "gfx\\interface\\country_bg_republic.bmp"};

constexpr const char* ColourPicture = "gfx\\interface\\color.bmp";
constexpr int32_t TurkishCulture = 33;
constexpr uint32_t MuslimReligion = 2;
constexpr uint32_t PaganReligion = 4;
constexpr uint32_t Republican = 1;

void SetColourKeyed(CGraphicElement& element, bool keyed) {
  if (CCachedImage* picture = element.GetImage()) picture->SetHasColourKeyPixels(keyed);
}

}  // namespace

CInfoPanel::CInfoPanel(CPanelOwner* owner) : CGraphicElement("gfx\\interface\\middle.bmp"), owner_(owner) {
  colourCanvas_ = std::make_unique<CGraphicElement>(ColourPicture);
  colourCanvas_->MakeImagePrivate();
  SetColourKeyed(*colourCanvas_, true);
  colourStamp_ = std::make_unique<CGraphicElement>(ColourPicture);
  // The canvas must have its private image before this, or the stamp would paint on the shared
  // one.
  colourStamp_->SetTarget(colourCanvas_->GetImage());
  SetColourKeyed(*colourStamp_, false);
  for (int i = 0; i < BackgroundCount; ++i) backgrounds_[i] = std::make_unique<CGraphicElement>(BackgroundFiles[i]);
  directionArrow_ = std::make_unique<CGraphicElement>("gfx\\interface\\direction_arrow.bmp");
  directionArrow_->SetFrameCount(30);
  bottomLeaf_ = std::make_unique<CGraphicElement>("gfx\\interface\\bottom_leaf.bmp");
}

CInfoPanel::~CInfoPanel() = default;

int32_t CInfoPanel::Draw(int32_t) { return 0; }

std::string CInfoPanel::RolloverText(int32_t, int32_t) { return {}; }

std::string CInfoPanel::SecondRolloverText(int32_t, int32_t) { return {}; }

void CInfoPanel::OnButton(uint32_t id) {
  if (id >= 27 && id <= 32) return;
  if (owner_) owner_->OnButton(id);
}

// The order decides where several tests fit: a pagan republic gets Pagan, because religion is
// asked before government, and a kingdom with a government other than 0 never reaches the tier
// tests.
CInfoPanel::Background CInfoPanel::ChooseBackground(const CCountry& country) {
  const CCharacter* ruler = country.GetRuler();
  if (!ruler) return NoBackground;
  if (country.IsMongol()) return Mongol;
  if (CultureGroupOf(int32_t(ruler->GetCulture())) == TurkishCulture) return Turks;
  if (ruler->GetReligion() == MuslimReligion) return Muslim;
  if (ruler->GetReligion() == PaganReligion) return Pagan;
  if (country.GetFormOfGovernment() == Republican) return Republic;
  if (country.GetFormOfGovernment() != 0) return Order;
  if (country.IsKingdom()) return Kingdom;
  if (country.IsDuchy()) return Duchy;
  if (country.IsCounty()) return County;
  return NoBackground;
}

void CInfoPanel::DrawCountryBackground(const CCountry& country, int32_t y) {
  const Background which = ChooseBackground(country);
  // NoBackground lies beyond the end of the array and must not be used as an index.
  if (which == NoBackground) return;
  CGraphicElement& background = *backgrounds_[which];
  background.SetPosition(0, y);
  background.Draw(0);
}
