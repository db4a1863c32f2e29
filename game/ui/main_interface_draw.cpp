// The main interface's drawing: the five layers it stands in the handler chain with, the top bar with the
// realm's figures, the ruler's portrait and arms, the alert icons, the save label and the tooltip box.
#include <algorithm>
#include <cstdio>

#include "app/game.h"
#include "app/game_date.h"
#include "app/static_fonts.h"
#include "character/character.h"
#include "character/coat_of_arms.h"
#include "character/trait_ids.h"
#include "core/list.h"
#include "core/text_database.h"
#include "country/country_hooks.h"
#include "events/game_clock.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/input_translator.h"
#include "gfx/list_box.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/sprite.h"
#include "gfx/text_widgets.h"
#include "gfx/window.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "ui/cheat_flags.h"
#include "ui/info_panel.h"
#include "ui/main_interface.h"
#include "ui/portrait_icon.h"

namespace {

constexpr uint16_t PureWhite = 0xFFFF;
// The top bar's right end stands here whatever the screen's width.
constexpr int32_t TopBarRight = 1024;
constexpr int32_t TooltipMaxWidth = 400;
constexpr int32_t TooltipMaxHeight = 590;
// Room for the frame round the tooltip's lines.
constexpr int32_t TooltipPadding = 23;
// Clock ticks the pointer rests before the delayed text joins.
constexpr int64_t DelayedTextTicks = 50;

uint16_t Bright() { return FormColour(0xF6F6, 0x7B76); }
uint16_t Dim() { return FormColour(0xC618, 0x6318); }

bool ClockRunning() {
  const CGameClock* clock = GetGameClock();
  return clock && clock->IsRunning();
}

// A rule across the tooltip as wide as its lines.
class CTooltipSeparator : public CSeparatorLine {
public:
  explicit CTooltipSeparator(int32_t width) : width_(width) {}
  int32_t GetWidth() override { return width_; }

private:
  int32_t width_;
};

// The smallest 8k + 1 not below the size, and the largest 8k + 1 not above it.
int32_t FrameSizeAtLeast(int32_t size) { return size <= 1 ? 1 : (size - 1 + 7) / 8 * 8 + 1; }
int32_t FrameSizeAtMost(int32_t size) { return size < 1 ? 1 : (size - 1) / 8 * 8 + 1; }

}  // namespace

// --- Ruler widgets and owner arms ---

bool CMainInterface::RulerWidgetsStale() const {
  CCharacter* ruler = GetRuler();
  if (ruler != widgetsRuler) return true;
  // The controller of the papacy is chosen once the game has started, after the first frames.
  if (ruler && rulerPortrait && ruler->IsPapalController() != widgetsPapalController) return true;
  // A tag change renumbers the country; the arms show the new one once the ruler holds a title.
  return ruler && (rulerArms || rulerPortrait) && !ruler->GetTitles().IsEmpty() && GetCountryId() != widgetsCountry;
}

void CMainInterface::RebuildRulerWidgets() {
  CCharacter* ruler = GetRuler();
  widgetsRuler = ruler;
  widgetsCountry = GetCountryId();
  widgetsPapalController = ruler && ruler->IsPapalController();
  rulerArms.reset();
  rulerPortrait.reset();
  if (!ruler) return;
  rulerArms = std::make_unique<CCoatOfArmsWidget>(*ruler);
  rulerArms->SetZoomShift(1);
  rulerPortrait =
      std::make_unique<CListBox>(100, 100, 128, 128, std::make_unique<CPortraitIcon>(ruler->GetId()), 0, false);
}

CCoatOfArmsWidget* CMainInterface::GetRulerArmsWidget() {
  if (RulerWidgetsStale()) RebuildRulerWidgets();
  return rulerArms.get();
}

CGraphicElement* CMainInterface::GetCrusadeBanner() {
  const CCharacter* ruler = GetRuler();
  return ruler && ruler->HasTrait(TRAIT_CRUSADER) ? intenseCrusadeBanner.get() : crusadeBanner.get();
}

void CMainInterface::UpdateOwnerArms() {
  const CProvince* selected = GetProvince(CMapCamera::GetSelectedProvince());
  const CCountry* owner = selected ? selected->GetOwner() : nullptr;
  CCharacter* ruler = owner ? owner->GetRuler() : GetRuler();
  const CObjectId rulerId = ruler ? ruler->GetId() : NullObjectId;
  const uint32_t country = ruler ? ruler->GetCountryIndex() : 0;
  if (rulerId == ownerArmsRuler && country == ownerArmsCountry) return;
  ownerArms.reset();
  if (ruler) {
    ownerArms = std::make_unique<CCoatOfArmsWidget>(*ruler);
    ownerArms->SetZoomShift(2);
  }
  ownerArmsRuler = rulerId;
  ownerArmsCountry = country;
}

// --- The tooltip's frame ---

void CMainInterface::PlaceTooltipFrame(int32_t width, int32_t height) {
  const int32_t frameWidth = FrameSizeAtLeast(width), frameHeight = FrameSizeAtMost(height + 1);
  if (tooltipFrame && tooltipFrameWidth == frameWidth && tooltipFrameHeight == frameHeight) return;
  tooltipFrame.reset();
  CPoint at{0, 0};
  tooltipFrame = std::make_unique<CWindow>(&at, frameWidth, frameHeight, 7);
  tooltipFrameWidth = frameWidth;
  tooltipFrameHeight = frameHeight;
}

int32_t CMainInterface::PanelColumnTop() {
  const CScreenRoot* root = GetScreenRoot();
  const CGraphicElement* top = root ? root->GetTop() : nullptr;
  return top ? top->GetY() + top->GetHeight() : 0;
}

const char* CMainInterface::GetSaveLabel() const {
  if (autosaveFlag) return "AUTOSAVE";
  const CGame* game = GetGame();
  return game && game->saveRequested ? "NORMALSAVE" : nullptr;
}

// --- Drawing ---

namespace {

// Layer 3: the flash over each selected army.
void DrawSelectionFlashes(CMainInterface& mi) {
  CSprite* flash = mi.selectionFlash.get();
  if (!flash || !mi.selection) return;
  for (auto* node = mi.selection->GetHeadNode(); node; node = node->next) {
    if (node->deleted || !node->element) continue;
    const CPoint at = node->element->GetSprite().GetScreenPosition();
    flash->SetPosition(at.x, at.y);
    flash->Draw(3);
  }
}

// Layer 0: the box selection, the panel column with its header, the owner's arms, the
// crusade banner, the chat and the open confirmation.
void DrawPanelColumn(CMainInterface& mi) {
  const CMainInterfaceHooks& hooks = MainInterfaceHooks();
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  // 1.
  if (frame && MapDisplayOptions()[1] && CInputTranslator::IsLeftButtonDown() && mi.IsBoxSelecting()) {
    const CPoint from = mi.dragStart;
    const CInputPoint to = CInputTranslator::GetMousePosition();
    frame->penColour = PureWhite;
    frame->DrawLine(from.x, from.y, to.x, from.y);
    frame->DrawLine(to.x, from.y, to.x, to.y);
    frame->DrawLine(to.x, to.y, from.x, to.y);
    frame->DrawLine(from.x, to.y, from.x, from.y);
  }
  // 2. (The order markers draw themselves from the handler chain.)
  // 3.
  if (CInfoPanel* panel = mi.GetCurrentPanel()) panel->Draw(0);
  // 4.
  const int32_t headerY = CMainInterface::PanelColumnTop() + 2;
  if (mi.headerPicture) {
    mi.headerPicture->SetPosition(0, headerY);
    mi.headerPicture->Draw(0);
  }
  Font(kFontProforma12)->DrawTextCentred(mi.panelTitle.c_str(), 122, headerY, frame, 0);
  // 5.
  if (mi.ownerArms) {
    mi.ownerArms->SetPosition(108, 8);
    mi.ownerArms->Draw(0);
  }
  // 6.
  const auto& crusadeActive = CountryHooks().crusadeActive;
  if (crusadeActive && crusadeActive())
    if (CGraphicElement* banner = mi.GetCrusadeBanner()) {
      banner->SetPosition(244, 0);
      banner->Draw(0);
    }
  // 7.
  if (hooks.chatDraw) hooks.chatDraw(0);
  if (mi.openConfirmation) mi.openConfirmation->Draw(0);
}

// The province the pointer is over, as the map's hit test finds it.
int32_t ProvinceUnderPointer(CMainInterface& mi) {
  const CInputPoint m = CInputTranslator::GetMousePosition();
  mi.HitTestProvince(m.x, m.y);
  return mi.hoveredProvince;
}

// Layer 2: the province number, the interface's windows, the save label and the alert icons.
void DrawStatusLayer(CMainInterface& mi) {
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  const int32_t width = CDisplayManager::GetScreenWidth(), height = CDisplayManager::GetScreenHeight();
  CFont* bold = Font(kFontProformaB12);
  // 1.
  if (ShowIdCheatSwitch) {
    char text[32];
    std::snprintf(text, sizeof text, "PROV #%d", ProvinceUnderPointer(mi));
    bold->DrawTextRightShadowed(text, width - 16, height - bold->GetHeight() - 1, frame, PureWhite);
  }
  // 2.
  mi.windowGroup.SetPosition(252, 34);
  mi.windowGroup.Draw(2);
  // 3.
  if (const char* label = mi.GetSaveLabel())
    bold->DrawTextCentredShadowed(TextDatabase().GetText(label), 244 + (width - 244) / 2, ClockRunning() ? 40 : 56,
                                  frame, PureWhite);
  // 4. Active alerts line up leftwards from the right edge; the others stand where nothing can hit them.
  int32_t x = width - 50;
  const int32_t y = width > 1024 ? 20 : 23;
  for (int32_t i = 0; i < CMainInterface::AlertCount; ++i) {
    CControl* button = mi.alertButtons[i].get();
    if (!button) continue;
    if (mi.IsAlertActive(i)) {
      button->SetFrame(i);
      button->SetPosition(x, y);
      button->Draw(2);
      x -= 50;
    } else {
      button->SetPosition(-1000, -1000);
    }
  }
  // 5. The label was shown in the frame drawn before the save is written.
  mi.autosaveFlag = 0;
}

void DrawAt(CGraphicElement* picture, int32_t x, int32_t y, int32_t layer) {
  if (!picture) return;
  picture->SetPosition(x, y);
  picture->Draw(layer);
}

// Layer 5 while the end-of-year report is closed: the top bar with the date and the realm's figures, and
// the ruler's portrait and arms.
void DrawTopBar(CMainInterface& mi) {
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  // 1.
  if (mi.topBar) DrawAt(mi.topBar.get(), TopBarRight - mi.topBar->GetWidth(), 0, 5);
  DrawAt(mi.bannerAdd.get(), TopBarRight, 0, 5);
  // 2.
  DrawAt(mi.pauseButton.get(), 810, 0, 5);
  // 3.
  if (const CGameClock* clock = GetGameClock()) {
    char date[64];
    FormatGameDate(date, sizeof date, *clock->GetDate());
    Font(kFontProformaB12)->DrawTextShadowed(date, 850, 8, frame, clock->IsRunning() ? Bright() : Dim());
  }
  // 4.
  CFont* figures = Font(kFontLafayette30);
  const auto figure = [&](const char* text, int32_t x, int32_t y) {
    figures->DrawTextShadowed(text, x, y, frame, Bright());
  };
  const auto whole = [&](float value, int32_t x) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", int32_t(value));
    figure(text, x, 8);
  };
  char stability[32];
  std::snprintf(stability, sizeof stability, "%+.0f", double(mi.GetStability()));
  figure(stability, 370, 10);
  const CScoreTriple score = mi.GetRulerScore();
  DrawAt(mi.moneyIcon.get(), 400, 0, 5);
  whole(score.GetGold(), 430);
  DrawAt(mi.prestigeIcon.get(), 484, 0, 5);
  whole(score.GetPrestige(), 518);
  DrawAt(mi.pietyIcon.get(), 568, 0, 5);
  whole(score.GetPiety(), 598);
  // 5.
  CCoatOfArmsWidget* arms = mi.GetRulerArmsWidget();
  if (arms) arms->SetPosition(240, 88);
  if (mi.rulerPortrait) {
    mi.rulerPortrait->SetPosition(240, 0);
    mi.rulerPortrait->Draw(5);
  }
  if (arms) arms->Draw(5);
}

// Layer 5 always: the tooltip box beside the pointer, the delayed text joining once the pointer rests.
void DrawTooltip(CMainInterface& mi) {
  CScrollList* list = mi.tooltipList.get();
  if (!list) return;
  CFont* font = Font(kFontProforma12);
  const auto widthOf = [&](const std::string& text) {
    return std::min(font->GetTextWidth(text.c_str()) + TooltipPadding, TooltipMaxWidth);
  };
  // 1.
  int32_t width = widthOf(mi.instantText);
  const CInputPoint mouse = CInputTranslator::GetMousePosition();
  int32_t x = mouse.x + 32, y = mouse.y + 32;
  // 2. The frame image may have been made anew since the last frame.
  DeleteAll<CTextWidget>(*list);
  list->SetTarget(CDisplayManager::GetFrameImage());
  list->colour = 0;
  // 3.
  const CGameClock* clock = GetGameClock();
  const bool delayedDue = !mi.delayedText.empty() && clock &&
                          int64_t(clock->GetTickCounter()) > int64_t(InputState().lastMoveTick) + DelayedTextTicks;
  if (mi.instantText.empty() && !delayedDue) return;
  // 4.
  list->ScrollToTop();
  if (!mi.instantText.empty()) list->AddText(mi.instantText.c_str());
  if (delayedDue) {
    width = std::max(width, widthOf(mi.delayedText));
    if (!mi.instantText.empty()) {
      auto* rule = new CTooltipSeparator(width - TooltipPadding);
      rule->target = list->GetTarget();
      list->AddTail(rule);
    }
    list->AddText(mi.delayedText.c_str());
  }
  // 5. Kept 8 pixels inside the screen.
  const int32_t height = std::min(list->GetContentHeight() + 14, TooltipMaxHeight);
  const int32_t screenWidth = CDisplayManager::GetScreenWidth(), screenHeight = CDisplayManager::GetScreenHeight();
  if (x + width > screenWidth - 8) x = screenWidth - 8 - width;
  if (y + height > screenHeight - 8) y = screenHeight - 8 - height;
  // 6.
  x &= ~1;
  mi.PlaceTooltipFrame(width, height);
  if (CDrawImage* surface = mi.tooltipFrame->GetSurface()) surface->Blit(x, y, CDisplayManager::GetFrameImage());
  list->SetPosition(x + 10, y + 5);
  list->Draw(5);
}

}  // namespace

int32_t CMainInterface::Draw(int32_t layer) {
  const CMainInterfaceHooks& hooks = MainInterfaceHooks();
  // The hint window's full-screen help covers everything.
  if (hooks.hintFullScreen && hooks.hintFullScreen()) return 0;
  switch (layer) {
    case 3:
      DrawSelectionFlashes(*this);
      break;
    case 0:
      DrawPanelColumn(*this);
      break;
    case 2:
      DrawStatusLayer(*this);
      break;
    case 4:
      if (hooks.reportDraw) hooks.reportDraw(4);
      if (hooks.pauseRequestWindowDraw) hooks.pauseRequestWindowDraw(4);
      break;
    case 5:
      if (!(hooks.reportOpen && hooks.reportOpen())) DrawTopBar(*this);
      DrawTooltip(*this);
      break;
    default:
      break;
  }
  return 0;
}
