#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/list_box.h"

class CCoatOfArmsWidget;
class CTitle;
class CTrait;

// The arms of a country in its ruler's culture and religion, or without a ruler in the tag table's culture
// and religion 0.
std::unique_ptr<CCoatOfArmsWidget> MakeCountryArms(uint32_t countryId);

// A title as its coat of arms in a list box (the country panel's vassals, the claims of the war view).
// The arms are those of the country of the title's id, in its ruler's culture and religion, or without
// a ruler in the tag table's culture and religion 0. A click on them takes the player to the actions
// window of that country, with its capital selected and the map centred there; a title whose country
// does not exist leaves the click to the arms alone. The tooltip is the title's name.
class CTitleItem : public CListItem {
public:
  // Without a title the item has no picture, so a list box leaves it out.
  explicit CTitleItem(const CTitle* title);
  ~CTitleItem() override;

  int HandleEvent(CQZEvent& event) override;
  CGraphicElement* GetElement() override;
  std::string RolloverText(const CPoint& point) override;
  std::string SecondRolloverText(const CPoint& point) override;

  uint32_t GetTitleId() const { return titleId_; }
  CCoatOfArmsWidget* GetArms() const { return arms_.get(); }

private:
  // Titles are kept by id: the table outlives nothing the item might be asked after the game.
  uint32_t titleId_ = 0;
  std::unique_ptr<CCoatOfArmsWidget> arms_;
};

// A trait as its icon: the trait's frame of the 94 side by side in "gfx\interface\traits.bmp". The
// frame is the only record of the trait; the tooltip gives the trait's name and description. Clicks do
// nothing.
class CTraitItem : public CListItem {
public:
  static constexpr const char* IconFile = "gfx\\interface\\traits.bmp";

  // A trait id outside the icon's frames makes no picture, so a list box leaves the item out.
  explicit CTraitItem(const CTrait& trait);
  ~CTraitItem() override;

  int HandleEvent(CQZEvent&) override { return 0; }
  CGraphicElement* GetElement() override { return icon_.get(); }
  std::string RolloverText(const CPoint& point) override;
  std::string SecondRolloverText(const CPoint& point) override;

private:
  // The trait of the frame shown; null without an icon.
  const CTrait* Shown() const;

  std::unique_ptr<CGraphicElement> icon_;
};

// Fills the interface's slot that makes the trait items of the character sheet; the main interface's
// slot filling calls it.
void FillTitleItemSlots();
