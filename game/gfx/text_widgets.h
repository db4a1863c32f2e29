#pragma once

#include <cstdint>
#include <string>

#include "core/named_object.h"
#include "core/object_id.h"
#include "gfx/display_manager.h"
#include "gfx/graphic_element.h"
#include "gfx/rect.h"

class CDrawImage;
class CFont;
class CIdentifiedObject;

// A small object without a picture of its own that draws itself into a target image every frame: the
// rows of scroll lists, labels, rules. Owners place it, usually again every frame, and delete it.
class CTextWidget : public CNamedObject, public CDisplayManager {
public:
  // At (0, 0), drawing into the frame image.
  CTextWidget();

  virtual int32_t Draw(int32_t layer);
  virtual void SetPosition(int32_t x, int32_t y);
  virtual int32_t GetWidth();
  virtual void SetHeight(int32_t height);
  virtual int32_t GetHeight();
  // Any argument sets the flag to 1.
  virtual void SetFlag(int32_t ignored);
  virtual void ClearFlag();
  virtual bool IsFlagSet();
  // Strictly inside: the edges miss.
  virtual bool HitTest(int32_t x, int32_t y);
  virtual uint8_t GetMark();
  virtual void SetMark(uint8_t mark);

  uint16_t colour = 0;  // set by subclasses
  int32_t x = 0;
  int32_t y = 0;
  CDrawImage* target = nullptr;
  uint8_t flag = 0;  // the pointer is over it, in a scroll list
  CRect clip;        // stored by a containing scroll list
  uint8_t mark = 0;  // the owner's
};

// One line of text in a font, shortened with "..." when wider than its width.
class CTextLine : public CTextWidget {
public:
  // Texts keep at most 255 characters; a shortened one at most 252 before the "...".
  static constexpr size_t MaxText = 255;
  static constexpr size_t MaxShortened = 252;

  CTextLine(CFont* font, const char* text, int32_t width, uint16_t colour, bool centre, bool shadow);

  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return width; }
  void SetHeight(int32_t h) override { height = h; }
  int32_t GetHeight() override { return height; }

  const char* GetShownText() const { return shownText.c_str(); }
  const char* GetFullText() const { return fullText.c_str(); }

  uint8_t shadow = 0;
  CFont* font = nullptr;
  std::string shownText;
  int32_t height = 0;
  std::string fullText;
  int32_t width = 0;
  uint8_t centre = 0;
};

// A row of a list: shadowed, in the highlight colour while the flag is set, grey while disabled.
class CItemLine : public CTextLine {
public:
  CItemLine(CFont* font, const char* text, int32_t width, uint32_t value, const CObjectId& object);

  int32_t Draw(int32_t layer) override;

  uint32_t value = 0;
  CObjectId object;
  uint8_t enabled = 1;
  uint16_t highlightColour = 0;
};

// A rule across lists and panels: 202 x 4, a line of 0xFFFF through its middle.
class CSeparatorLine : public CTextWidget {
public:
  CSeparatorLine();

  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return 202; }
  int32_t GetHeight() override { return 4; }
};

// A small portrait with the character's name and rank, 200 x 32. Keeps only the character's handle and
// resolves it at every use, so a label of a character who is gone draws and says nothing.
class CCharacterLabel : public CTextWidget {
public:
  explicit CCharacterLabel(const CObjectId& character);

  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return 200; }
  int32_t GetHeight() override { return 32; }
  // The character's information text; empty when the handle resolves to nothing. The point is unused.
  virtual std::string RolloverText(int32_t x, int32_t y);
  virtual std::string SecondRolloverText(int32_t x, int32_t y);
  // White; light yellow while the flag is set.
  virtual uint16_t GetTextColour();

  CIdentifiedObject* GetCharacter() const;

  CObjectId character;
  uint8_t spare = 0;
};

// A framed, filled box with an optional caption set into its top edge.
class CFrameBox : public CGraphicElement {
public:
  // A colour of -1 is the default frame or fill colour.
  CFrameBox(int32_t width, int32_t height, const char* caption, int32_t frameColour, int32_t fillColour);
};

// The 16-bit colour given for RGB565 and RGB555; 0 in any other pixel format.
uint16_t FormColour(uint16_t rgb565, uint16_t rgb555);
// The white of most texts and captions.
inline uint16_t White() { return FormColour(0xFFFF, 0x7FFF); }
// The cream of figures and labels on parchment.
inline uint16_t Cream() { return FormColour(0xF6F6, 0x7B76); }
