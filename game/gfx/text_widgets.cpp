/*
 * Draws rows of text, rules and character labels straight into a target image, and paints framed
 * boxes into pictures of their own. A widget's Draw writes at the current x and y into target,
 * which is the frame image unless the owner changes it, so both must be set before the call.
 * Shortening a text and painting a box happen once, in the constructors.
 */
#include "gfx/text_widgets.h"

#include <cstring>

#include "core/registry.h"
#include "gfx/cached_image.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/gfx_hooks.h"

uint16_t FormColour(uint16_t rgb565, uint16_t rgb555) {
  switch (CDisplayManager::GetPixelFormat()) {
    case CDisplayManager::Rgb565:
      return rgb565;
    case CDisplayManager::Rgb555:
      return rgb555;
    default:
      return 0;
  }
}

CTextWidget::CTextWidget() : CNamedObject("d"), target(CDisplayManager::GetFrameImage()) {}

int32_t CTextWidget::Draw(int32_t) { return 0; }
void CTextWidget::SetPosition(int32_t newX, int32_t newY) { x = newX, y = newY; }
int32_t CTextWidget::GetWidth() { return 0; }
void CTextWidget::SetHeight(int32_t) {}
int32_t CTextWidget::GetHeight() { return 0; }
void CTextWidget::SetFlag(int32_t) { flag = 1; }
void CTextWidget::ClearFlag() { flag = 0; }
bool CTextWidget::IsFlagSet() { return flag != 0; }
// The size comes from the virtual getters, so a class that leaves them at 0 is never hit. A
// separator at y 10, 4 high, is hit at 11 to 13.
bool CTextWidget::HitTest(int32_t px, int32_t py) {
  return px > x && px < x + GetWidth() && py > y && py < y + GetHeight();
}
uint8_t CTextWidget::GetMark() { return mark; }
void CTextWidget::SetMark(uint8_t newMark) { mark = newMark; }

CTextLine::CTextLine(CFont* font, const char* text, int32_t width, uint16_t colour, bool centre, bool shadow)
    : shadow(shadow), font(font), width(width), centre(centre) {
  this->colour = colour;
  fullText.assign(text ? text : "", 0, MaxText);
  height = font ? font->GetHeight() : 0;
  // Without a font the text stays whole and Draw paints nothing. The shortening runs only here, so
  // a later change of font or width leaves shownText as it was.
  if (!font || font->GetTextWidth(fullText.c_str()) <= width) {
    shownText = fullText;
    return;
  }
  // Characters while the budget lasts, the last one may cross it, then "...".
  auto glyphWidth = [font](uint8_t c) {
    const CFontGlyph* glyph = font->GetGlyph(c);
    return glyph ? int32_t(glyph->width) : font->GetPictureWidth();
  };
  // With width 100, dots of 4 and letters of 10 the budget is 88: the ninth letter still goes in
  // with 8 left, and the line comes to 102 pixels. A width no larger than three dots shows "..."
  // alone.
  int32_t budget = width - 3 * glyphWidth('.');
  for (size_t i = 0; i < fullText.size() && budget > 0 && shownText.size() < MaxShortened; ++i) {
    shownText.push_back(fullText[i]);
    budget -= glyphWidth(uint8_t(fullText[i]));
  }
  shownText += "...";
}

int32_t CTextLine::Draw(int32_t) {
  if (!font) return 0;
  const char* text = shownText.c_str();
  if (shadow) {
    if (centre)
      font->DrawTextCentredShadowed(text, x + width / 2, y, target, colour);
    else
      font->DrawTextShadowed(text, x, y, target, colour);
  } else {
    if (centre)
      font->DrawTextCentred(text, x + width / 2, y, target, colour);
    else
      font->DrawText(text, x, y, target, colour);
  }
  return 0;
}

// The text colour starts as 0 and is the owner's to set. The highlight colour is picked for the
// pixel format in force now, while the disabled grey is looked up at every Draw.
CItemLine::CItemLine(CFont* font, const char* text, int32_t width, uint32_t value, const CObjectId& object)
    : CTextLine(font, text, width, 0, false, true),
      value(value),
      object(object),
      highlightColour(FormColour(0x732B, 0x398B)) {}

int32_t CItemLine::Draw(int32_t) {
  if (!font) return 0;
  uint16_t drawn = flag ? highlightColour : colour;
  // Tested last, so a disabled row stays grey even while the flag is set.
  if (!enabled) drawn = FormColour(0x7BEF, 0x3DEF);
  if (shadow)
    font->DrawTextShadowed(shownText.c_str(), x, y, target, drawn);
  else
    font->DrawText(shownText.c_str(), x, y, target, drawn);
  return 0;
}

CSeparatorLine::CSeparatorLine() { colour = 0xFFFF; }

int32_t CSeparatorLine::Draw(int32_t) {
  if (!target) return 0;
  target->penColour = colour;
  target->DrawLine(x, y + GetHeight() / 2, x + GetWidth(), y + GetHeight() / 2);
  return 0;
}

CCharacterLabel::CCharacterLabel(const CObjectId& character) : character(character) {}

CIdentifiedObject* CCharacterLabel::GetCharacter() const { return ResolveObjectId(character); }

uint16_t CCharacterLabel::GetTextColour() {
  return IsFlagSet() ? FormColour(0xF6F6, 0x7B76) : FormColour(0xFFFF, 0x7FFF);
}

int32_t CCharacterLabel::Draw(int32_t) {
  CIdentifiedObject* who = GetCharacter();
  if (!who) return 0;
  const CGfxHooks& hooks = GfxHooks();
  CFont* bold = CFontRegistry::GetFont("gfx\\fonts\\proformaB12.bmp");
  CFont* plain = CFontRegistry::GetFont("gfx\\fonts\\proforma12.bmp");
  const uint16_t textColour = GetTextColour();
  // Each hook may be unset, and its part is then left out. The portrait starts 16 pixels in, name
  // and title 56, with the title 12 pixels below the name.
  if (hooks.drawPortrait) hooks.drawPortrait(*who, target, x + 16, y, 2);
  if (hooks.characterFullName) {
    const CRect box{x, y, x + 200, y + 32};
    bold->DrawText(hooks.characterFullName(*who).c_str(), x + 56, y, target, textColour, &box);
  }
  if (hooks.characterTitleOrCourtText)
    plain->DrawText(hooks.characterTitleOrCourtText(*who).c_str(), x + 56, y + 12, target, textColour);
  return 0;
}

std::string CCharacterLabel::RolloverText(int32_t, int32_t) {
  CIdentifiedObject* who = GetCharacter();
  if (!who || !GfxHooks().characterInfoText) return {};
  return GfxHooks().characterInfoText(*who);
}

std::string CCharacterLabel::SecondRolloverText(int32_t, int32_t) { return {}; }

CFrameBox::CFrameBox(int32_t w, int32_t h, const char* caption, int32_t frameColour, int32_t fillColour)
    : CGraphicElement(w, h, 16) {
  CCachedImage* picture = GetImage();
  if (!picture) return;
  // A given colour is used as it stands, so the caller must pass it in the display's own pixel
  // format.
  const uint16_t frame = frameColour == -1 ? FormColour(0x732B, 0x398B) : uint16_t(frameColour);
  const uint16_t fill = fillColour == -1 ? FormColour(0xACB1, 0x5651) : uint16_t(fillColour);
  picture->penColour = frame;
  if (caption) {
    picture->DrawLine(w - 1, 6, w - 1, h - 1);
    picture->DrawLine(0, h - 1, w - 1, h - 1);
    picture->DrawLine(0, 6, 0, h - 1);
    CFont* font = CFontRegistry::GetFont("gfx\\fonts\\proforma12.bmp");
    font->DrawText(caption, 5, 0, picture, frame);
    const int32_t captionWidth = font->GetTextWidth(caption);
    picture->DrawLine(0, 6, 4, 6);
    // The caption stands in a gap of the top edge, which runs at row 6: a caption 40 wide in a box
    // 100 wide leaves lines from 0 to 4 and from 45 to 99.
    picture->DrawLine(captionWidth + 5, 6, w - 1, 6);
  } else {
    picture->DrawLine(w - 1, 0, w - 1, h - 1);
    picture->DrawLine(0, h - 1, w - 1, h - 1);
    picture->DrawLine(0, 0, 0, h - 1);
    picture->DrawLine(0, 0, w - 1, 0);
  }
  // The fill spreads out from the middle, so the edges must be in the picture before it starts.
  picture->FloodFill(w / 2, h / 2, fill);
  picture->SetHasColourKeyPixels(true);
}
