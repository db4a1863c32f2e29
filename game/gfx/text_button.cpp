/*
 * Paints a text button's whole look in advance, into one picture that holds a frame for each state
 * side by side. Two shared skins supply the pieces: a left end, a repeated centre tile and a right
 * end per state. BuildSkin picks the skin by font height, lets LayOutButton settle tile count and
 * frame width, then draws pieces and caption into each frame. Skins must be loaded before a button
 * is built, or it shows its caption alone.
 */
#include "gfx/text_button.h"

#include <algorithm>
#include <cstdio>

#include "app/shell_hooks.h"
#include "gfx/cached_image.h"
#include "gfx/font.h"
#include "gfx/palette.h"
#include "gfx/text_widgets.h"

void CButtonSkin::Load(const char* name) {
  Free();
  static const char* const states[StateCount] = {"plain", "over", "down", "dis"};
  static const char* const ends[3] = {"c", "l", "r"};
  for (int state = 0; state < StateCount; ++state)
    for (int part = 0; part < 3; ++part) {
      char file[300];
      std::snprintf(file, sizeof file, "gfx\\interface\\%s_%s_%s.bmp", name, states[state], ends[part]);
      auto piece = std::make_unique<CGraphicElement>(file);
      piece->SetPalette(GetPalette(piece->GetHeight() < 21 ? "tb.bmp" : "tb2.bmp"));
      if (CCachedImage* picture = piece->GetImage()) picture->SetHasColourKeyPixels(true);
      // Grouped by part, then state: the left end of "over" is at 1 x 4 + 1 = 5.
      pieces_[part * StateCount + state] = std::move(piece);
    }
}

void CButtonSkin::Free() {
  for (auto& piece : pieces_) piece.reset();
}

CButtonSkin& LargeButtonSkin() {
  static CButtonSkin skin;
  return skin;
}

CButtonSkin& SmallButtonSkin() {
  static CButtonSkin skin;
  return skin;
}

void LoadButtonSkins() {
  LargeButtonSkin().Load("tb");
  SmallButtonSkin().Load("tbsmall");
}

// Buttons already built keep their look, since the pieces were drawn into their own pictures.
void FreeButtonSkins() {
  LargeButtonSkin().Free();
  SmallButtonSkin().Free();
}

void FillButtonSkinSlots() {
  CShellHooks& hooks = ShellHooks();
  hooks.loadButtonSkins = LoadButtonSkins;
  hooks.freeButtonSkins = FreeButtonSkins;
}

CButtonLayout LayOutButton(int32_t width, int32_t captionWidth, int32_t secondCaptionWidth, int32_t endWidth,
                           int32_t tileWidth) {
  // Without tiles there is only the caption to fit.
  if (tileWidth <= 0) return {0, width > 0 ? width : std::max(captionWidth, secondCaptionWidth)};
  if (width > 0) {
    // Rounds the tile count up: width 105 with ends of 10 and tiles of 16 gives 85 / 16 = 5, which
    // covers only 100, so a sixth is added.
    int32_t tiles = (width - 2 * endWidth) / tileWidth;
    while (tiles * tileWidth + 2 * endWidth < width) ++tiles;
    return {tiles, width};
  }
  // The + 1 leaves room even on an exact fit: a caption of 48 over tiles of 16 takes 4 tiles, not
  // 3.
  const int32_t tiles = std::max(captionWidth / tileWidth + 1, secondCaptionWidth / tileWidth + 1);
  return {tiles, tiles * tileWidth + 2 * endWidth};
}

CTextButton::CTextButton(const char* caption, CFont* font, int32_t width) { BuildSkin(caption, font, width, nullptr); }

CTextButton::CTextButton(const char* caption, uint32_t id, int32_t x, int32_t y, int32_t width, CImageBase* target) {
  BuildSkin(caption, CFontRegistry::GetFont(DefaultFont), width, nullptr);
  this->id = id;
  // A negative x centres the button on -x: -400 with a width of 100 gives 350. The width is known
  // only after BuildSkin.
  if (x < 0) x = -x - GetWidth() / 2;
  SetPosition(x, y);
  SetTarget(target);
}

CTextButton::CTextButton() {
  if (CCachedImage* picture = GetImage()) picture->SetHasColourKeyPixels(true);
}

void CTextButton::BuildSkin(const char* caption, CFont* font, int32_t width, const char* secondCaption) {
  ReleaseImage();
  caption_.assign(caption ? caption : "", 0, MaxCaption);
  if (!font) font = CFontRegistry::GetFont(DefaultFont);
  const std::string second = secondCaption ? std::string(secondCaption, 0, MaxCaption) : std::string();

  const CButtonSkin& skin = font->GetHeight() <= 16 ? SmallButtonSkin() : LargeButtonSkin();
  const bool skinned = skin.IsLoaded() && skin.Centre(0)->GetWidth() > 0;
  const int32_t endWidth = skinned ? skin.Left(0)->GetWidth() : 0;
  const int32_t tileWidth = skinned ? skin.Centre(0)->GetWidth() : 0;
  const int32_t captionWidth = font->GetTextWidth(caption_.c_str());
  const int32_t secondWidth = secondCaption ? font->GetTextWidth(second.c_str()) : 0;
  const CButtonLayout layout = LayOutButton(width, captionWidth, secondWidth, endWidth, tileWidth);
  const int32_t fw = layout.frameWidth;
  const int32_t height = skinned ? skin.Centre(0)->GetHeight() : font->GetHeight();

  CreateBlankImage(4 * fw, height, 16);
  CCachedImage* picture = GetImage();
  picture->ClearToColourKey();
  Reset();

  const CRect whole{0, 0, picture->GetWidth(), picture->GetHeight()};
  // The pieces are shared by all buttons of a skin, so target, clip and position are set anew
  // before each draw.
  auto place = [&](CGraphicElement* piece, int32_t x) {
    piece->SetTarget(picture);
    piece->SetClipRectFrom(whole);
    piece->SetPosition(x, 0);
    piece->Draw(0);
  };
  const uint16_t white = FormColour(0xFFFF, 0x7FFF), yellow = FormColour(0xF6F6, 0x7B76);
  const uint16_t colours[CButtonSkin::StateCount] = {white, yellow, yellow, FormColour(0x632C, 0x318C)};
  for (int k = 0; k < CButtonSkin::StateCount; ++k) {
    const int32_t left = k * fw;
    if (skinned) {
      // The tile count comes from state 0's pieces, but each state steps by its own widths so that
      // its pieces meet.
      const int32_t ownEnd = skin.Left(k)->GetWidth(), ownTile = skin.Centre(k)->GetWidth();
      place(skin.Left(k), left);
      for (int32_t j = 0; j < layout.tiles; ++j) place(skin.Centre(k), left + ownEnd + j * ownTile);
      place(skin.Right(k), left + ownEnd + layout.tiles * ownTile);
    }
    // The pointer is tested, not the text: an empty second caption still replaces the first in the
    // "down" frame.
    const bool useSecond = k == 2 && secondCaption;
    const std::string& text = useSecond ? second : caption_;
    font->DrawTextShadowed(text.c_str(), left + fw / 2 - (useSecond ? secondWidth : captionWidth) / 2,
                           height / 2 - font->GetHeight() / 2, picture, colours[k]);
  }
  picture->SetHasColourKeyPixels(true);
}
