#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/control.h"

class CFont;
class CImageBase;

// The pieces a text button's frames are built from: for each state (plain, over, down, dis) a left end, a
// middle tiled as often as the width needs and a right end, each an 8-bit picture under
// gfx\interface\<name>_<state>_<l|c|r>.bmp.
class CButtonSkin {
public:
  static constexpr int StateCount = 4;

  // Frees what it held first. The pieces take the palette "tb.bmp" when lower than 21 pixels, else "tb2.bmp".
  void Load(const char* name);
  void Free();
  bool IsLoaded() const { return pieces_[0] != nullptr; }

  // Null while not loaded.
  CGraphicElement* Centre(int state) const { return pieces_[state].get(); }
  CGraphicElement* Left(int state) const { return pieces_[StateCount + state].get(); }
  CGraphicElement* Right(int state) const { return pieces_[2 * StateCount + state].get(); }

private:
  // The centres of the four states, then their left ends, then their right ends.
  std::unique_ptr<CGraphicElement> pieces_[3 * StateCount];
};

// The large skin "tb" and the small one "tbsmall", loaded at start-up and freed at shut-down.
CButtonSkin& LargeButtonSkin();
CButtonSkin& SmallButtonSkin();
void LoadButtonSkins();
void FreeButtonSkins();
// Fills the shell's slots that load the skins at start-up and free them at shut-down; main() calls it
// before start-up.
void FillButtonSkinSlots();

// How many middle tiles a button gets and how wide each of its frames is. A given width is kept and filled
// with tiles up to the right end; width 0 fits the wider caption with a tile to spare.
struct CButtonLayout {
  int32_t tiles = 0;
  int32_t frameWidth = 0;
};
CButtonLayout LayOutButton(int32_t width, int32_t captionWidth, int32_t secondCaptionWidth, int32_t endWidth,
                           int32_t tileWidth);

// A control whose four frames are built from a skin with a caption over each: the labelled buttons of the
// windows, menus and panels. A font up to 16 pixels high takes the small skin, a taller one the large.
class CTextButton : public CControl {
public:
  static constexpr size_t MaxCaption = 255;
  static constexpr const char* DefaultFont = "gfx\\fonts\\proformaB12.bmp";

  // Width 0 makes the button as wide as the caption needs.
  CTextButton(const char* caption, CFont* font, int32_t width);
  // In proformaB12. A negative x centres the button on -x.
  CTextButton(const char* caption, uint32_t id, int32_t x, int32_t y, int32_t width, CImageBase* target);
  // The dummy picture until the owner calls BuildSkin.
  CTextButton();

  // A new picture with the caption (cut to 255 characters); the down frame shows the second caption when
  // there is one. The control starts again up and enabled. Without loaded skins the frames hold the caption
  // alone.
  void BuildSkin(const char* caption, CFont* font, int32_t width, const char* secondCaption);
  const char* GetName() const override { return caption_.c_str(); }

private:
  std::string caption_;
};
