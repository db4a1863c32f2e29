#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/point.h"

class CControl;
class CGraphicElement;
class CProvince;
class CQZEvent;

// One estate of the land province panel (peasants, burghers, clergy, nobles): its banner, three rows of
// 0 to 5 icons for its share of the taxes, its loyalty and its privileges, and an add-power button that
// shifts the privileges towards it. It always shows the map's selected province, read afresh.
class CEstateRow {
public:
  // Spacing and width of an icon row: one icon stands for a fifth.
  static constexpr int32_t RowWidth = 36;
  static constexpr float PrivilegeStep = 0.06f;

  CEstateRow(uint32_t estate, int32_t pictureX, int32_t pictureY, const char* bannerFile, int32_t buttonX,
             int32_t buttonY, float peasantNobleShift, float burgherClergyShift);
  ~CEstateRow();
  CEstateRow(const CEstateRow&) = delete;
  CEstateRow& operator=(const CEstateRow&) = delete;

  void Draw(const CPoint& origin, int32_t layer);
  // The button's answer; 0 when it did not take the event.
  int HandleEvent(CQZEvent& event);
  // The banner's or the button's tooltip lines (the panel asks only over the banner or the button).
  std::string RolloverText(int32_t x, int32_t y);
  std::string SecondRolloverText(int32_t x, int32_t y);
  // value x 5 icons (truncated) centred over the button, y offset above it.
  void DrawIconRow(const CPoint& origin, CGraphicElement& icon, int32_t yOffset, float value);

  uint32_t GetEstate() const { return estate_; }
  CGraphicElement& GetBanner() const { return *banner_; }
  CControl& GetButton() const { return *button_; }
  CGraphicElement& GetTaxIcon() const { return *taxIcon_; }
  float GetPeasantNobleShift() const { return peasantNobleShift_; }
  float GetBurgherClergyShift() const { return burgherClergyShift_; }

  // The four rows of the land province panel, in estate order.
  static std::unique_ptr<CEstateRow> MakeRow(uint32_t estate);

private:
  // The estate whose share the shift would raise already holds every privilege.
  bool FavouredEstateIsFull(CProvince& province) const;

  uint32_t estate_;
  int32_t pictureX_;
  int32_t pictureY_;
  std::unique_ptr<CGraphicElement> banner_;
  std::unique_ptr<CGraphicElement> loyaltyIcon_;
  std::unique_ptr<CGraphicElement> powerIcon_;
  std::unique_ptr<CGraphicElement> taxIcon_;
  int32_t buttonX_;
  int32_t buttonY_;
  std::unique_ptr<CControl> button_;
  float peasantNobleShift_;
  float burgherClergyShift_;
};

// The map's selected province; null when none is selected.
CProvince* SelectedProvince();
// A figure of an estate that is a number (a damaged saved game may hold none).
inline bool IsFiniteShare(float value) { return value == value && value - value == 0.0f; }
