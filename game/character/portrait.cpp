/*
 * Builds a portrait by drawing strips of face parts over one another into the control's own
 * picture, then lays overlay pictures over it at each draw. Strips and generic pictures sit in one
 * shared store that LoadPortraitLayers fills and FreePortraitLayers empties. A portrait made while
 * the store is empty gets no face layers and no overlay pictures, so loading has to come first;
 * only the generic pictures have a fallback. Shared elements keep the frame, target and position
 * of their last use, so each drawing sets them anew.
 */
#include "character/portrait.h"

#include <array>
#include <cstring>
#include <memory>

#include "character/character.h"
#include "character/dynasty.h"
#include "character/title.h"
#include "core/culture.h"
#include "core/registry.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "gfx/cached_image.h"
#include "gfx/graphic_element.h"
#include "gfx/palette.h"
#include "map/map_hooks.h"

// Indexed by the Overlay enum, so both orders must change together. It is also the drawing order:
// the dynasty picture, being last, lies over the others.
const char* const CPortraitWidget::OverlayFiles[OverlayCount] = {
    "gfx\\portraits\\overlays\\battle_withdrawn.bmp",
    "gfx\\portraits\\overlays\\battle_routed.bmp",
    "gfx\\portraits\\frame_notitle.bmp",
    "gfx\\portraits\\frame_count.bmp",
    "gfx\\portraits\\frame_duke.bmp",
    "gfx\\portraits\\frame_king.bmp",
    "gfx\\portraits\\papal_controller.bmp",
    "gfx\\portraits\\overlays\\pregnant.bmp",
    "gfx\\portraits\\overlays\\position_marshall.bmp",
    "gfx\\portraits\\overlays\\position_chancellor.bmp",
    "gfx\\portraits\\overlays\\position_bishop.bmp",
    "gfx\\portraits\\overlays\\position_steward.bmp",
    "gfx\\portraits\\overlays\\position_spymaster.bmp",
    "gfx\\portraits\\overlays\\dynasty.bmp",
};

// The order fixes two things: which pair of descriptor characters a layer reads, and what covers
// what, since heads are drawn first and misc last.
const char* const CPortraitWidget::LayerNames[LayerCount] = {"heads", "eyes", "noses", "mouths",
                                                             "hairs", "ears",  "misc"};

std::string CPortraitWidget::LayerFile(int set, int layer) {
  static constexpr const char* prefixes[SetCount] = {"testface_", "testface_fem_", "dark_", "dark_fem_"};
  return std::string("gfx\\portraits\\") + prefixes[set] + LayerNames[layer] + ".bmp";
}

namespace {

// Held from start-up to shut-down and shared by every portrait.
struct PortraitLayers {
  // Man, woman, boy, girl: the same order as the file lists in GenericIndex and
  // LoadPortraitLayers, which must agree with each other.
  std::array<std::unique_ptr<CGraphicElement>, 4> generic;
  std::unique_ptr<CGraphicElement> strips[CPortraitWidget::SetCount][CPortraitWidget::LayerCount];
  // Frames of 128 pixels side by side; 0 for a strip narrower than one frame.
  int32_t frames[CPortraitWidget::SetCount][CPortraitWidget::LayerCount] = {};
  // The overlay pictures found at start-up, held so that every portrait takes them from the cache; a
  // missing or damaged one is left out of every portrait rather than shown as the placeholder.
  std::unique_ptr<CGraphicElement> overlays[CPortraitWidget::OverlayCount];
};

// The element of a picture file; null while the placeholder stands in for it.
std::unique_ptr<CGraphicElement> LoadedOrNull(const std::string& file, CPalette* palette) {
  auto element = std::make_unique<CGraphicElement>(file.c_str());
  // An element whose image bears another name than the file asked for holds the placeholder, so a
  // missing picture is told by comparing names.
  if (!element->GetImage() || file != element->GetImageName()) return nullptr;
  element->SetPalette(palette);
  return element;
}

PortraitLayers& Layers() {
  static PortraitLayers layers;
  return layers;
}

int GenericIndex(const char* file) {
  static constexpr const char* files[] = {CPortraitWidget::GenericMan, CPortraitWidget::GenericWoman,
                                          CPortraitWidget::GenericBoy, CPortraitWidget::GenericGirl};
  for (int i = 0; i < 4; ++i)
    if (std::strcmp(files[i], file) == 0) return i;
  // A file that is none of the four falls back to the generic man, which keeps the index valid.
  return 0;
}

// The overlay of a court position; -1 for the others.
int PositionOverlay(uint32_t position) {
  // Court positions and overlay indices are numbered differently, so they need this mapping:
  // position 4 is the marshal, whose overlay is 8.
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

CDynasty* DynastyOf(const CCharacter& character) {
  return dynamic_cast<CDynasty*>(ResolveObjectId(character.GetDynastyId()));
}

// Whether the character's dynasty is that of the ruler of the country played here (two without
// dynasty match); false while no country is played here.
bool OfThePlayersDynasty(const CCharacter& character) {
  // The hook may be unset. The id then becomes -1 and is turned away before it can index
  // Countries.
  const auto& played = MapHooks().mainInterfaceCountry;
  const int32_t id = played ? played() : -1;
  if (id < 0 || uint32_t(id) >= CountryTagCount || !Countries[uint32_t(id)]) return false;
  const CCharacter* ruler = Countries[uint32_t(id)]->GetRuler();
  return ruler && DynastyOf(*ruler) == DynastyOf(character);
}

// Reads two characters as a number from 0 to 99, a character that is no digit counting as 0: '4'
// and '2' give 42, 'x' and '2' give 2.
int FieldValue(char tens, char units) {
  const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 0; };
  return 10 * digit(tens) + digit(units);
}

}  // namespace

const char* CPortraitWidget::GenericPictureOf(const CCharacter& character) {
  // Tested before age, so a placeholder gets the adult picture even when he is a child.
  if (character.IsPlaceholder()) return character.IsFemale() ? GenericWoman : GenericMan;
  if (!character.IsAdult()) return character.IsFemale() ? GenericGirl : GenericBoy;
  return nullptr;
}

void CPortraitWidget::MakePicture() {
  SetPalette(::GetPalette(PaletteName));
  SetFrameCount(1);
}

// Overlays are chosen from the character's state at this moment. A later title, pregnancy or
// office shows only when someone calls SetOverlay.
CPortraitWidget::CPortraitWidget(CCharacter& character) : CControl(Size, Size, 8), character_(character.GetId()) {
  MakePicture();
  if (const char* generic = GenericPictureOf(character))
    DrawGeneric(generic);
  else
    Compose(character.GetDna(), character.female, character.GetCulture());
  // Must come before the SetOverlay calls below, because it resets every overlay flag to 0.
  LoadOverlays();
  const CTitle* title = character.GetPrimaryTitle();
  const CTitleTier* tier = title ? title->GetTier() : nullptr;
  if (!tier)
    SetOverlay(FrameNoTitle, true);
  else
    SetOverlay(tier->IsKingdom() ? FrameKing : tier->IsDuchy() ? FrameDuke : FrameCount, true);
  if (character.IsPapalController()) SetOverlay(PapalController, true);
  if (character.IsPregnant()) SetOverlay(Pregnant, true);
  if (OfThePlayersDynasty(character)) SetOverlay(PlayerDynasty, true);
  const int position = PositionOverlay(character.GetCourtPosition());
  if (position >= 0) SetOverlay(position, true);
}

// LoadOverlays is not called, so there are no overlay pictures: SetOverlay would still set a flag
// here, but nothing more would be drawn.
CPortraitWidget::CPortraitWidget(const char* dna, bool female, uint32_t culture) : CControl(Size, Size, 8) {
  MakePicture();
  Compose(dna, female ? 1 : 0, culture);
}

// Defined here because the header only declares CGraphicElement, and destroying the unique_ptr
// members needs the complete type.
CPortraitWidget::~CPortraitWidget() = default;

void CPortraitWidget::DrawGeneric(const char* file) {
  // Only the pointer is kept, so the text must outlive the portrait, as the Generic constants do.
  generic_ = file;
  // Before start-up has loaded the shared pictures the file is read through the cache for this one.
  std::unique_ptr<CGraphicElement> own;
  CGraphicElement* picture = Layers().generic[size_t(GenericIndex(file))].get();
  if (!picture) {
    own = std::make_unique<CGraphicElement>(file);
    own->SetPalette(::GetPalette(PaletteName));
    picture = own.get();
  }
  if (!GetImage()) return;
  picture->SetTarget(GetImage());
  picture->SetClipRect(0, 0, Size, Size);
  picture->SetZoomShift(0);
  picture->SetPosition(0, 0);
  picture->Draw(0);
}

// Gives the portrait its own element for each overlay, since target, position and zoom differ
// between portraits. The shared element only tells whether the picture was found; where it was
// not, the slot stays null.
void CPortraitWidget::LoadOverlays() {
  CPalette* palette = ::GetPalette(PaletteName);
  const PortraitLayers& layers = Layers();
  for (int i = 0; i < OverlayCount; ++i) {
    overlays_[i] = 0;
    if (!layers.overlays[i]) continue;
    overlayPictures_[i] = std::make_unique<CGraphicElement>(OverlayFiles[i]);
    overlayPictures_[i]->SetPalette(palette);
    overlayPictures_[i]->SetTarget(GetTarget());
    overlayPictures_[i]->SetPosition(GetX(), GetY());
  }
}

void CPortraitWidget::Compose(const char* dna, uint32_t female, uint32_t culture) {
  // A short descriptor is completed from the default's later fields; header nations carry more than 14
  // characters, of which only the first 14 count.
  char working[DnaLength];
  // Once the end is met the rest comes from the default, and dna is not read beyond its
  // terminator. "0512" becomes "05120304050607"; a null descriptor gives the whole default.
  bool ended = dna == nullptr;
  for (size_t i = 0; i < DnaLength; ++i) {
    if (!ended && dna[i] == '\0') ended = true;
    working[i] = ended ? DefaultDna[i] : dna[i];
  }
  SetPalette(::GetPalette(PaletteName));
  int set = female == 1 ? 1 : 0;
  if (IsEasternCulture(int32_t(culture))) set = female == 1 ? 3 : 2;
  composedSet_ = set;
  generic_ = nullptr;
  PortraitLayers& layers = Layers();
  for (int layer = 0; layer < LayerCount; ++layer) {
    // Stays -1 when the layer is skipped below, so a frame from an earlier composition is not
    // reported.
    composed_[layer] = -1;
    CGraphicElement* strip = layers.strips[set][layer].get();
    const int32_t frames = layers.frames[set][layer];
    // A strip without a whole frame is left out.
    if (!strip || frames <= 0) continue;
    // Layer 3 reads characters 6 and 7. A value past the end of the strip wraps round: 17 in a
    // strip of 10 frames picks frame 7.
    int value = FieldValue(working[2 * layer], working[2 * layer + 1]);
    if (value >= frames) value %= frames;
    strip->SetFrame(value);
    composed_[layer] = value;
    if (!GetImage()) continue;
    strip->SetTarget(GetImage());
    strip->SetClipRect(0, 0, Size, Size);
    strip->SetZoomShift(0);
    // The position is relative to the portrait's own picture, not to the screen, so each layer
    // starts at its corner.
    strip->SetPosition(0, 0);
    strip->Draw(0);
  }
}

void CPortraitWidget::SetOverlay(int index, bool on) {
  if (index >= 0 && index < OverlayCount) overlays_[index] = on ? 1 : 0;
}

CCharacter* CPortraitWidget::GetCharacter() const { return CCharacter::FromObjectId(character_); }

int32_t CPortraitWidget::Draw(int32_t layer) {
  // Set again at every draw, because ShowUp, ShowDown and ShowHover overwrite shade and would
  // otherwise brighten a dead character.
  if (CCharacter* character = GetCharacter(); character && !character->IsAlive()) shade = 1;
  const int32_t drawn = CControl::Draw(layer);
  for (int i = 0; i < OverlayCount; ++i)
    if (overlays_[i] && overlayPictures_[i]) overlayPictures_[i]->Draw(layer);
  return drawn;
}

void CPortraitWidget::SetPosition(int32_t x, int32_t y) {
  CControl::SetPosition(x, y);
  // Overlays that are switched off are moved as well, so they are in place when SetOverlay turns
  // them on. Move, SetTarget and SetZoomShift do the same.
  for (auto& overlay : overlayPictures_)
    if (overlay) overlay->SetPosition(x, y);
}

void CPortraitWidget::Move(int32_t dx, int32_t dy) {
  CControl::Move(dx, dy);
  for (auto& overlay : overlayPictures_)
    if (overlay) overlay->Move(dx, dy);
}

bool CPortraitWidget::HitTest(int32_t x, int32_t y) {
  // A hit on a shown overlay counts as a hit on the portrait, even where the base control would
  // report none.
  for (int i = 0; i < OverlayCount; ++i)
    if (overlays_[i] && overlayPictures_[i] && overlayPictures_[i]->HitTest(x, y)) return true;
  return CControl::HitTest(x, y);
}

bool CPortraitWidget::SetTarget(CImageBase* target) {
  const bool set = CControl::SetTarget(target);
  for (auto& overlay : overlayPictures_)
    if (overlay) overlay->SetTarget(target);
  return set;
}

void CPortraitWidget::SetZoomShift(int32_t shift) {
  CControl::SetZoomShift(shift);
  for (auto& overlay : overlayPictures_)
    if (overlay) overlay->SetZoomShift(shift);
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
  PortraitLayers& layers = Layers();
  CPalette* palette = ::GetPalette(CPortraitWidget::PaletteName);
  for (size_t i = 0; i < layers.generic.size(); ++i) {
    layers.generic[i] = std::make_unique<CGraphicElement>(files[i]);
    layers.generic[i]->SetPalette(palette);
  }
  for (int set = 0; set < CPortraitWidget::SetCount; ++set)
    for (int layer = 0; layer < CPortraitWidget::LayerCount; ++layer) {
      // The whole strip's width while it is taken as one frame; none for a missing or damaged file.
      auto strip = LoadedOrNull(CPortraitWidget::LayerFile(set, layer), palette);
      // Whole frames only: a strip 1300 pixels wide gives 10 frames, one 100 wide gives 0, and
      // Compose then leaves that layer out.
      const int32_t frames = strip ? strip->GetWidth() / CPortraitWidget::Size : 0;
      layers.frames[set][layer] = frames;
      if (frames > 0) strip->SetFrameCount(frames);
      layers.strips[set][layer] = std::move(strip);
    }
  for (int i = 0; i < CPortraitWidget::OverlayCount; ++i)
    layers.overlays[i] = LoadedOrNull(CPortraitWidget::OverlayFiles[i], palette);
}

// The store itself is a static that lasts until the program exits, so its pictures are released
// here. Frame counts are cleared along with the strips they describe. Portraits still alive keep
// the overlay elements they own.
void FreePortraitLayers() {
  PortraitLayers& layers = Layers();
  for (auto& picture : layers.generic) picture.reset();
  for (auto& set : layers.strips)
    for (auto& strip : set) strip.reset();
  for (auto& set : layers.frames)
    for (int32_t& frames : set) frames = 0;
  for (auto& overlay : layers.overlays) overlay.reset();
}
