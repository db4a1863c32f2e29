/*
 * Lays out, draws and selects one player's row. SetPlayerName measures the name once and stores a
 * shortened form, which the width, the hit test and the drawing share. The right column is worked
 * out anew at each draw, so a changed transfer or realm shows without a call to the row.
 */
#include "net/player_line.h"

#include "core/text_database.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "net/net_session.h"

namespace {

constexpr size_t MaxName = 255;

}  // namespace

CPlayerLine::CPlayerLine(CFont* font, const char* name, uint32_t slot) : slot_(slot), font_(font) { SetPlayerName(name); }

size_t CPlayerLine::SetPlayerName(const char* text) {
  name_.assign(text ? text : "", 0, MaxName);
  shownName_.clear();
  int32_t width = 0;
  for (char c : name_) {
    const CFontGlyph* glyph = font_ ? font_->GetGlyph(uint8_t(c)) : nullptr;
    // A character without a glyph counts as wide as the font's picture width, and without a font
    // as nothing, so the name then stays whole.
    width += glyph ? int32_t(glyph->width) : (font_ ? font_->GetPictureWidth() : 0);
    // The character that brings the sum to NameWidth gives way to the dots. With letters 10 pixels
    // wide, 18 make 180 and are kept; the nineteenth would make 190.
    if (width >= NameWidth) {
      shownName_ += "...";
      break;
    }
    shownName_.push_back(c);
  }
  // Counts the stored name, not the shortened one.
  return name_.size() + 1;
}

int CPlayerLine::HandleEvent(CQZEvent& event) {
  int32_t px = 0, py = 0;
  if (event.GetType() == _CQZEVT_MOUSELBUP_ && InputEventPoint(event, px, py) && HitTest(px, py)) selected = 1;
  return 0;
}

int32_t CPlayerLine::GetWidth() { return font_ ? font_->GetTextWidth(shownName_.c_str()) : 0; }

int32_t CPlayerLine::GetHeight() { return font_ ? font_->GetHeight() : 0; }

bool CPlayerLine::HitTest(int32_t px, int32_t py) {
  return px >= x && px <= x + GetWidth() + ClickMargin && py >= y && py <= y + GetHeight();
}

int32_t CPlayerLine::Country() const {
  if (country) return country();
  CNetSession* session = GetNetSession();
  // A slot outside the records answers -1, the same as no realm chosen.
  return session && slot_ < INetTransport::MaxPlayers ? session->Player(slot_).country : -1;
}

std::string CPlayerLine::RightColumn() const {
  // A running transfer hides the realm: 0 shows as 0/100, and only an answer below 0 lets the
  // realm through.
  const int32_t percent = transferPercent ? transferPercent() : -1;
  if (percent >= 0) return std::to_string(percent) + "/100";
  const int32_t realm = Country();
  if (realm < 0) return TextDatabase().GetText("FESTR_NOSELECTION");
  return GetCountryShortName(uint32_t(realm));
}

int32_t CPlayerLine::Draw(int32_t) {
  if (!font_) return 0;
  if (selected && target) target->ShadeRect(CRect{x, y, x + NameWidth, y + GetHeight()}, SelectedShade);
  font_->DrawText(shownName_.c_str(), x, y, target, FormColour(0xE71C, 0x739C));
  // Follows the same order of cases as RightColumn, and the two must be kept in step: only a
  // realm's name is white, while a percentage or a missing choice has the other colour.
  const bool named = !(transferPercent && transferPercent() >= 0) && Country() >= 0;
  const uint16_t colour = named ? FormColour(0xFFFF, 0x7FFF) : FormColour(0xC200, 0x6100);
  font_->DrawTextRight(RightColumn().c_str(), x + NameWidth, y, target, colour);
  return 0;
}
