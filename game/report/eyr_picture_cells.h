#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/object_id.h"
#include "report/eyr_cell.h"

class CCoatOfArmsWidget;
class CEffectSet;
class CListBox;
class CListItem;
class CTraitSet;

// A realm: a small coat of arms and its name, coloured by how it stands to the locally played country:
// "%067" the country itself, "%060" under the same top liege, "%006" hostile, "%777" any other. The id is
// a live country's, else a title's with its current holder; with neither, the tag's own name in "%777".
class CEyrCountryCell : public CEyrTextCell {
public:
  static constexpr int32_t ArmsZoomShift = 3;

  explicit CEyrCountryCell(uint32_t countryId);
  ~CEyrCountryCell() override;
  // The arms are composed when first asked for: a page fills every row but draws only those in view.
  CDrawable* GetWidget() override;

private:
  std::unique_ptr<CCoatOfArmsWidget> arms_;
  uint32_t countryId_ = 0;
  uint32_t culture_ = 0;
  uint32_t religion_ = 0;
};

// The common part of the icon cells: no text at all, the icons in a list box, each kind at its own zoom
// shift so that its icons stand inside the row: traits at full size, effects at half, claims' arms at an
// eighth.
class CEyrIconsCell : public CEyrIntCell {
public:
  static constexpr int32_t BoxHeight = 36;

  ~CEyrIconsCell() override;
  CDrawable* GetWidget() override;
  CListBox* GetBox() const { return box_.get(); }

protected:
  CEyrIconsCell(int32_t value, std::vector<std::unique_ptr<CListItem>> items, int32_t width, int32_t zoomShift);

private:
  std::unique_ptr<CListBox> box_;
};

// A character's traits; its value is their number.
class CEyrTraitsCell : public CEyrIconsCell {
public:
  CEyrTraitsCell(const CTraitSet& traits, int32_t width);
};

// A province's effects; value 0.
class CEyrEffectsCell : public CEyrIconsCell {
public:
  CEyrEffectsCell(const CEffectSet& effects, int32_t width);
};

// One icon per claim; value 0.
class CEyrClaimsCell : public CEyrIconsCell {
public:
  CEyrClaimsCell(const std::vector<CObjectId>& claims, int32_t width);
};
