#pragma once

#include <cstdint>
#include <memory>

#include "gfx/drawable.h"

class CCountry;
class CGraphicElement;
class CQZEvent;

// The red dots over the minimap that mark, while the played country is at war, its provinces held by
// one side and controlled by the other where a human player's army attacks. Takes no input.
class CMarkerDots : public CDrawable {
public:
  static constexpr const char* DotFile = "gfx\\interface\\dot_red.bmp";
  static constexpr int32_t Priority = 2152;

  explicit CMarkerDots(CCountry* owner);
  ~CMarkerDots() override;

  int HandleEvent(CQZEvent&) override { return 0; }
  int32_t Draw(int32_t layer) override;
  // Back to showing the battle dots, the layer's only display: nothing drawn changes.
  void Reset() {}

  // Whether the province shows a dot for the owner.
  bool Marks(int32_t province) const;

private:
  CCountry* owner_;
  std::unique_ptr<CGraphicElement> dot_;
};

// Makes the main interface's dots, kept by the screen root and entered in the handler chain; resets them
// on each panel switch.
void FillMarkerDotSlots();
