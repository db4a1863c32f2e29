/*
 * Draws a short text once into a sprite's own image and lets it climb over a province's town until
 * its time is up. The constructor does all the drawing; afterwards each animation tick only moves
 * the sprite, and a Done answer hands it to the handler chain for deletion. Each text enters one
 * shared list when built and leaves it when destroyed, which lets shut-down find those still
 * alive.
 */
#include "map/floating_text.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "app/shell_hooks.h"
#include "core/named_object.h"
#include "core/text_format.h"
#include "events/animation_tick_event.h"
#include "gfx/cached_image.h"
#include "gfx/font.h"
#include "gfx/handler_chain.h"
#include "gfx/text_widgets.h"
#include "map/province.h"
#include "ui/main_interface.h"

namespace {

constexpr int32_t TextPriority = 401;

// Plain pointers that own nothing: the destructor must take its text out, or shut-down would
// delete it a second time.
std::vector<CFloatingText*>& LiveTexts() {
  static std::vector<CFloatingText*> live;
  return live;
}

}  // namespace

CFloatingText::CFloatingText(int32_t province, const char* text, int32_t duration)
    : CSprite(Width, Height, 16), duration_(duration), province_(province) {
  LiveTexts().push_back(this);
  CImageBase* picture = GetImage();
  if (picture) {
    // Unclipped: glyphs that do not fit whole are left out by the font.
    CFontRegistry::GetFont(FontName)->DrawTextCentredShadowed(text ? text : "", Width / 2, 0, picture,
                                                              FormColour(0xFFFF, 0x7FFF));
    picture->SetHasColourKeyPixels(true);
  }
  const CProvince* record = ::GetProvince(province);
  // An unknown province puts the text at the map's origin.
  city_ = record ? record->GetTownPosition() : CPoint{};
  SetPosition(city_.x, city_.y);
}

CFloatingText::~CFloatingText() { std::erase(LiveTexts(), this); }

int32_t CFloatingText::LiveCount() { return int32_t(LiveTexts().size()); }

int CFloatingText::HandleEvent(CQZEvent& event) {
  if (const auto* tick = dynamic_cast<const CAnimationTickEvent*>(&event)) {
    // Saturates: the amount comes from the clock and may be large after a pause.
    elapsed_ = int32_t(std::min<int64_t>(int64_t(elapsed_) + tick->GetData().elapsedTicks, INT32_MAX));
    // Worked out from the town and the total elapsed time, so the division drops nothing between
    // ticks: 95 elapsed lifts it 9 pixels, 500 lifts it 50.
    SetPosition(city_.x, city_.y - elapsed_ / 10);
    if (elapsed_ >= duration_) return HandlerAnswer::Done;
  }
  // No text outlives the game.
  if (IsFrontEndShown()) return HandlerAnswer::Done;
  return CSprite::HandleEvent(event);
}

void FillFloatingTextSlots() {
  MainInterfaceHooks().showEventOnMap = [](int32_t province, const std::string& eventName) {
    const CProvince* record = ::GetProvince(province);
    // Headless, with no chain, nothing would ever draw or delete it.
    if (!record || province == 0 || !g_handlerChain) return;
    const std::string text = FormatPattern("%s - %s", {record->GetName(), eventName.c_str()});
    g_handlerChain->Insert(new CFloatingText(province, text.c_str(), EventTextDuration), TextPriority, 0);
  };
  ShellHooks().deleteFloatingTexts = [] {
    // Each deletion shortens the list through the destructor, so the last entry is fetched afresh
    // every round. A text the chain does not remove is deleted here; otherwise the loop would not
    // end.
    while (!LiveTexts().empty()) {
      CFloatingText* text = LiveTexts().back();
      if (!g_handlerChain || !g_handlerChain->RemoveAndDelete(text, 0)) delete text;
    }
  };
}
