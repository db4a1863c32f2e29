/*
 * Shows the map's selected land province and turns clicks on it into orders issued through the
 * player's country. Refresh settles which province is shown, falling back on the player's capital,
 * and rebuilds what depends on it. HandleEvent and Draw look the selected province up again on
 * each call, so both must cope with there being none. The constructor makes the pictures once and
 * Draw places them, which means that the hit tests in OnClick work on the positions of the last
 * draw. Siege progress decides, in input as in drawing, whether the lower half is the siege or the
 * estates, facts and pillage button.
 */
#include "ui/land_province_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/shell_slots.h"
#include "app/static_fonts.h"
#include "character/character.h"
#include "core/culture.h"
#include "core/score_income.h"
#include "core/text_database.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/qz_event.h"
#include "gfx/DirectSound.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/image_lock.h"
#include "gfx/input_translator.h"
#include "gfx/palette.h"
#include "gfx/sprite.h"
#include "gfx/text_button.h"
#include "map/improvement.h"
#include "map/map_view.h"
#include "map/province.h"
#include "map/province_effect.h"
#include "map/terrain.h"
#include "military/division.h"
#include "military/percent_bar.h"
#include "military/unit.h"
#include "platform/random.h"
#include "ui/confirm_dialog.h"
#include "ui/estate_row.h"
#include "ui/main_interface.h"
#include "ui/panel_owner.h"
#include "ui/portrait_icon.h"
#include "ui/unit_panel_support.h"

namespace {

// The index is the province's terrain number, so the order matters. Terrains 4, 6, 7 and 8 share
// the plains picture, and GetTerrainPicture also falls back on entry 4.
constexpr const char* TerrainFiles[CLandProvincePanel::TerrainPictureCount] = {
    "gfx\\interface\\prov_bground_forests.bmp",   "gfx\\interface\\prov_bground_hills.bmp",
    "gfx\\interface\\prov_bground_swamps.bmp",    "gfx\\interface\\prov_bground_mountains.bmp",
    "gfx\\interface\\prov_bground_plains.bmp",    "gfx\\interface\\prov_bground_desert.bmp",
    "gfx\\interface\\prov_bground_plains.bmp",    "gfx\\interface\\prov_bground_plains.bmp",
    "gfx\\interface\\prov_bground_plains.bmp"};
constexpr int32_t AnimationTicks = 5;
constexpr int32_t LootedEffect = 0;
// These three depend on DrawSiege placing the siege frame at 52, 600: the fill starts four pixels
// in from its left and top edges. Both rows are inclusive, which makes the fill 16 rows high. Move
// the frame and these must move with it.
constexpr int32_t SiegeRowTop = 604;
constexpr int32_t SiegeRowBottom = 619;
constexpr int32_t SiegeFillX = 56;

// An 8-bit animation with its palette, from frame 0.
std::unique_ptr<CGraphicElement> Animation(const char* file, const char* palette, int32_t frames) {
  auto element = std::make_unique<CGraphicElement>(file);
  element->SetPalette(::GetPalette(palette));
  element->SetFrameCount(frames);
  element->SetFrame(0);
  element->RestartAnimation(AnimationTicks);
  return element;
}

// The switch between two states of the panel: without a division the soldier, levy bar and levy
// click area are in use, with one they are put away.
bool HasLevyDivision(CProvince& province) { return province.GetDivision() != nullptr; }

// The effects 0..14 the province holds.
int32_t EffectCount(const CProvince& province) {
  // HandleEvent compares this with the length of the icon list, so it must count the same types
  // that RebuildModifierIcons makes icons for. If the two disagreed, the list would be rebuilt on
  // every event.
  int32_t count = 0;
  for (int32_t type = 0; type < EffectTypeCount; ++type) count += province.HasEffect(type) ? 1 : 0;
  return count;
}

}  // namespace

// --- The effect icon ---

CProvinceModifierIcon::CProvinceModifierIcon(int32_t effect)
    : icon_(std::make_unique<CGraphicElement>("gfx\\interface\\province_modifier_icons.bmp")) {
  icon_->SetFrameCount(FrameCount);
  // The frame is the only place the effect number is kept, and GetEffect reads it back. An effect
  // out of range therefore becomes the nearest valid one for the tooltips too: 20 is held as 14,
  // and -1 as 0.
  icon_->SetFrame(std::clamp(effect, 0, FrameCount - 1));
}

CProvinceModifierIcon::~CProvinceModifierIcon() = default;

std::string CProvinceModifierIcon::RolloverText(const CPoint&) {
  const CProvinceEffect* effect = GetProvinceEffect(GetEffect());
  if (!effect) return {};
  std::string text = effect->GetName();
  text += '\n';
  text += effect->GetModifierText();
  return text;
}

std::string CProvinceModifierIcon::SecondRolloverText(const CPoint&) {
  const CProvinceEffect* effect = GetProvinceEffect(GetEffect());
  return effect ? effect->GetExplanation() : std::string();
}

// --- Making ---

CLandProvincePanel::CLandProvincePanel(CPanelOwner* owner) : CInfoPanel(owner) {
  for (int32_t i = 0; i < TerrainPictureCount; ++i) {
    // All nine are loaded up front, so changing the selected province only picks another picture.
    terrainPictures_[size_t(i)] = std::make_unique<CGraphicElement>(TerrainFiles[i]);
    if (CCachedImage* picture = terrainPictures_[size_t(i)]->GetImage()) picture->SetHasColourKeyPixels(true);
  }
  for (uint32_t estate = 0; estate < 4; ++estate) estateRows_[estate] = CEstateRow::MakeRow(estate);
  soldier_ = std::make_unique<CSpriteInstance>();
  constructionAnimation_ = Animation("gfx\\map\\units\\bmp\\build.bmp", "build_palette.bmp", 29);
  informationPicture_ = std::make_unique<CGraphicElement>("gfx\\interface\\prov_info.bmp");
  // The level goes into both names, so level 3 loads castle3.bmp with castle3_palette.bmp.
  // DrawSiege indexes this array with FortificationLevel's result, so it has to cover 0..5.
  for (int32_t level = 0; level < CastleCount; ++level) {
    char file[64], palette[64];
    std::snprintf(file, sizeof file, "gfx\\map\\castle%d.bmp", int(level));
    std::snprintf(palette, sizeof palette, "castle%d_palette.bmp", int(level));
    castles_[size_t(level)] = std::make_unique<CGraphicElement>(file);
    castles_[size_t(level)]->SetPalette(::GetPalette(palette));
  }
  siegeBackground_ = std::make_unique<CGraphicElement>("gfx\\interface\\siege_bg.bmp");
  siegeFrame_ = std::make_unique<CGraphicElement>("gfx\\interface\\siege_progress.bmp");
  siegeAnimation_ = Animation("gfx\\map\\siege_v2.bmp", "siege_v2_palette.bmp", 45);
  levyArea_ = std::make_unique<CGraphicElement>("gfx\\interface\\unit_iro.bmp");
  // Parked far off the screen until Draw places it, so that a click before the first draw does not
  // land on the levy area.
  levyArea_->SetPosition(-1000, -1000);
  landBackground_ = std::make_unique<CGraphicElement>("gfx\\interface\\land_bground.bmp");
  pillageButton_ = std::make_unique<CTextButton>(TextDatabase().GetText("IW_PROV_PILLAGE_ACTION"),
                                                 PanelFont(kFontProformaB12), 0);
  levyBar_ = std::make_unique<CPercentBar>(50, 10, 2);
  constructionBar_ = std::make_unique<CPercentBar>(50, 10, 2);
  for (CPercentBar* bar : {levyBar_.get(), constructionBar_.get()}) {
    bar->SetClipRect(-1000, -1000, 1000, 1000);
    bar->SetPosition(-1000, -1000);
  }
}

// Defined here because the header only forward-declares types such as CEstateRow and CPercentBar,
// and unique_ptr needs the full type to delete its object.
CLandProvincePanel::~CLandProvincePanel() = default;

CCountry* CLandProvincePanel::Player() const {
  CPanelOwner* owner = GetOwner();
  return owner ? owner->GetPlayerCountry() : nullptr;
}

CGraphicElement& CLandProvincePanel::GetTerrainPicture(int32_t terrain) const {
  // A terrain outside 0..8 gets the plains picture, so the returned reference is usable for
  // damaged or unknown terrain numbers as well.
  return *terrainPictures_[size_t(terrain >= 0 && terrain < TerrainPictureCount ? terrain : 4)];
}

// Kind 4 marks a province handle. Refresh accepts the same kind as a pending target, so the two
// must agree for the way back to this panel to work.
CObjectId CLandProvincePanel::GetTarget() { return CObjectId{4, provinceId_}; }

void CLandProvincePanel::RebuildModifierIcons() {
  CListItems icons;
  if (const CProvince* province = SelectedProvince())
    for (int32_t type = 0; type < EffectTypeCount; ++type)
      if (province->HasEffect(type)) icons.push_back(std::make_unique<CProvinceModifierIcon>(type));
  // The old list goes before the new one is made. With no province selected the new list is empty
  // rather than null.
  modifierIcons_.reset();
  modifierIcons_ = std::make_unique<CListBox>(0, 0, 168, 36, std::move(icons), 0, false);
}

void CLandProvincePanel::Refresh() {
  // The steps build on each other: the pending target moves the selection first, then the capital
  // steps in if nothing is selected, and only the province that results is checked and shown.
  CPanelOwner* owner = GetOwner();
  if (!owner) return;
  // 1.
  buildMenu_ = 0;
  // 2. Only a land province's handle selects: the BACK history hands back what the panel showed.
  const CObjectId shown = owner->GetPendingTarget();
  // The id is unsigned, so its range is checked before the cast to a signed province number.
  if (shown.kind == 4 && shown.id >= 1 && shown.id <= uint32_t(MaxProvinceId)) CMapCamera::SelectProvince(int32_t(shown.id));
  // 3.
  owner->currentProvince = uint32_t(std::max(CMapCamera::GetSelectedProvince(), 0));
  // SelectedProvince is asked again after this block, since selecting the capital changes its
  // answer.
  if (!SelectedProvince()) {
    CCountry* player = Player();
    const CProvince* capital = player ? player->GetCapitalProvince() : nullptr;
    if (capital && capital->GetId() >= 1) CMapCamera::SelectProvince(int32_t(capital->GetId()));
  }
  // 4. Sea, wasteland, or nothing to fall back on.
  CProvince* province = SelectedProvince();
  if (!province || !province->GetOwner()) {
    // Leaving here keeps provinceId_, the title, the soldier and the icons as the last land
    // province left them.
    owner->ShowPanel(CPanelOwner::PlainPanel, 1);
    return;
  }
  // 5.
  provinceId_ = province->GetId();
  owner->SetPanelTitle(province->GetName());
  // 6.
  soldier_->SetKey(uint32_t(CultureGroupOf(province->GetCulture())), 0, 0, 10, 1);
  // 7.
  RebuildModifierIcons();
}

// --- Input ---

void CLandProvincePanel::KeepSiegeSounds() {
  // Runs for each event that gets this far during a siege, so a new sound starts only when neither
  // of the two is playing. A roll below 20 picks the battering ram, any other the catapult: 19
  // gives the ram, 20 the catapult.
  CSoundDevice* sound = SoundDeviceSlot().get();
  if (!sound || sound->IsPlaying(BatteringRamSound) || sound->IsPlaying(CatapultSound)) return;
  sound->PlayDefault(PresentationRandom().Next() % 100 < 20 ? BatteringRamSound : CatapultSound);
}

int CLandProvincePanel::OnClick(CProvince& province, int32_t x, int32_t y) {
  // Not checked for null here: HandleEvent calls this only after it has found a player whose ruler
  // rules the province. The small targets are tested before the terrain picture, so that a hit on
  // them is not taken for a toggle of the build menu.
  CCountry* player = Player();
  // 1.
  if (!HasLevyDivision(province) && levyArea_->HitTest(x, y) && player->CanRaiseLevy(province.GetId())) {
    player->IssueMobilizeProvince(province.GetId(), 0);
    return HandlerAnswer::Handled;
  }
  // 2.
  if (province.IsConstructing() && constructionAnimation_->HitTest(x, y) && province.GetOwner() == player) {
    // The click cancels nothing by itself. It hands a confirmation dialog over to the main
    // interface, which owns it from then on. Without a main interface the click still counts as
    // taken.
    if (CMainInterface* main = GetMainInterface()) {
      auto dialog = std::make_unique<CConstructionCancelDialog>(player, province);
      dialog->Build();
      main->OpenConfirmation(std::move(dialog));
    }
    return HandlerAnswer::Handled;
  }
  // 3.
  if (GetTerrainPicture(province.GetTerrain()).HitTest(x, y)) {
    // During a construction the menu stays as it is, yet the click is still taken.
    if (!province.IsConstructing()) buildMenu_ = buildMenu_ ? 0 : 1;
    return HandlerAnswer::Handled;
  }
  return HandlerAnswer::NotHandled;
}

int CLandProvincePanel::HandleEvent(CQZEvent& event) {
  // The event passes through stages, and answer carries the outcome from one to the next. Tests
  // such as if (rows) and if (clicked) rely on NotHandled being zero.
  CPanelOwner* owner = GetOwner();
  const uint32_t type = event.GetType();
  // 1.
  if (owner && (type == _CQZEVT_TIMER_MONTH_ || type == _CQZEVT_REFRESHWINDOWS_)) {
    // Refresh closes the build menu, so its state is carried across the showing and an open menu
    // survives the turn of the month.
    const uint8_t menu = buildMenu_;
    owner->ShowPanel(CPanelOwner::LandProvincePanel, 1);
    buildMenu_ = menu;
  }
  // 2.
  int answer = CInfoPanel::HandleEvent(event);
  if (answer == HandlerAnswer::NotHandled) {
    // These three get only the events that the base panel left over, and their own answers are not
    // used.
    siegeAnimation_->HandleEvent(event);
    constructionAnimation_->HandleEvent(event);
    soldier_->HandleEvent(event);
  }
  // Looked up after the panel has been shown again, because Refresh can move the selection.
  CProvince* province = SelectedProvince();
  CCountry* player = Player();
  if (!province || !player) return answer;
  // 3.
  if (modifierIcons_ && modifierIcons_->GetCount() != size_t(EffectCount(*province))) RebuildModifierIcons();
  // 4.
  for (int32_t i = 0; i < ImprovementTypeCount && buildMenu_; ++i) {
    CImprovement* improvement = GetImprovement(i);
    // CanBuild decides whether the improvement is offered at all. The player's own
    // CanBuildImprovement then only switches the offered button between enabled and disabled,
    // before it sees the event.
    if (!improvement || !province->CanBuild(i)) continue;
    if (player->CanBuildImprovement(*province, i))
      improvement->EnablePossible();
    else
      improvement->DisablePossible();
    // One button's take is kept while the others are offered the event.
    if (improvement->ForwardPossibleEvent(event)) answer = HandlerAnswer::Handled;
    if (improvement->WasPossibleActivated()) {
      // Once the order is out the menu closes and the event ends here, so the same click cannot
      // also reach OnClick, the estate rows or the pillage button.
      player->IssueStartProvinceImprovement(*province, i);
      buildMenu_ = 0;
      return answer;
    }
  }
  // 5.
  if (answer == HandlerAnswer::NotHandled && type == _CQZEVT_MOUSELBUP_ && player->GetRuler() &&
      province->IsRuledBy(player->GetRuler())) {
    // Reached on a button release that nothing before has taken, and only in a province that the
    // player's ruler rules himself.
    int32_t x = 0, y = 0;
    InputEventPoint(event, x, y);
    if (const int clicked = OnClick(*province, x, y)) return clicked;
  }
  if (province->GetSiegeProgress() == 0.0f) {
    // 6.
    int rows = HandlerAnswer::NotHandled;
    // There is no early exit: each estate row sees the event even after another has taken it, and
    // the first non-zero answer is kept.
    for (auto& row : estateRows_)
      if (const int taken = row->HandleEvent(event); taken && !rows) rows = taken;
    if (rows) answer = rows;
    // The state is set anew before the button gets the event, so a click is judged by whether the
    // effect can be applied now.
    pillageButton_->Enable();
    if (!player->CanApplyEffectIn(*province, LootedEffect)) pillageButton_->Disable();
    if (!rows) {
      answer = pillageButton_->HandleEvent(event);
      if (pillageButton_->clicked) player->IssueAddProvinceEffect(*province, LootedEffect);
    }
  } else {
    // 7.
    KeepSiegeSounds();
    // The list is null until DrawSiege has found a commander for the first time.
    if (answer == HandlerAnswer::NotHandled && besiegerList_) answer = besiegerList_->HandleEvent(event);
  }
  return answer;
}

// --- Figures ---

int32_t CLandProvincePanel::FortificationLevel(const CProvince& province) {
  // The loop does not stop at the first hit, so the highest fortification wins: a province with 39
  // and 41 gets level 3, one with none gets 0.
  int32_t level = 0;
  for (int32_t i = 0; i < 5; ++i)
    if (province.HasImprovement(FirstFortification + i)) level = i + 1;
  return level;
}

float CLandProvincePanel::ConstructionFraction(const CProvince& province) {
  // Begun on day 100 and due on day 160, a construction is at 15 / 60 = 0.25 on day 115. The
  // result is not limited to 1 here. A due date on or before the start gives 0 instead of a
  // division by zero.
  const int32_t start = province.GetConstructionStart().ToDayNumber();
  const int32_t total = province.GetCompletionDate().ToDayNumber() - start;
  const int32_t elapsed = EventHooks().Today().ToDayNumber() - start;
  return total > 0 ? float(elapsed) / float(total) : 0.0f;
}

float CLandProvincePanel::LevyFraction(CProvince& province) {
  // The current size is made a float before dividing, as whole numbers would lose the share: 300
  // of 1200 men gives 0.25.
  const int32_t full = province.GetMaximumRegimentSize().Total();
  return full > 0 ? float(province.GetCurrentRegimentSize().Total()) / float(full) : 0.0f;
}

uint16_t CLandProvincePanel::SiegeBarColour(float remaining) {
  // Both limits belong to the lower band: 0.25 is still red and 0.5 still yellow, and anything
  // above is green. Each call gives the same colour in its 565 and 555 form.
  if (remaining <= 0.25f) return FormColour(0xF800, 0x7C00);
  if (remaining <= 0.5f) return FormColour(0xFFE0, 0x7FE0);
  return FormColour(0x07E0, 0x03E0);
}

CLandProvincePanel::Besiegers CLandProvincePanel::CountBesiegers(CProvince& province) {
  Besiegers found;
  // The province's own besieger comes first when it is a character. Otherwise the loop below takes
  // the commander of the first counted unit that has one.
  if (CCharacter* besieger = dynamic_cast<CCharacter*>(province.GetBesieger())) found.commander = besieger;
  // Hostility is measured against whoever controls the province, and against the owner only when
  // there is no controller.
  CCountry* controller = province.GetController() ? province.GetController() : province.GetOwner();
  if (!controller) return found;
  for (auto* node = province.GetUnits().GetHeadNode(); node; node = node->next) {
    // Nodes marked deleted are still linked in the list, so they have to be stepped over here and
    // in the division loop.
    CUnit* unit = node->deleted ? nullptr : node->element;
    // Only hostile armies standing still count: one that is retreating or has a path to follow is
    // passing through.
    if (!unit || unit->IsRetreating() || !unit->GetPath().empty() || !unit->GetOwner() ||
        !controller->IsHostileTo(unit->GetOwner()->GetCountryId()))
      continue;
    if (!found.commander) found.commander = unit->GetCommander();
    for (auto* division = unit->GetDivisions().GetHeadNode(); division; division = division->next) {
      if (division->deleted || !division->element) continue;
      found.men += division->element->GetTotalMen();
      // One engine per division with a siege train, whatever its size: three divisions, two of
      // them with a train, give 2.
      if (division->element->siegeTrain) ++found.engines;
    }
  }
  return found;
}

// --- Drawing ---

int32_t CLandProvincePanel::Draw(int32_t layer) {
  CInfoPanel::Draw(layer);
  // Reset ahead of the early return, so that a width from an earlier siege does not outlive it.
  siegeFillWidth_ = -1;
  CProvince* province = SelectedProvince();
  if (!province) return 0;
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  const int32_t x = GetX(), y = GetY();
  const CPoint origin{x, y};
  // 1.
  landBackground_->SetPosition(0, y + 24);
  landBackground_->Draw(0);
  // The picture is moved into place on each draw, and OnClick tests clicks against it there.
  CGraphicElement& terrain = GetTerrainPicture(province->GetTerrain());
  terrain.SetPosition(x, y);
  terrain.Draw(layer);
  for (auto& row : estateRows_) row->Draw(origin, layer);
  // 2.
  for (int32_t i = 0; i < ImprovementTypeCount; ++i) {
    const CImprovement* improvement = GetImprovement(i);
    // A superseded improvement is drawn neither as built nor as possible.
    if (!improvement || province->IsImprovementSuperseded(i)) continue;
    if (province->HasImprovement(i))
      improvement->DrawCompleted(origin, frame);
    else if (buildMenu_ && province->CanBuild(i))
      improvement->DrawPossible(origin, frame);
  }
  // 3.
  if (province->IsConstructing()) {
    if (const CImprovement* building = GetImprovement(province->GetUnderConstruction()))
      building->DrawUnderConstruction(origin, frame);
    constructionAnimation_->SetPosition(x + 180, y + 180);
    constructionAnimation_->Draw(0);
    // The bar takes whole percents, so a fraction of 0.25 is passed as 25.
    constructionBar_->DrawColoured(Truncated(double(ConstructionFraction(*province)) * 100.0), 0);
    constructionBar_->SetPosition(x + 180, y + 258);
    constructionBar_->Draw(CSprite::PanelLayer);
  } else {
    constructionBar_->SetPosition(-1000, -1000);
  }
  // 4.
  if (!HasLevyDivision(*province)) {
    soldier_->SetPosition(x - 24, y + 180);
    soldier_->GetSprite().SetClipRect(-1000, -1000, 1000, 1000);
    soldier_->Draw(CSprite::PanelLayer);
    levyArea_->SetPosition(x + 18, y + 202);
    levyBar_->DrawColoured(Truncated(double(LevyFraction(*province)) * 100.0), 0);
    levyBar_->SetPosition(x + 10, y + 258);
    levyBar_->Draw(CSprite::PanelLayer);
  } else {
    // Put away together, so that neither the area nor the bar keeps its place from an earlier
    // draw.
    levyArea_->SetPosition(-1000, -1000);
    levyBar_->SetPosition(-1000, -1000);
  }
  // 5. - 6.
  if (province->GetSiegeProgress() > 0.0f)
    DrawSiege(*province, layer);
  else
    DrawFacts(*province, x, y);
  // 7.
  GetBottomLeaf().SetPosition(x, BottomLeafY);
  GetBottomLeaf().Draw(0);
  return 0;
}

void CLandProvincePanel::DrawSiege(CProvince& province, int32_t layer) {
  // Everything in this method stands at fixed screen coordinates, not relative to the panel's x
  // and y as in DrawFacts. The fill's row and column constants count on that.
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  // 1.
  siegeBackground_->SetPosition(0, 320);
  siegeBackground_->Draw(0);
  // 2. - 3.
  const Besiegers besiegers = CountBesiegers(province);
  // The portrait list is remade only when the commander changes, not on every draw, so it can
  // handle events between draws.
  if (besiegers.commander && besiegers.commander->GetId() != besiegerShown_) {
    besiegerShown_ = besiegers.commander->GetId();
    besiegerList_ = PortraitBox(100, 100, 64, besiegerShown_, 2);
  }
  // 4.
  if (besiegerList_) {
    besiegerList_->SetPosition(20, 340);
    besiegerList_->Draw(0);
  }
  CFont* values = PanelFont(kFontProformaB12);
  if (values && frame) {
    values->DrawTextShadowed(std::to_string(besiegers.men).c_str(), 112, 344, frame, PanelWhite());
    values->DrawTextShadowed(std::to_string(besiegers.engines).c_str(), 112, 364, frame, PanelWhite());
  }
  // 5.
  siegeAnimation_->SetPosition(100, 390);
  siegeAnimation_->Draw(0);
  // 6.
  CGraphicElement& castle = *castles_[size_t(FortificationLevel(province))];
  // The castles differ in height, so each is placed by its bottom edge at 572: a picture 100
  // pixels high starts at 472.
  castle.SetPosition(28, 572 - castle.GetHeight());
  castle.Draw(layer);
  // 7. A damaged progress past 1 or below 0 keeps the fill inside the frame.
  siegeFrame_->SetPosition(52, 600);
  siegeFrame_->Draw(0);
  const float progress = province.GetSiegeProgress();
  // The bar shows what is left to hold out, so it shrinks as the siege advances. The finite check
  // comes first because std::clamp would let a NaN through, and the conversion to a whole width
  // below needs a real number.
  const float remaining = IsFiniteShare(progress) ? std::clamp(1.0f - progress, 0.0f, 1.0f) : 0.0f;
  siegeFillColour_ = SiegeBarColour(remaining);
  // Eight pixels are the frame's two borders of four. With a frame 108 wide and progress 0.25,
  // remaining is 0.75 and the fill 75 pixels. A frame narrower than 8 gives 0, not a negative
  // width.
  siegeFillWidth_ = std::max(int32_t(float(siegeFrame_->GetWidth() - 8) * remaining), 0);
  // The fill writes 16-bit pixels directly, so any other depth gets none. Width and colour are
  // already stored by then and can be read in either case.
  if (!frame || frame->GetBytesPerPixel() != 2) return;
  CImageLock lock(*frame);
  if (!lock.Pixels()) return;
  // Both the right edge here and the row test below stop at the image's size, which keeps the
  // writes inside its memory on a small display.
  const int32_t right = std::min(SiegeFillX + siegeFillWidth_, frame->GetWidth());
  for (int32_t row = SiegeRowTop; row <= SiegeRowBottom && row < frame->GetHeight(); ++row) {
    // The row is widened before it is multiplied by the pitch, and the pitch is used instead of
    // the width because lines may be padded. The column is doubled because a pixel takes two
    // bytes.
    uint8_t* line = lock.Pixels() + ptrdiff_t(row) * frame->GetPitch();
    for (int32_t column = SiegeFillX; column < right; ++column)
      std::memcpy(line + column * 2, &siegeFillColour_, 2);
  }
}

void CLandProvincePanel::DrawFacts(CProvince& province, int32_t x, int32_t y) {
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  CFont* labels = PanelFont(kFontProforma12);
  CFont* values = PanelFont(kFontProformaB12);
  const uint16_t white = PanelWhite();
  // The rows of facts are offsets from this line: with the panel at y 0 it is 440, religion stands
  // at 475 and supply at 531.
  const int32_t r0 = y + FactsTop;
  if (labels && values && frame) {
    const auto triple = [&](const CScoreIncome& score, int32_t row) {
      const float figures[3] = {score.GetGold(), score.GetPiety(), score.GetPrestige()};
      // Gold, piety and prestige stand 30 pixels apart, at x + 126, x + 156 and x + 186. The
      // format rounds to whole numbers, so 12.6 shows as 13.
      for (int32_t i = 0; i < 3; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", double(figures[i]));
        values->DrawTextShadowed(text, x + 126 + 30 * i, row, frame, white);
      }
    };
    const CModifier& modifier = province.GetModifier();
    triple(modifier.GetProvinceIncome(province), r0 - 1);
    labels->DrawText(TextDatabase().GetText("IW_PROV_INCOME"), x + 36, r0, frame, white);
    triple(modifier.GetProvincePlunder(province), r0 + 15);
    labels->DrawText(TextDatabase().GetText("IW_PROV_PLUNDER"), x + 36, r0 + 18, frame, white);
    const auto fact = [&](const char* key, const char* value, int32_t row) {
      labels->DrawText(TextDatabase().GetText(key), x + 36, row, frame, white);
      values->DrawTextShadowed(value ? value : "", x + 126, row, frame, white);
    };
    fact("IW_PROV_RELIGION", ReligionDisplayName(province.GetReligion()), r0 + 35);
    fact("IW_PROV_CULTURE", CultureDisplayName(province.GetCulture()), r0 + 49);
    fact("IW_PROV_TERRAIN", GetTerrainName(province.GetTerrain()), r0 + 63);
    const int32_t level = FortificationLevel(province);
    // The reverse of FortificationLevel: level 3 leads back to improvement 39 + 3 - 1 = 41. Level
    // 0 has no improvement and shows the text for none.
    const CImprovement* fort = level ? GetImprovement(FirstFortification + level - 1) : nullptr;
    fact("IW_PROV_FORTS", fort ? fort->GetName() : TextDatabase().GetText("NONE"), r0 + 77);
    const std::string support = std::to_string(Truncated(double(province.GetSupportLimit(Player()))));
    fact("IW_PROV_SUPPORT", support.c_str(), r0 + 91);
  }
  if (modifierIcons_) {
    modifierIcons_->SetPosition(36, y + 550);
    modifierIcons_->Draw(0);
  }
  // Centred by halves: a panel 300 wide and a button 100 wide put it at 150 - 50 = 100.
  pillageButton_->SetPosition(GetWidth() / 2 - pillageButton_->GetWidth() / 2, y + 588);
  pillageButton_->Draw(0);
}
