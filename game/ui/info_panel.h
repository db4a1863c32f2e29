#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/object_id.h"
#include "gfx/graphic_element.h"
#include "gfx/input_listener.h"

class CCountry;
class CPanelOwner;

// The base of every panel of the column at the left of the game screen. The main interface makes one of
// each kind for the game and shows one at a time: it places it, refreshes it when it is shown, hides it
// when it is left, offers it its events, asks it for the tooltip's two lines and draws it every frame.
// The base's own picture (middle.bmp) gives the panel its size and is never drawn; the decorations are
// drawn by the panels that use them.
class CInfoPanel : public CGraphicElement, public CButtonListener {
public:
  static constexpr int32_t BottomLeafY = 630;

  explicit CInfoPanel(CPanelOwner* owner);
  ~CInfoPanel() override;

  // Draws nothing; every panel's Draw calls it first.
  int32_t Draw(int32_t layer) override;
  // Rebuilds what the panel shows; called each time it is shown.
  virtual void Refresh() {}
  // Releases what the panel built; called when it is left.
  virtual void Hide() {}
  // The tooltip's title and explanation lines for a screen point; empty: none.
  virtual std::string RolloverText(int32_t x, int32_t y);
  virtual std::string SecondRolloverText(int32_t x, int32_t y);
  // The handle of what the panel shows, for the BACK history; the null handle here.
  virtual CObjectId GetTarget() { return NullObjectId; }

  // Ids 27..32 are the panels' own; every other press goes to the owner.
  void OnButton(uint32_t id) override;

  // The background of the kind of realm at (0, y); nothing for a country without ruler or tier.
  void DrawCountryBackground(const CCountry& country, int32_t y);

  enum Background {
    Kingdom,
    Duchy,
    County,
    Mongol,
    Turks,
    Muslim,
    Order,
    Pagan,
    Republic,
    BackgroundCount,
    NoBackground
  };
  // The first match: no ruler, mongol, turkish culture group, muslim, pagan, republic, any other
  // government, then the tier.
  static Background ChooseBackground(const CCountry& country);

  CPanelOwner* GetOwner() const { return owner_; }
  CGraphicElement& GetBackground(Background which) const { return *backgrounds_[which]; }
  CGraphicElement& GetBottomLeaf() const { return *bottomLeaf_; }
  CGraphicElement& GetDirectionArrow() const { return *directionArrow_; }

private:
  std::unique_ptr<CGraphicElement> directionArrow_;
  std::unique_ptr<CGraphicElement> backgrounds_[BackgroundCount];
  std::unique_ptr<CGraphicElement> bottomLeaf_;
  CPanelOwner* owner_ = nullptr;
  // A private copy of color.bmp that the stamp paints onto; its colour key stays transparent.
  std::unique_ptr<CGraphicElement> colourCanvas_;
  std::unique_ptr<CGraphicElement> colourStamp_;
};
