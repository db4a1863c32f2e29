/*
 * Turns typed text into a map position. While closed, the box waits for an opening key and lets
 * other events pass; while open, it hands each event to the text entry and, once a line is
 * finished, asks FindTarget for a province and scrolls the map there. Closing releases the pause
 * hold taken on opening. FillGotoBoxSlots gives creation, input and drawing to the screen root as
 * callbacks.
 */
#include "ui/console/goto_box.h"

#include <cctype>
#include <cstdlib>

#include "app/game.h"
#include "core/text_database.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/input_event.h"
#include "events/pause_holds.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root_hooks.h"
#include "gfx/text_entry.h"
#include "gfx/text_widgets.h"
#include "map/map_view.h"
#include "map/province.h"

namespace {

constexpr int32_t GotoProvinceEnd = 1004;
constexpr int32_t KeyEscape = 14, KeyQuestion = '?';

// ASCII case folded: the names are the game's own, the text the player's.
bool SameFolded(const char* a, const char* b) {
  // The casts matter for letters beyond ASCII: where char is signed they are negative, and
  // std::tolower is undefined for such values.
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  // True when both strings ended together, so "Par" does not match "Paris".
  return *a == *b;
}

// Answers 0, meaning no key, for anything but a key release, so one keystroke opens or closes the
// box once even if the key is held down.
int32_t KeyOf(const CQZEvent& event) {
  const auto* input = dynamic_cast<const CInputEvent*>(&event);
  if (event.GetType() != _CQZEVT_KEYUP_ || !input) return 0;
  return int32_t(input->GetData().key);
}

}  // namespace

CGotoBox::CGotoBox()
    : picture_(std::make_unique<CGraphicElement>(Picture)),
      entry_(std::make_unique<CTextEntry>(0, 0, EntryWidth, MaxText, CFontRegistry::GetFont(Font),
                                          CDisplayManager::GetFrameImage(), "")) {
  entry_->SetColourCode("%777");
}

CGotoBox::~CGotoBox() = default;

std::optional<int32_t> CGotoBox::FindTarget(const char* text) {
  if (!text) return std::nullopt;
  // As atoi: leading blanks and a sign, then the digits; "12abc" is 12. Long digit runs are cut
  // before they overflow.
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t n = 0;
  // Stops once n reaches 1004: "5000" ends at 5000 and "99999" already at 9999. Both are out of
  // range, so the text is then tried as a name, as are "0" and "-5".
  for (; std::isdigit(static_cast<unsigned char>(*p)) && n < GotoProvinceEnd; ++p) n = n * 10 + (*p - '0');
  if (!negative && n > 0 && n < GotoProvinceEnd) return int32_t(n);
  for (int32_t id = 0; id < GotoProvinceEnd; ++id)
    if (const CProvince* province = GetProvince(id); province && SameFolded(province->GetName(), text)) return id;
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    const CCountry* country = Countries[id];
    if (!country || !SameFolded(GetCountryName(id), text)) continue;
    if (const CProvince* capital = country->GetCapitalProvince()) return int32_t(capital->GetId());
    // A realm without a capital still counts as found: 0 is not nullopt, so HandleInput closes the
    // box instead of showing the failure text.
    return 0;
  }
  return std::nullopt;
}

void CGotoBox::Close() {
  open_ = false;
  ReleaseGamePause(hold_);
}

uint32_t CGotoBox::HandleInput(CQZEvent& event) {
  const int32_t key = KeyOf(event);
  if (!open_) {
    if (key != KEY_SECTION && key != KeyQuestion) return 0;
    entry_->entered = 0;
    entry_->Clear();
    message_ = TextDatabase().GetText("GOTOBOX");
    open_ = true;
    if (!IsMultiplayerGame()) hold_ = HoldGamePause();
    return 3;
  }
  // The box has one field: it keeps the keys whatever was clicked.
  entry_->active = 1;
  const uint32_t r = uint32_t(entry_->HandleEvent(event));
  if (entry_->entered) {
    if (const std::optional<int32_t> target = FindTarget(entry_->GetText())) {
      if (const CProvince* province = GetProvince(*target)) {
        const CPoint at = province->GetSiegePosition();
        CMapCamera::SetMapScroll(at.x, at.y);
        CMapCamera::InvalidateMap();
      }
      Close();
      return r;
    }
    // Reset so that the next event does not repeat the failed search; the box stays open for
    // another try.
    entry_->entered = 0;
    message_ = TextDatabase().GetText("GOTOBOX_FAIL");
  }
  if (key == KeyEscape) {
    Close();
    return 3;
  }
  return r;
}

int32_t CGotoBox::Draw(int32_t layer) {
  if (!open_) return 0;
  // On an 800 by 600 screen this gives (100, 268), which puts the entry at (150, 300) and the
  // message at (110, 279).
  const int32_t x = CDisplayManager::GetScreenWidth() / 2 - 300, y = CDisplayManager::GetScreenHeight() / 2 - 32;
  picture_->SetPosition(x, y);
  picture_->Draw(layer);
  entry_->SetPosition(x + 50, y + 32);
  entry_->Draw(layer);
  if (message_)
    if (CFont* font = CFontRegistry::GetFont(Font))
      font->DrawTextShadowed(message_, x + 10, y + 11, CDisplayManager::GetFrameImage(), FormColour(0xF6F6, 0x7B76));
  return 0;
}

void FillGotoBoxSlots() {
  CScreenRootHooks& hooks = ScreenRootHooks();
  hooks.makeSearchPanel = []() -> std::unique_ptr<CDrawable> { return std::make_unique<CGotoBox>(); };
  hooks.searchPanelInput = [](CDrawable& panel, CQZEvent& event) {
    auto* box = dynamic_cast<CGotoBox*>(&panel);
    return box ? int(box->HandleInput(event)) : 0;
  };
  hooks.drawSearchPanel = [](CDrawable& panel) { panel.Draw(0); };
}
